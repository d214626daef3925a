/*
 * Finds the command that opens files with a given extension, in four steps that
 * RegisteredOpenCommand chains. The extension gives a MIME type, through globs2 databases or, for
 * the user folder, package XML. The type gives a desktop id, through mimeapps.list and then
 * mimeinfo.cache. The id gives an entry file, and the entry gives its Exec line. Each step returns
 * an empty string when it finds nothing, and an empty input yields empty output, so a failure
 * anywhere comes out as an empty command. Nothing is cached: every call reads the files again.
 */
#include "model/desktop/OpenCommandLookup.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>
#include <vector>

#include "model/files/FileHelpers.h"
#include "model/desktop/KeyFile.h"
#include "model/basics/NumberText.h"
#include "model/desktop/XdgFolders.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The user's data home comes first, then the system data folders, which is the order of precedence
// the lookups rely on.
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders{XdgDataHome()};
    for (const std::string& folder : XdgDataDirs()) folders.push_back(folder);
    return folders;
}

// Items are trimmed and empty ones dropped, so "a.desktop;;b.desktop;" gives two ids.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (const std::string_view trimmed = TrimSpacesAndTabs(part); !trimmed.empty()) parts.emplace_back(trimmed);
    return parts;
}

struct GlobMatch {
    // A weight of -1 with no type means nothing was found yet. Only a strictly greater weight
    // replaces the current match.
    int weight = -1;
    std::string mimeType;
};

// A glob that names exactly this extension ("*.fas"); case counts only for case-sensitive globs.
bool GlobNamesExtension(const std::string& glob, const std::string& extension, bool caseSensitive) {
    // Only the exact form "*." plus the extension passes. For "fas", "*.fas" (size 5 = 3 + 2)
    // matches, while "*.fa*" or "*.FAS" in a case-sensitive glob do not.
    if (glob.size() != extension.size() + 2 || glob.compare(0, 2, "*.") != 0) return false;
    const std::string tail = glob.substr(2);
    return caseSensitive ? tail == extension : Lower(tail) == Lower(extension);
}

// A weight as the database writes it; one with more digits than an int holds counts as the nearest
// limit instead of wrapping round to some other weight.
int GlobWeight(const std::string& text) { return static_cast<int>(LeadingIntegerWithin(text, INT_MIN, INT_MAX)); }

void Consider(GlobMatch& best, int weight, const std::string& mimeType) {
    // Folders are read in order of precedence, so an equal weight found later does not win.
    if (weight > best.weight) best = {weight, mimeType};
}

// globs2 lines: weight:type:glob[:flags]
void ReadGlobs2(const std::string& text, const std::string& extension, GlobMatch& best) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> fields = [&] {
            std::vector<std::string> parts;
            std::istringstream in(line);
            std::string part;
            while (std::getline(in, part, ':')) parts.push_back(part);
            return parts;
        }();
        if (fields.size() < 3) continue;
        // Flags are tested by looking for "cs" anywhere in the fourth field.
        const bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
        if (GlobNamesExtension(fields[2], extension, caseSensitive)) Consider(best, GlobWeight(fields[0]), fields[1]);
    }
}

// Takes only double-quoted values. Returns "" when the attribute is missing or its closing quote
// is.
std::string AttributeValue(const std::string& tag, const std::string& name) {
    const std::string opening = name + "=\"";
    const auto start = tag.find(opening);
    if (start == std::string::npos) return {};
    const auto end = tag.find('"', start + opening.size());
    return end == std::string::npos ? std::string() : tag.substr(start + opening.size(), end - start - opening.size());
}

// Package sources, for a user folder whose database was never built (no update-mime-database).
void ReadPackages(const std::string& packagesFolder, const std::string& extension, GlobMatch& best) {
    std::error_code error;
    std::vector<fs::path> packages;
    for (const auto& item : fs::directory_iterator(packagesFolder, error))
        if (item.path().extension() == ".xml") packages.push_back(item.path());
    // Sorting makes the order of packages, and so which of two equal weights wins, independent of
    // the directory listing order.
    std::sort(packages.begin(), packages.end());
    for (const fs::path& package : packages) {
        const std::string text = ReadWholeFile(package.string()).value_or("");
        std::string mimeType;
        // Not an XML parse. Each '<' up to the next '>' is taken as a tag. A glob counts for the
        // latest mime-type tag, and globs before any mime-type tag are skipped. A glob without a
        // weight counts as 50.
        for (auto at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
            const auto end = text.find('>', at);
            if (end == std::string::npos) break;
            const std::string tag = text.substr(at, end - at + 1);
            if (tag.rfind("<mime-type", 0) == 0) mimeType = AttributeValue(tag, "type");
            if (tag.rfind("<glob ", 0) == 0 && !mimeType.empty()) {
                const std::string weight = AttributeValue(tag, "weight");
                if (GlobNamesExtension(AttributeValue(tag, "pattern"), extension,
                                       AttributeValue(tag, "case-sensitive") == "true"))
                    Consider(best, weight.empty() ? 50 : GlobWeight(weight), mimeType);
            }
        }
    }
}

