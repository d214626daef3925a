/*
 * Builds and writes the files that make the program the desktop handler of its FASTA extensions.
 * They are a shared-mime-info package that declares a MIME type with one glob per extension, a
 * desktop entry whose Exec runs the program on a file, and the user's mimeapps.list with that
 * entry made the type's default. The MIME type, the entry's id and the package's file name all
 * come from the program class, reduced to characters a MIME subtype and a file name both accept.
 * WriteAssociationFiles first reads the old package and list, so earlier extensions and other
 * programs' defaults are kept, then rewrites each file.
 */
#include "model/desktop/FileAssociation.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "model/files/FileHelpers.h"
#include "model/desktop/KeyFile.h"
#include "model/files/TextFileWriter.h"
#include "model/desktop/XdgFolders.h"

namespace fs = std::filesystem;

namespace {

const std::string kDefaultGroup = "[Default Applications]";

// Lower case letters, digits and '-', '.', '_', '+': what a MIME subtype and a file name both take.
std::string NamePart(const std::string& programClass) {
    // "Seq Tool" gives "seq-tool". Any other byte, each byte of a UTF-8 letter included, becomes
    // one '-'. An empty class falls back to a fixed name, so the type and the file names are never
    // empty.
    std::string name;
    for (char c : programClass) {
        if (c >= 'A' && c <= 'Z') name += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '+')
            name += c;
        else name += '-';
    }
    return name.empty() ? "corvidane" : name;
}

std::string XmlEscaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        // All five characters are escaped, so the result can stand in a double-quoted attribute as
        // well as in element content.
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'': result += "&apos;"; break;
            default: result += c;
        }
    }
    return result;
}

std::string XmlUnescaped(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string result;
    // At each position the five entities are tried; on a match, i skips the rest of the entity.
    // Other references such as "&#38;" stay as they are, and the output is not scanned again, so
    // "&amp;lt;" becomes "&lt;".
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                result += c;
                i += std::char_traits<char>::length(entity) - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) result += text[i];
    }
    return result;
}

std::vector<std::string> SplitExtensionList(const std::string& list) {
    std::vector<std::string> extensions;
    std::string::size_type start = 0;
    // The test is <= so that the piece after the last '|' is still taken. Empty pieces are
    // skipped: "fas||fa|" gives fas and fa.
    while (start <= list.size()) {
        const auto end = std::min(list.find('|', start), list.size());
        if (end > start) extensions.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return extensions;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    // The first occurrence keeps its place, so the list stays in order of first appearance.
    for (const std::string& present : list)
        if (present == item) return;
    list.push_back(item);
}

// Writes beside the file and renames over it, so a failed write leaves the old file whole. A
// symbolic link (a managed dot-file) keeps pointing where it did: its target is replaced.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::error_code error;
    fs::path target = path;
    // A symbolic link is resolved to its target, so the link itself survives; when resolving
    // fails, the link's own path is written.
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) target = resolved;
    }
    // Missing parent folders are created; a failure here is ignored, and shows up as the writer
    // failing to open, which makes Close return false.
    fs::create_directories(target.parent_path(), error);
    TextFileWriter out(target.string());
    out.Write(text);
    return out.Close();
}

}  // namespace

std::string FastaExtensionList(bool fasta, bool fa, bool fna, bool faa) {
    // Only the first ticked box counts: one extension joins ".fas".
    if (fasta) return "fas|fasta";
    if (fa) return "fas|fa";
    if (fna) return "fas|fna";
    if (faa) return "fas|faa";
    return "fas";
}

// The MIME type, the desktop id and the package name share one NamePart result, so the three files
// name each other consistently: "Seq Tool" gives application/x-seq-tool, seq-tool.desktop and
// seq-tool.xml.
std::string AssociationMimeType(const std::string& programClass) {
    return "application/x-" + NamePart(programClass);
}

std::string AssociationDesktopId(const std::string& programClass) { return NamePart(programClass) + ".desktop"; }

std::string AssociationPackageName(const std::string& programClass) { return NamePart(programClass) + ".xml"; }

std::string MimePackageText(const std::string& mimeType, const std::string& description,
                            const std::vector<std::string>& extensions) {
    // The type is declared a sub-class of text/plain. Every value put into the XML is escaped, and
    // each extension becomes a "*.ext" glob.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + XmlEscaped(mimeType) + "\">\n"
        "    <comment>" + XmlEscaped(description) + "</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <generic-icon name=\"text-x-generic\"/>\n";
    for (const std::string& extension : extensions)
        text += "    <glob pattern=\"*." + XmlEscaped(extension) + "\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return text;
}

std::vector<std::string> MimePackageExtensions(const std::string& packageText) {
    static const std::string opening = "<glob pattern=\"*.";
    std::vector<std::string> extensions;
    // This reads back only the layout MimePackageText writes: each '<glob pattern="*.' up to the
    // next double quote, unescaped, with duplicates dropped. A glob written with single quotes is
    // not found, and a pattern without a closing quote ends the scan.
    for (auto at = packageText.find(opening); at != std::string::npos; at = packageText.find(opening, at + 1)) {
        const auto start = at + opening.size();
        const auto end = packageText.find('"', start);
        if (end == std::string::npos) break;
        if (end > start) AddOnce(extensions, XmlUnescaped(packageText.substr(start, end - start)));
    }
    return extensions;
}

std::string ExecArgument(const std::string& argument) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string result;
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) result += '\\';
        if (c == '%') result += '%';  // a single '%' would start a field code
        result += c;
    }
    return quote ? "\"" + result + "\"" : result;
}

