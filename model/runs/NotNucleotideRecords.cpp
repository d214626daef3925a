/*
 * Counts the records whose letters are mostly not nucleotides and keeps the names of the first
 * ten; report then logs one warning per kept name, counts the rest, and tallies the file as partly
 * worked, so every check must come before it.
 */
#include "model/runs/NotNucleotideRecords.h"

#include "model/files/FileHelpers.h"
#include "model/runs/RunReporter.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {
// A file of proteins would warn for every record: the first few tell the story.
constexpr int kNamedRecords = 10;
}  // namespace

void NotNucleotideRecords::check(const std::string& name, std::string_view residues) {
    if (!MostlyNotNucleotides(residues)) return;
    // named_ stops at kNamedRecords while count_ keeps growing: 25 such records leave 10 names and
    // "... and 15 more".
    if (++count_ <= kNamedRecords) named_.push_back(name);
}

void NotNucleotideRecords::report(const std::string& input, RunReporter& reporter) const {
    if (count_ == 0) return;
    std::string text;
    for (const std::string& name : named_)
        text += TimestampText() + ": Warning: most letters of " + name + " in " + input +
                " are not nucleotides (A, C, G, T, U, N)\r\n";
    if (count_ > static_cast<int>(named_.size()))
        text += "    ... and " + std::to_string(count_ - static_cast<int>(named_.size())) + " more records like it\r\n";
    reporter.log(text);
    reporter.tally(input, FileEnd::Partly);
}
