/*
 * Keeps the process-wide pointer to the installed desktop services, and gives the base class's
 * fallback answers: each request fails with one fixed text, and no command is registered for any
 * extension. current reads the pointer atomically and falls back to a default held in a
 * function-local static.
 */
#include "model/desktop/DesktopServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace {

DesktopServices& DefaultServices() {
    static DesktopServices services;
    return services;
}

// Null stands for the default; install's release and current's acquire make an object's setup
// visible to a thread that loads it afterwards.
std::atomic<DesktopServices*> g_installed{nullptr};

const char* const kNoDesktop = "no desktop service is set up";

}  // namespace

void DesktopServices::ShowItem(const std::string&, bool, DesktopAnswer answer) {
    Tell(answer, Outcome::Failed(kNoDesktop));
}
std::string DesktopServices::CommandForExtension(const std::string&) { return {}; }
void DesktopServices::OpenWithDefault(const std::string&, DesktopAnswer answer) {
    Tell(answer, Outcome::Failed(kNoDesktop));
}
void DesktopServices::OpenUrl(const std::string&, DesktopAnswer answer) { Tell(answer, Outcome::Failed(kNoDesktop)); }

DesktopServices& DesktopServices::current() {
    DesktopServices* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : DefaultServices();
}

DesktopServices* DesktopServices::install(DesktopServices* services) {
    return g_installed.exchange(services, std::memory_order_acq_rel);
}

void Tell(const DesktopAnswer& answer, const Outcome& outcome) {
    if (answer) answer(outcome);
}

void ShowInExplorer(const std::string& path, bool edit, DesktopAnswer answer) {
    struct stat info {};
    // An empty path, or one stat cannot reach, is answered here, so the installed service is only
    // asked about items that exist.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        Tell(answer, Outcome::Failed("no such file or folder"));
        return;
    }
    DesktopServices::current().ShowItem(path, edit, std::move(answer));
}

std::string AssociatedCommand(std::string& extension) {
    // The caller's string changes too; "*." leaves nothing, and then no service is asked.
    std::erase_if(extension, [](char c) { return c == '*' || c == '.'; });
    if (extension.empty()) return {};
    return DesktopServices::current().CommandForExtension(extension);
}
