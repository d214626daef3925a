#pragma once
#include <string>
#include <vector>

// The freedesktop base folders. A variable counts only when it holds an absolute path; otherwise
// the standard default applies.

// $XDG_DATA_HOME, default ~/.local/share.
std::string XdgDataHome();
// $XDG_CONFIG_HOME, default ~/.config.
std::string XdgConfigHome();
// $XDG_DATA_DIRS, default /usr/local/share and /usr/share, in order of precedence.
std::vector<std::string> XdgDataDirs();
// $XDG_CONFIG_DIRS, default /etc/xdg.
std::vector<std::string> XdgConfigDirs();
// $XDG_CURRENT_DESKTOP split at ':', lower case ("GNOME:Unity" -> gnome, unity).
std::vector<std::string> XdgCurrentDesktops();
