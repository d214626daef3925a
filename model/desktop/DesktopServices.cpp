#include "model/desktop/DesktopServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace {

DesktopServices& DefaultServices() {
    static DesktopServices services;
    return services;
}

std::atomic<DesktopServices*> g_installed{nullptr};

}  // namespace

bool DesktopServices::ShowItem(const std::string&, bool) { return false; }
std::string DesktopServices::CommandForExtension(const std::string&) { return {}; }
bool DesktopServices::OpenWithDefault(const std::string&) { return false; }
bool DesktopServices::OpenUrl(const std::string&) { return false; }

DesktopServices& DesktopServices::current() {
    DesktopServices* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : DefaultServices();
}

DesktopServices* DesktopServices::install(DesktopServices* services) {
    return g_installed.exchange(services, std::memory_order_acq_rel);
}

bool ShowInExplorer(const std::string& path, bool edit) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    return DesktopServices::current().ShowItem(path, edit);
}

std::string AssociatedCommand(std::string& extension) {
    std::erase_if(extension, [](char c) { return c == '*' || c == '.'; });
    if (extension.empty()) return {};
    return DesktopServices::current().CommandForExtension(extension);
}