// The folders that may hold mimeapps.list files, in order of precedence.
std::vector<std::string> MimeappsFolders() {
    std::vector<std::string> folders{XdgConfigHome()};
    for (const std::string& folder : XdgConfigDirs()) folders.push_back(folder);
    // After the config folders come the applications folders of the data folders, user first.
    for (const std::string& folder : DataFolders()) folders.push_back(folder + "/applications");
    return folders;
}

// Ids whose entry is missing or hidden are passed over. An empty result means none in the list can
// be used.
std::string FirstInstalled(const std::string& idList) {
    for (const std::string& id : SplitList(idList, ';'))
        if (!DesktopEntryPath(id).empty()) return id;
    return {};
}

// A desktop id names a file under applications/, with '-' standing for a sub-folder's '/'.
std::string FindEntry(const std::string& folder, const std::string& rest) {
    // For "org-example-app.desktop" it tries that file, then the sub-folder org/ with
    // "example-app.desktop", then org-example/ with "app.desktop", and so on. Each '-' may stand
    // for a '/', and the recursion follows one sub-folder per dash.
    std::error_code error;
    if (fs::is_regular_file(folder + rest, error)) return folder + rest;
    for (auto dash = rest.find('-'); dash != std::string::npos; dash = rest.find('-', dash + 1)) {
        const std::string sub = folder + rest.substr(0, dash);
        if (fs::is_directory(sub, error)) {
            const std::string found = FindEntry(sub + "/", rest.substr(dash + 1));
            if (!found.empty()) return found;
        }
    }
    return {};
}

}  // namespace

std::string MimeTypeForExtension(const std::string& extension) {
    if (extension.empty()) return {};
    GlobMatch best;
    const std::string userFolder = XdgDataHome();
    // Every folder is read and the highest weight wins; between equal weights the earlier folder
    // wins. The package sources are read only for the user folder, and only when its globs2 cannot
    // be read.
    for (const std::string& folder : DataFolders()) {
        if (const auto globs = ReadWholeFile(folder + "/mime/globs2"))
            ReadGlobs2(*globs, extension, best);
        else if (folder == userFolder)
            ReadPackages(folder + "/mime/packages", extension, best);
    }
    return best.mimeType;
}

std::string DefaultApplicationFor(const std::string& mimeType) {
    if (mimeType.empty()) return {};
    const std::vector<std::string> desktops = XdgCurrentDesktops();
    for (const std::string& folder : MimeappsFolders()) {
        std::vector<std::string> lists;
        // In each folder, the lists for the current desktops come before the plain mimeapps.list,
        // in the order the desktops are named.
        for (const std::string& desktop : desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
        for (const std::string& list : lists) {
            const auto text = ReadWholeFile(list);
            if (!text) continue;
            // A list that names the type but none of whose applications is installed does not end
            // the search; the next list is read.
            if (const auto ids = KeyFileValue(*text, "Default Applications", mimeType)) {
                const std::string id = FirstInstalled(*ids);
                if (!id.empty()) return id;
            }
        }
    }
    // No default named: the first application that says it opens the type.
    for (const std::string& folder : DataFolders()) {
        const auto cache = ReadWholeFile(folder + "/applications/mimeinfo.cache");
        if (!cache) continue;
        if (const auto ids = KeyFileValue(*cache, "MIME Cache", mimeType)) {
            const std::string id = FirstInstalled(*ids);
            if (!id.empty()) return id;
        }
    }
    return {};
}

std::string DesktopEntryPath(const std::string& desktopId) {
    // An empty id or one with '/' cannot name an entry and gives "".
    if (desktopId.empty() || desktopId.find('/') != std::string::npos) return {};
    for (const std::string& folder : DataFolders()) {
        const std::string path = FindEntry(folder + "/applications/", desktopId);
        if (path.empty()) continue;
        // The first entry of that id hides any later one, even when it is itself hidden.
        const std::string text = ReadWholeFile(path).value_or("");
        // A Hidden=true entry gives "" even when a later folder holds an entry of the same id.
        return KeyFileValue(text, "Desktop Entry", "Hidden").value_or("") == "true" ? std::string() : path;
    }
    return {};
}

std::string DesktopEntryExec(const std::string& desktopEntryPath) {
    const auto text = ReadWholeFile(desktopEntryPath);
    if (!text) return {};
    // Only the key-file escapes are resolved. The line is returned otherwise as written, with its
    // quoting and field codes. A missing Exec key gives "".
    return UnescapeKeyFileValue(KeyFileValue(*text, "Desktop Entry", "Exec").value_or(""));
}

std::string RegisteredOpenCommand(const std::string& extension) {
    // Each step passes an empty result on as empty, so an unknown extension, a type with no
    // application or a missing entry all give "".
    const std::string entry = DesktopEntryPath(DefaultApplicationFor(MimeTypeForExtension(extension)));
    return entry.empty() ? std::string() : DesktopEntryExec(entry);
}
