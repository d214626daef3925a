#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "model/files/BatchOutputPath.h"
#include "model/runs/RunTally.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

// A folder dropped as a new user drops it: gene files, a protein file ticked by mistake, and the
// translations of an earlier run dropped again. The runs that look codons up (DNA2AA, GetORF) work
// on the protein and the earlier outputs as on any file, but what comes of them is no gene's: each
// such file is named in a warning for its records, and counts in the ending as one that did not
// fully work; the gene files count as worked.

namespace {

// A gene of 111 codons: its translation is long enough to hold an "ORF" of the default 90 letters.
std::string GeneFile() {
    const std::string codons = "GCTAAAGGCGAACTGTTTACCGGCGTGGTGCCGATTGATCATAAATGGAGCCAG";
    std::string residues = "ATG";
    while (residues.size() < 330) residues += codons;
    residues.resize(330);
    return ">gene01 cds\r\n" + residues + "TAA\r\n";
}

// Five protein records of 151 letters, as a protein file of the report.
std::string ProteinFile() {
    const std::string letters =
        "MSKGEELFTGVVPILVELDGDVNGHKFSVSGEGEGDATYGKLTLKFICTTGKLPVPWPTLVTTLTYGVQCFSRYPDHMKQHDFFKSAMPEG";
    std::string text;
    for (int r = 1; r <= 5; ++r) {
        std::string residues;
        while (residues.size() < 151) residues += letters;
        residues.resize(151);
        text += ">prot" + std::to_string(r) + "\n" + residues + "\n";
    }
    return text;
}

}  // namespace

TEST(NotNucleotideFiles, ProteinsAndEarlierOutputsCountAsNotFullyWorkedWithAWarning) {
    struct Case {
        const char* run;
        std::function<void(const BatchItems&, RunReporter&)> go;
        const char* suffix;
    };
    const Case cases[] = {
        {"DNA2AA",
         [](const BatchItems& items, RunReporter& r) {
             TranslateFiles({items, 0}, r);
         },
         ".aa.fasta"},
        {"GetORF, the longest ORF",
         [](const BatchItems& items, RunReporter& r) {
             FindOrfsInFiles({items, 0, 90, OrfKind::Longest}, r);
         },
         ".orf.fasta"},
        {"GetORF, every ORF",
         [](const BatchItems& items, RunReporter& r) {
             FindOrfsInFiles({items, 0, 90, OrfKind::All}, r);
         },
         ".orf.fasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TempFolder folder;
        const std::string gene = folder.write("gene01.fas", GeneFile());
        const std::string protein = folder.write("proteins.fas", ProteinFile());
        // The first drop's translation of the gene, dropped again with the folder.
        RecordingReporter first;
        TranslateFiles({{{0, gene}}, 0}, first);
        const std::string earlier = folder.file("gene01.aa.fasta");
        ASSERT_EQ(first.outputs, std::vector<std::string>{earlier});

        RecordingReporter reporter;
        c.go({{0, gene}, {1, protein}, {2, earlier}}, reporter);
        // The ending: two of three files did not fully work, and the log names them.
        EXPECT_EQ(reporter.tallied.files(),
                  (std::vector{std::make_pair(protein, FileEnd::Partly), std::make_pair(earlier, FileEnd::Partly)}))
            << reporter.logText;
        EXPECT_EQ(ShortfallSentence(reporter.tallied, 3), "2 of 3 files did not fully work: see the log.");
        // The warning names each record of the protein file, and the record of the earlier output.
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(Occurrences(reporter.logText, ": Warning: most letters of prot" + std::to_string(r) + " in " +
                                                        protein + " are not nucleotides (A, C, G, T, U, N)\r\n"),
                      1)
                << reporter.logText;
        EXPECT_EQ(Occurrences(reporter.logText, ": Warning: most letters of gene01 cds in " + earlier), 1)
            << reporter.logText;
        EXPECT_EQ(Occurrences(reporter.logText, "Warning"), 6) << reporter.logText;  // none for the gene
        // The outputs are written all the same: what a user makes of them is the user's.
        EXPECT_EQ(reporter.outputs.size(), 3u);
        EXPECT_EQ(reporter.outputs.front(), BatchOutputPath(gene, c.suffix));
    }
}
