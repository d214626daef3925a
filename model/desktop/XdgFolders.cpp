/*
 * Turns the XDG_* environment variables into base folders: a value counts only when it is an
 * absolute path, trailing slashes are stripped, list variables are split at ':' with empty and
 * relative parts dropped, and the standard default is used when nothing usable is left.
 */
#include "model/desktop/XdgFolders.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Variable("HOME");
    // An unset or empty HOME gives "/", so the defaults still start at the root.
    return home.empty() ? "/" : home;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // Empty parts are skipped, e.g. "a::b:" -> a, b, and "" -> no parts.
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string AbsoluteOr(const char* name, const std::string& fallback) {
    const std::string value = Variable(name);
    return !value.empty() && value.front() == '/' ? WithoutTrailingSlash(value) : fallback;
}

std::vector<std::string> AbsoluteListOr(const char* name, const std::vector<std::string>& fallback) {
    std::vector<std::string> folders;
    for (const std::string& part : SplitAt(Variable(name), ':'))
        if (part.front() == '/') folders.push_back(WithoutTrailingSlash(part));
    // The fallback applies only when no part is usable, e.g. "share:/opt/share/" -> just
    // "/opt/share".
    return folders.empty() ? fallback : folders;
}

}  // namespace

std::string XdgDataHome() { return AbsoluteOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }

std::string XdgConfigHome() { return AbsoluteOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }

std::vector<std::string> XdgDataDirs() {
    return AbsoluteListOr("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::vector<std::string> XdgConfigDirs() { return AbsoluteListOr("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::vector<std::string> XdgCurrentDesktops() {
    std::vector<std::string> desktops = SplitAt(Variable("XDG_CURRENT_DESKTOP"), ':');
    for (std::string& desktop : desktops)
        for (char& c : desktop)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return desktops;
}
