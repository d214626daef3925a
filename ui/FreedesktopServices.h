#pragma once
#include "model/desktop/DesktopServices.h"

// The desktop service on a freedesktop desktop: the file manager's ShowItems call over D-Bus (the
// folder opened when no file manager answers it), the command the desktop's databases name for a
// file type, and the desktop's default handlers. The program installs it at start-up; tests keep
// their recording fake.
class FreedesktopServices : public DesktopServices {
public:
    bool ShowItem(const std::string& path, bool edit) override;
    std::string CommandForExtension(const std::string& extension) override;
    bool OpenWithDefault(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
};
