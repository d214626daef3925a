#pragma once
#include <string>
#include <string_view>
#include <vector>

class RunReporter;

// The records of a file given for translation or an ORF search whose letters are mostly not
// nucleotides (MostlyNotNucleotides): a protein file, or earlier outputs dropped again. Their
// codons are looked up all the same, but what comes of them is no translation of a gene, so the
// file works only in part: the log names the first few records in a warning, and the file counts as
// one that did not fully work.
class NotNucleotideRecords {
public:
    // Judges one record of the file as it is read.
    void check(const std::string& name, std::string_view residues);
    int count() const { return count_; }
    // The warning (first few records named, the rest counted) and the tally of the file as
    // FileEnd::Partly; nothing when every record held nucleotides.
    void report(const std::string& input, RunReporter& reporter) const;

private:
    std::vector<std::string> named_;
    int count_ = 0;
};
