#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/TempFolder.h"

// Points the freedesktop folders at a fresh temporary tree for the lifetime of the scope:
// XDG_DATA_HOME = <tree>/data, XDG_CONFIG_HOME = <tree>/config, no current desktop. With
// isolateSystem, XDG_DATA_DIRS and XDG_CONFIG_DIRS point into the tree too (<tree>/system-data,
// <tree>/system-config), so only the test's own files count. The previous values come back at the end.
class XdgTestHomes : public TempFolder {
public:
    explicit XdgTestHomes(bool isolateSystem = false) : TempFolder("corvidane-xdg-") {
        Set("XDG_DATA_HOME", file("data"));
        Set("XDG_CONFIG_HOME", file("config"));
        Set("XDG_CURRENT_DESKTOP", std::nullopt);
        if (isolateSystem) {
            Set("XDG_DATA_DIRS", file("system-data"));
            Set("XDG_CONFIG_DIRS", file("system-config"));
        }
    }
    ~XdgTestHomes() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

    std::string dataHome() const { return file("data"); }
    std::string configHome() const { return file("config"); }

    // Sets (or with nullopt removes) a variable, remembering its first value for the end.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
