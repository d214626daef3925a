#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "batch/filter/CodonRun.h"
#include "model/editortext/EditorAnalyses.h"
#include "model/files/BatchOutputPath.h"
#include "model/sequences/GeneticCode.h"
#include "model/sequences/SequenceSet.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

// An RNA record is read as its DNA would be wherever codons are looked up: every run that translates,
// searches frames or compares codons gives for a record with U what it gives for the same record with
// T, and what it writes of the input's own letters keeps them as they were (U stays U). The records
// are in upper and lower case, with CR LF line ends.

namespace {

// The letters as RNA: U for T in either case.
std::string AsRna(std::string text) {
    for (char& c : text)
        if (c == 'T' || c == 't') c = static_cast<char>(c + ('U' - 'T'));
    return text;
}

std::string AsDna(std::string_view text) {
    std::string dna(text);
    for (char& c : dna)
        if (c == 'U' || c == 'u') c = static_cast<char>(c - ('U' - 'T'));
    return dna;
}

// FASTA text (CR LF or LF lines) with the residue lines of the records whose header line `own` picks
// turned into RNA: those that hold the input's own letters.
std::string OwnLettersAsRna(const std::string& fasta, const std::function<bool(std::string_view header)>& own) {
    std::string out;
    bool rna = false;
    for (std::size_t at = 0; at < fasta.size();) {
        const std::size_t end = std::min(fasta.find('\n', at), fasta.size() - 1) + 1;
        std::string line = fasta.substr(at, end - at);
        if (line.starts_with(">"))
            rna = own(std::string_view(line).substr(0, line.find_last_not_of("\r\n") + 1));
        else if (rna)
            line = AsRna(line);
        out += line;
        at = end;
    }
    return out;
}

// Every record holds the input's letters (a codon alignment, codon positions).
std::string ResiduesAsRna(const std::string& fasta) {
    return OwnLettersAsRna(fasta, [](std::string_view) { return true; });
}

// Forward ORFs are the input's letters; reverse ones are complements (of U as of T), the same for both.
std::string ForwardOrfsAsRna(const std::string& fasta) {
    return OwnLettersAsRna(fasta, [](std::string_view header) { return header.ends_with('+'); });
}

// Random coding-like residues, in runs of upper and lower case, seeded.
std::string RandomResidues(std::mt19937& random, std::size_t length) {
    static const std::string kLetters = "ACGTACGTACGTACGTN";
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    std::string residues(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        const char c = kLetters[letter(random)];
        residues[i] = (i / 50) % 2 ? static_cast<char>(c + 32) : c;
    }
    return residues;
}

// Residues wrapped at 60 letters with CR LF.
std::string Wrapped(const std::string& residues) {
    std::string text;
    for (std::size_t at = 0; at < residues.size(); at += 60) text += residues.substr(at, 60) + "\r\n";
    return text;
}

struct Records {
    std::string dna;  // the FASTA text with T
    std::string rna;  // the same with U
};

// The record, a lower-case one, and long random ones with ORFs on both strands; names without
// a T, so that only residues differ between the two texts.
Records MakeRecords() {
    std::mt19937 random(4901);
    std::string dna = ">rna1\r\nATGGCTTGGTAA\r\n>lower one\r\natggcttggtaaatgcccgggtga\r\n";
    for (int i = 1; i <= 3; ++i) dna += ">g" + std::to_string(i) + " cds\r\n" + Wrapped(RandomResidues(random, 900));
    return {dna, ResiduesAsRna(dna)};
}

}  // namespace

