/*
 * Tests ExtractCodonPositions, which writes one FASTA per ticked codon position for each input at
 * the path CodonOutputPath gives. It reports per-input items, log lines and statuses to a
 * RecordingReporter. The cases check how letters are split, that unticked positions get no file,
 * and that failed or cancelled inputs leave old outputs untouched and no stray files behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/filter/CodonRun.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "unit/batch/filter/FilterTestSupport.h"

namespace fs = std::filesystem;

TEST(CodonRun, EachTickedPositionGoesToItsOwnFileUnlisted) {
    TempFolder folder;
    // Ten letters give three whole codons; the tenth letter goes.
    const std::string genes = folder.write("genes.fasta", "x\n>s1 long name\nABCDEF\nGHIJ\n> s2\nA-CTT\n>s3\n\n");
    const std::string other = folder.write("other.fa", ">t\nAAACCCGGG\n");
    RecordingReporter reporter;
    // Positions 1 and 3 are ticked. The "x" line before the first '>' never reaches the output,
    // s2's "A-CTT" holds one whole codon, and s3 stays an empty record.
    ExtractCodonPositions({{{1, genes}, {4, other}}, {true, false, true}}, reporter);
    EXPECT_EQ(reporter.tallied.failedCount(), 0u);
    // ABC DEF GHI split by position gives ADG for the first letters and CFI for the third.
    EXPECT_EQ(ReadBytes(folder.file("genes.codon1.fasta")), ">s1 long name\r\nADG\r\n> s2\r\nA\r\n>s3\r\n\r\n");
    EXPECT_EQ(ReadBytes(folder.file("genes.codon3.fasta")), ">s1 long name\r\nCFI\r\n> s2\r\nC\r\n>s3\r\n\r\n");
    EXPECT_EQ(ReadBytes(folder.file("other.codon1.fasta")), ">t\r\nACG\r\n");
    EXPECT_FALSE(fs::exists(folder.file("genes.codon2.fasta")));
    // Outputs stay unlisted, while items collects the ids 1 and 4 in input order.
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_EQ(reporter.items, (std::vector<int>{1, 4}));
    EXPECT_EQ(WithoutTimes(reporter.logText), "T: " + genes + "\r\nT: " + other + "\r\n");
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"Info: Parsing file: " + genes, "Info: Parsing file: " + other,
                                        "Info: Extraction Complete!"}));
    // Only the last extension is replaced, so "a.b.fas" becomes "a.b.codon2.fasta".
    EXPECT_EQ(CodonOutputPath("/d/a.b.fas", 2), "/d/a.b.codon2.fasta");
}

TEST(CodonRun, UnreadableInputsKeepTheirOldOutputsAndUnwritableOnesAreReported) {
    TempFolder folder;
    const std::string missing = folder.file("missing.fasta");
    folder.write("missing.codon1.fasta", "old\r\n");
    const std::string locked = folder.write("locked/genes.fa", ">a\nAAACCC\n");
    const std::string good = folder.write("good.fa", ">a\nAAACCC\n");
    // The folder stays readable but not writable, so the input is read but every output write
    // fails. With no ticks given, all three positions are tried, as the three write errors and
    // good.codon2 show.
    fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    RecordingReporter reporter;
    {
        ScopedNoFileOverride asAnyUser;
        ExtractCodonPositions({{{0, missing}, {1, locked}, {2, good}}}, reporter);
    }
    fs::permissions(folder.file("locked"), fs::perms::owner_all);
    // Two inputs fail, the missing one and the locked one, even though the locked input logs three
    // write errors.
    EXPECT_EQ(reporter.tallied.failedCount(), 2u);
    EXPECT_EQ(ReadBytes(folder.file("missing.codon1.fasta")), "old\r\n");
    EXPECT_EQ(ReadBytes(folder.file("good.codon2.fasta")), ">a\r\nAC\r\n");
    const std::string log = WithoutTimes(reporter.logText);
    EXPECT_NE(log.find("T: Error: cannot read " + missing), std::string::npos) << log;
    for (int position = 1; position <= 3; ++position)
        EXPECT_NE(log.find("T: Error: cannot write " + CodonOutputPath(locked, position)), std::string::npos) << log;
    // Failed writes leave nothing behind beside the input.
    EXPECT_EQ(FolderNames(folder.file("locked")), std::vector<std::string>{"genes.fa"});
}

TEST(CodonRun, CancelLeavesTheOldOutputs) {
    TempFolder folder;
    std::string big;
    for (int i = 0; i < 2000; ++i) big += ">r" + std::to_string(i) + "\nAAACCCGGG\n";
    const std::string input = folder.write("big.fa", big);
    folder.write("big.codon2.fasta", "old\r\n");
    RecordingReporter reporter;
    // With 2000 records, cancelling after 100 checks stops mid-file. The old output keeps its
    // bytes and the folder holds no other file.
    reporter.cancelAfterChecks = 100;
    ExtractCodonPositions({{{0, input}}}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("big.codon2.fasta")), "old\r\n");
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"big.codon2.fasta", "big.fa"}));
}
