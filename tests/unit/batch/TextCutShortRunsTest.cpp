#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/runs/RunTally.h"
#include "support/BatchRuns.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {
// Two records longer than the block that judges binary data, so that a NUL after them is no reason to
// refuse the file.
const std::string kLongPair = ">a x\n" + std::string(4500, 'A') + "\n>b y\n" + std::string(4500, 'C') + "\n";

// The runs that read their files by the FASTA reader's rule, where a NUL or 0x1A byte ends the text.
const std::set<std::string> kReaderRuns{"Dna2Aa",     "GetOrf",   "Cmp2Seq",     "Identity", "Trimming", "Codon",
                                        "BadAligned", "TooShort", "Concatenate", "Sort",     "Prefix",   "Aa2Dna"};
}  // namespace

// A NUL or 0x1A byte inside a file ends its text by the reader's rule, and a file whose lines end with
// CR alone reads as one line: each run still does what the rule gives, but its log warns, naming the
// file and where the reading stopped, and its ending counts the file as one that did not fully work,
// instead of a plain "completed".
TEST(TextCutShortRuns, TheLogSaysWhereTheTextEndedAndTheEndingCountsTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string warning;  // what the log's warning says, after the time stamp
    };
    const std::string lost = ">c z\nATGAAACCCTGA\n";
    const Case cases[] = {
        {"a NUL after the first block", kLongPair + '\0' + lost,
         "Warning: a NUL byte at offset " + std::to_string(kLongPair.size()) + " ends the text of "},
        {"a 0x1A between records", ">a x\nATGAAATTTGGGTGA\n\x1A" + lost,
         "Warning: a 0x1A byte at offset 21 ends the text of "},
        {"CR-only line ends", ">a x\rATGAAATTTGGGTGA\r>b y\rATGAAGTTTGGCTGA\r", "Warning: the lines of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string cut = folder.write("cut.fas", c.bytes);
        const std::string protein = folder.write("cut.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
        for (const BatchRun& run : BatchRuns({{0, cut}}, folder.path(), {{0, protein, cut}})) {
            if (!kReaderRuns.contains(run.run)) continue;
            SCOPED_TRACE(run.run);
            RecordingReporter reporter;
            run.go(reporter);
            EXPECT_EQ(Occurrences(reporter.logText, c.warning + cut), 1) << reporter.logText;
            ASSERT_EQ(reporter.tallied.files().size(), 1u) << reporter.logText;
            EXPECT_EQ(reporter.tallied.files()[0].first, cut);
        }
    }
}

// The reader's rule stands: what precedes the byte is the file's text, the rest is not read, and the
// output holds what the rule gives. A DOS end-of-file mark at the very end cuts nothing: no warning.
TEST(TextCutShortRuns, OutputsKeepTheRuleAndAnEndMarkAtTheEndIsNoWarning) {
    TempFolder folder;
    const std::string cut = folder.write("cut.fas", ">a x\nATGAAATTTGGGTGA\n\x1A>c z\nATGAAACCCTGA\n");
    const std::string marked = folder.write("marked.fas", ">a x\nATGAAATTTGGGTGA\n\x1A");
    RecordingReporter reporter;
    TranslateFiles({{{0, cut}, {1, marked}}, 0}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("cut.aa.fasta")), ">a x\r\nMKFG*\r\n");
    EXPECT_EQ(ReadBytes(folder.file("marked.aa.fasta")), ">a x\r\nMKFG*\r\n");
    EXPECT_NE(reporter.logText.find("its last 19 bytes are not read"), std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.logText.find(marked + ":"), std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.tallied.files(), (std::vector<std::pair<std::string, FileEnd>>{{cut, FileEnd::Partly}}));
    EXPECT_EQ(ShortfallSentence(reporter.tallied, 2), "1 of 2 files did not fully work: see the log.");
}