TEST(RnaRecords, EveryRunThatReadsCodonsGivesForURecordsWhatItGivesForT) {
    const Records records = MakeRecords();
    ASSERT_NE(records.rna.find('U'), std::string::npos);
    ASSERT_NE(records.rna.find('u'), std::string::npos);
    struct Case {
        const char* run;
        // The run over one file, returning what it wrote.
        std::function<std::string(const std::string& input, TempFolder& folder, RecordingReporter&)> go;
        // What the run over the RNA file must give, from what it gave over the DNA file.
        std::function<std::string(const std::string&)> fromDna;
    };
    const auto identical = [](const std::string& text) { return text; };
    const auto getOrf = [](OrfKind kind, long long minimum) {
        return [kind, minimum](const std::string& input, TempFolder&, RecordingReporter& reporter) {
            FindOrfsInFiles({{{0, input}}, 0, minimum, kind}, reporter);
            return ReadBytes(BatchOutputPath(input, ".orf.fasta"));
        };
    };
    const Case cases[] = {
        {"DNA2AA",
         [](const std::string& input, TempFolder&, RecordingReporter& reporter) {
             TranslateFiles({{{0, input}}, 0}, reporter);
             return ReadBytes(BatchOutputPath(input, ".aa.fasta"));
         },
         identical},
        {"DNA2AA, vertebrate mitochondrial code",
         [](const std::string& input, TempFolder&, RecordingReporter& reporter) {
             TranslateFiles({{{0, input}}, 1}, reporter);
             return ReadBytes(BatchOutputPath(input, ".aa.fasta"));
         },
         identical},
        {"GetORF, the longest ORF", getOrf(OrfKind::Longest, 90), ForwardOrfsAsRna},
        {"GetORF, every ORF", getOrf(OrfKind::All, 30), ForwardOrfsAsRna},
        {"AA2DNA",
         [](const std::string& input, TempFolder& folder, RecordingReporter& reporter) {
             // The protein alignment is the DNA's translation with a gap column, as an aligner gives it.
             std::string proteins;
             SequenceSet set;
             EXPECT_TRUE(set.LoadFasta(input));
             for (int i = 1; i <= set.Count(); ++i)
                 proteins += ">" + set.Name(i).Text() + "\n-" + TranslateCodons(AsDna(set.Residues(i))) + "\n";
             const std::string protein = folder.write("proteins.fas", proteins);
             GuidedCodonAlignment({{{0, protein, input}}, 1}, reporter);
             return ReadBytes(BatchOutputPath(input, ".guided_align.fasta"));
         },
         ResiduesAsRna},
        {"codon positions",
         [](const std::string& input, TempFolder&, RecordingReporter& reporter) {
             ExtractCodonPositions({{{0, input}}}, reporter);
             std::string all;
             for (int position = 1; position <= 3; ++position) all += ReadBytes(CodonOutputPath(input, position));
             return all;
         },
         ResiduesAsRna},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TempFolder folder;
        RecordingReporter dnaReporter, rnaReporter;
        const std::string fromDna = c.go(folder.write("dna.fas", records.dna), folder, dnaReporter);
        const std::string fromRna = c.go(folder.write("rna.fas", records.rna), folder, rnaReporter);
        ASSERT_FALSE(fromDna.empty()) << dnaReporter.logText;
        EXPECT_EQ(fromRna, c.fromDna(fromDna));
        // Neither is counted as a file that did not work, nor warned about.
        EXPECT_TRUE(dnaReporter.tallied.empty()) << dnaReporter.logText;
        EXPECT_TRUE(rnaReporter.tallied.empty()) << rnaReporter.logText;
        EXPECT_EQ(rnaReporter.logText.find("Warning"), std::string::npos) << rnaReporter.logText;
    }
}

// The record of the report, as DNA2AA writes it: AUGGCUUGGUAA is MAW*, as ATGGCTTGGTAA is.
TEST(RnaRecords, TheReportedRecordTranslatesAsItsDna) {
    TempFolder folder;
    for (const std::string residues : {"AUGGCUUGGUAA", "auggcuugguaa", "ATGGCTTGGTAA"}) {
        const std::string input = folder.write("rna.fas", ">rna1\r\n" + residues + "\r\n");
        RecordingReporter reporter;
        TranslateFiles({{{0, input}}, 0}, reporter);
        EXPECT_EQ(ReadBytes(folder.file("rna.aa.fasta")), ">rna1\r\nMAW*\r\n") << residues;
    }
}

// The editor's tools on a selection and Cmp2Seq's codon comparison of a typed pair read U as T too.
TEST(RnaRecords, SelectionToolsAndTypedPairsReadUAsT) {
    std::mt19937 random(4902);
    const std::string dna = RandomResidues(random, 600);
    const std::string rna = AsRna(dna);
    const std::string selection = Wrapped(dna), rnaSelection = Wrapped(rna);

    // The selection block holds the input's letters; the protein block the same letters for both.
    const auto dnaBlocks = [](std::string_view header) { return header == ">DNA" || header == ">raw_DNA"; };
    for (const GeneticCodeSelector code : {0, 1, 10}) {
        EXPECT_EQ(TranslationOfSelection(rnaSelection, code),
                  OwnLettersAsRna(TranslationOfSelection(selection, code), dnaBlocks))
            << code;
    }
    const std::string orfs = OrfsOfSelection(selection, 1 << 20).text;
    EXPECT_EQ(OrfsOfSelection(rnaSelection, 1 << 20).text, OwnLettersAsRna(orfs, [&](std::string_view header) {
                  return dnaBlocks(header) || header.ends_with('+');
              }));
    EXPECT_NE(orfs.find(" -\r\n"), std::string::npos);  // the reverse strand was searched

    // Two coding sequences a few substitutions apart, compared codon by codon.
    std::string other = AsDna(dna);
    std::erase(other, 'N');
    std::erase(other, 'n');
    other.resize(other.size() / 3 * 3);
    std::string first = other;
    for (std::size_t i = 4; i < other.size(); i += 17) other[i] = other[i] == 'A' || other[i] == 'a' ? 'G' : 'A';
    const TypedPairResult fromDna = CompareTypedPair(first, other, Cmp2SeqMode::Codon, 0);
    const TypedPairResult fromRna = CompareTypedPair(AsRna(first), AsRna(other), Cmp2SeqMode::Codon, 0);
    ASSERT_FALSE(fromDna.codonLengthError);
    EXPECT_EQ(fromRna.codonLengthError, false);
    EXPECT_EQ(fromRna.view.marks, fromDna.view.marks);
    EXPECT_NE(fromDna.view.marks.find('@'), std::string::npos);  // synonymous codons were told apart
    EXPECT_NE(fromDna.view.marks.find('#'), std::string::npos);
    EXPECT_EQ(fromRna.view.row1, AsRna(fromDna.view.row1));
    EXPECT_EQ(fromRna.logText, fromDna.logText);
}
