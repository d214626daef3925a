#pragma once

// Built-in texts of this release.
inline constexpr const char* VersionText = "Corvidane 2.3.0 (20180301)";
inline constexpr const char* CurrentVersionText = "Current version: Corvidane 2.3.0 (20180301)";
inline constexpr const char* BuildDate = "20180301";
inline constexpr const char* MainWindowTitle =
    "Corvidane: batch tools for FASTA files, alignments and coding sequences";
// The program's citation line: it is cited as software, by name and version.
inline constexpr const char* CitationLine =
    "Corvidane 2.3.0 (20180301): batch tools for FASTA files, alignments and coding sequences";