std::string DesktopEntryText(const AssociationRequest& request) {
    // The path is quoted for Exec first and escaped as a key-file value after, the reverse of the
    // order a reader undoes them; %f hands the program one file path.
    const std::string exec = ExecArgument(request.programPath) + " %f";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + EscapeKeyFileValue(request.programClass) + "\n"
           "Exec=" + EscapeKeyFileValue(exec) + "\n"
           "Icon=" + EscapeKeyFileValue(request.iconPath) + "\n"
           "Terminal=false\n"
           "MimeType=" + AssociationMimeType(request.programClass) + ";\n"
           "Categories=Science;Biology;\n";
}

std::string MergeDefaultApplication(const std::string& mimeappsText, const std::string& mimeType,
                                    const std::string& desktopId) {
    std::vector<std::string> lines;  // without their '\n'; a CR stays part of its line
    // Text after the last '\n' becomes a line too, and a final '\n' adds no empty line, so joining
    // with '\n' below gives back the text, with a final newline added where it had none.
    for (std::string::size_type start = 0; start < mimeappsText.size();) {
        const auto end = std::min(mimeappsText.find('\n', start), mimeappsText.size());
        lines.push_back(mimeappsText.substr(start, end - start));
        start = end + 1;
    }

    // Our entry: the id first, then the applications already listed for the type.
    auto entry = [&](const std::string& oldValue, bool crlf) {
        // Old ids are split at ';' and trimmed; empty ones and our own id are dropped, so
        // "a.desktop;ours.desktop;" becomes "ours.desktop;a.desktop;". crlf restores the CR of the
        // replaced line.
        std::vector<std::string> ids{desktopId};
        for (std::string::size_type start = 0; start < oldValue.size();) {
            const auto end = std::min(oldValue.find(';', start), oldValue.size());
            const std::string id(TrimSpacesAndTabs(std::string_view(oldValue).substr(start, end - start)));
            if (!id.empty()) AddOnce(ids, id);
            start = end + 1;
        }
        std::string line = mimeType + "=";
        for (const std::string& id : ids) line += id + ";";
        return crlf ? line + "\r" : line;
    };

    bool inDefaults = false;
    std::optional<std::size_t> insertAfter;  // the first default group's header or last entry
    bool groupUsesCr = false;
    bool replaced = false;
    // Only lines inside a [Default Applications] group are looked at, and comments and keys for
    // other types are left alone. The first key for our type is replaced and the loop stops there,
    // so a later duplicate stays as it is.
    for (std::size_t i = 0; i < lines.size() && !replaced; ++i) {
        const bool hasCr = !lines[i].empty() && lines[i].back() == '\r';
        const std::string_view line = hasCr ? std::string_view(lines[i]).substr(0, lines[i].size() - 1) : lines[i];
        const std::string trimmed(TrimSpacesAndTabs(line));
        if (!trimmed.empty() && trimmed.front() == '[') {
            inDefaults = trimmed == kDefaultGroup;
            // insertAfter is set only once, at the first such header, so a second default group
            // never moves it.
            if (inDefaults && !insertAfter) {
                insertAfter = i;
                groupUsesCr = hasCr;
            }
            continue;
        }
        if (!inDefaults || trimmed.empty()) continue;
        if (insertAfter && *insertAfter + 1 == i) insertAfter = i;
        const auto equals = trimmed.find('=');
        if (trimmed.front() != '#' && equals != std::string::npos &&
            TrimSpacesAndTabs(trimmed.substr(0, equals)) == mimeType) {
            lines[i] = entry(trimmed.substr(equals + 1), hasCr);
            replaced = true;
        }
    }
    if (!replaced && insertAfter) {
        // No key for the type yet: the new entry goes after that run, ending as the group's header
        // ends.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAfter) + 1, entry("", groupUsesCr));
    } else if (!replaced) {
        // With no default group anywhere, one is appended, after a blank line unless the text
        // already ends with one; a line holding only a CR counts as blank.
        if (!lines.empty() && !TrimSpacesAndTabs(lines.back()).empty() && lines.back() != "\r") lines.emplace_back();
        lines.push_back(kDefaultGroup);
        lines.push_back(entry("", false));
    }

    std::string merged;
    // Each line is written with '\n', so a file without a final newline gains one.
    for (const std::string& line : lines) merged += line + "\n";
    return merged;
}

AssociationFiles AssociationFilePaths(const std::string& programClass) {
    return {XdgDataHome() + "/mime/packages/" + AssociationPackageName(programClass),
            XdgDataHome() + "/applications/" + AssociationDesktopId(programClass),
            XdgConfigHome() + "/mimeapps.list"};
}

bool WriteAssociationFiles(const AssociationRequest& request) {
    const AssociationFiles files = AssociationFilePaths(request.programClass);
    const std::string mimeType = AssociationMimeType(request.programClass);

    // Extensions associated earlier keep their place; new ones follow.
    std::vector<std::string> extensions;
    // When the old package cannot be read, there are no earlier extensions, and only the requested
    // ones are written.
    if (const auto earlier = ReadWholeFile(files.mimePackage)) extensions = MimePackageExtensions(*earlier);
    for (const std::string& extension : SplitExtensionList(request.extensionList)) AddOnce(extensions, extension);

    bool written = ReplaceFile(files.mimePackage, MimePackageText(mimeType, request.description, extensions));
    // ReplaceFile stands to the left of &&, so each file is still written after an earlier
    // failure; written ends true only when all three succeeded.
    written = ReplaceFile(files.desktopEntry, DesktopEntryText(request)) && written;
    // An absent list counts as empty text, which yields a list holding only the new default group.
    const std::string mimeapps = ReadWholeFile(files.mimeappsList).value_or("");
    written = ReplaceFile(files.mimeappsList,
                          MergeDefaultApplication(mimeapps, mimeType, AssociationDesktopId(request.programClass))) &&
              written;
    return written;
}
