#pragma once
#include <string>

// The desktop's shell: showing a file in the file manager, the command registered for a file type,
// opening files and addresses with their default handlers. The model only states what it needs; the
// application installs the freedesktop implementation at start-up, tests install a recording fake.
// Until something is installed, a default that does nothing answers false and "".
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Opens a file manager window on the item's folder with the item selected; with edit set, asks
    // for the name to be put into rename mode. True when the desktop accepted the request.
    virtual bool ShowItem(const std::string& path, bool edit);
    // The command line registered to open files with this extension (given without '.' or '*'),
    // "" when none is registered.
    virtual std::string CommandForExtension(const std::string& extension);
    // Opens a file with the desktop's default application for its type.
    virtual bool OpenWithDefault(const std::string& path);
    // Opens an address (https:, mailto:, file:) with the desktop's default handler.
    virtual bool OpenUrl(const std::string& url);

    // The services in use; never null.
    static DesktopServices& current();
    // Makes services current (nullptr restores the default) and returns the previous one, or nullptr
    // when that was the default. The caller keeps ownership and keeps the object alive while current.
    static DesktopServices* install(DesktopServices* services);
};

// Installs services for the lifetime of the scope and restores the previous ones.
class ScopedDesktopServices {
public:
    explicit ScopedDesktopServices(DesktopServices& services)
        : previous_(DesktopServices::install(&services)) {}
    ~ScopedDesktopServices() { DesktopServices::install(previous_); }
    ScopedDesktopServices(const ScopedDesktopServices&) = delete;
    ScopedDesktopServices& operator=(const ScopedDesktopServices&) = delete;

private:
    DesktopServices* previous_;
};

// When the file or folder exists, shows it selected in the file manager and returns what the desktop
// answered; false when it does not exist.
bool ShowInExplorer(const std::string& path, bool edit = false);

// Removes every '*' and '.' from the caller's extension ("*.fasta" -> "fasta"), then returns the
// command registered for that type, or "".
std::string AssociatedCommand(std::string& extension);
