#pragma once
#include <string>

// What the desktop runs to open a file of a given type, found the way freedesktop desktops find
// it: the extension's MIME type from the shared MIME database, the default application for that
// type from the mimeapps.list files (then from the desktop database), and that application's Exec
// line. Honours XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and
// XDG_CURRENT_DESKTOP.

// The Exec line of the default application for files with this extension (given without '.' or
// '*'; any case), e.g. "/opt/corvidane/corvidane %f"; "" when any step finds nothing.
std::string RegisteredOpenCommand(const std::string& extension);

// The steps on their own; each gives "" when it finds nothing.
std::string MimeTypeForExtension(const std::string& extension);
std::string DefaultApplicationFor(const std::string& mimeType);   // a desktop id, "x.desktop"
std::string DesktopEntryPath(const std::string& desktopId);        // only an entry not marked Hidden
std::string DesktopEntryExec(const std::string& desktopEntryPath);  // escapes resolved
