#pragma once
#include <string>

// Whether an external aligner's output is complete. MUSCLE 3.8 and PRANK exit 0 even when a full
// disk cut their output short, so a file counts only when it holds every record of its input,
// each whole.

// An alignment in FASTA (MUSCLE, MAFFT, PRANK). Every input record must appear under its name (the
// aligners may reorder records; PRANK writes blanks, tabs, ',', ':', '(' and ')' in names as '_'),
// each output record must hold as many letters as its input record, gaps aside, and all rows must be
// equally long. The aligners
// drop or rewrite what is no letter ('*', '?', '.'), so letters A-Z, a-z are counted: an output record
// has at least its input's letters and at most its input's letters and other non-gap bytes. With
// mayDropFinalStop (PRANK codon mode) three letters fewer also count. "" when complete, else why not
// in a few words.
std::string CheckAlignedOutput(const std::string& inputPath, const std::string& outputPath,
                               bool mayDropFinalStop = false);

// A format conversion by PRANK: PHYLIP interleaved or sequential, PAML, or NEXUS. The file must
// declare as many records and columns as the FASTA alignment it was made from and hold every record's
// columns in full (and, for NEXUS, end its matrix and block). "" when complete, else why not.
enum class ConvertedFormat { PhylipInterleaved, PhylipSequential, Paml, Nexus };
std::string CheckConvertedAlignment(const std::string& alignmentPath, const std::string& convertedPath,
                                    ConvertedFormat format);
