#pragma once
#include <string>
#include <vector>

// Making this program the one that opens FASTA files on a freedesktop desktop, for the current
// user: a MIME type for the chosen extensions in $XDG_DATA_HOME/mime/packages/, a desktop entry
// in $XDG_DATA_HOME/applications/ that starts the program with the file as its first argument,
// and the default for that type in $XDG_CONFIG_HOME/mimeapps.list. Other programs read these
// files, so their lines end in LF.

// The extensions to associate: "fas", then "|" and the first ticked of fasta, fa, fna, faa.
std::string FastaExtensionList(bool fasta, bool fa, bool fna, bool faa);

struct AssociationRequest {
    std::string programPath;    // started with the opened file as its first argument
    std::string extensionList;  // extensions without dots joined by '|' ("fas|fa")
    std::string iconPath;       // the program's logo
    std::string description;    // what the file type is called ("Fasta files")
    std::string programClass;   // names the MIME type and the files ("Corvidane")
};

// Names derived from the program class: "application/x-corvidane", "corvidane.desktop",
// "corvidane.xml".
std::string AssociationMimeType(const std::string& programClass);
std::string AssociationDesktopId(const std::string& programClass);
std::string AssociationPackageName(const std::string& programClass);

// The file texts. Extensions are given without dots.
std::string MimePackageText(const std::string& mimeType, const std::string& description,
                            const std::vector<std::string>& extensions);
// The extensions of the globs of a package text as MimePackageText writes it.
std::vector<std::string> MimePackageExtensions(const std::string& packageText);
std::string DesktopEntryText(const AssociationRequest& request);
// One argument of a desktop entry's Exec line: quoted when it holds a character the line reserves.
std::string ExecArgument(const std::string& argument);
// mimeappsText with desktopId first in the [Default Applications] entry of mimeType. Every other
// line stays as it is; applications already listed for the type follow ours.
std::string MergeDefaultApplication(const std::string& mimeappsText, const std::string& mimeType,
                                    const std::string& desktopId);

// The files that WriteAssociationFiles writes.
struct AssociationFiles {
    std::string mimePackage;
    std::string desktopEntry;
    std::string mimeappsList;
};
AssociationFiles AssociationFilePaths(const std::string& programClass);

// Writes the three files (each replaced whole, so none is ever left half written). Extensions
// associated earlier stay associated, as they would in a registry. False when a file could not
// be written.
[[nodiscard]] bool WriteAssociationFiles(const AssociationRequest& request);
