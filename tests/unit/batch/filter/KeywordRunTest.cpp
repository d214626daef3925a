/*
 * Tests ClassifyByKeywords. It takes batch items, the text of a keyword list and a combined flag.
 * For each input and keyword it writes "<stem>.class.<keyword>.fasta" beside the input, holding
 * the records whose header contains the keyword regardless of case. In combined mode it writes a
 * single "<stem>.class.combined.fasta" instead. The cases cover output names and order, progress
 * steps, statuses, path characters in keywords, an empty keyword line, an empty list, read and
 * write failures, and a cancel.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/filter/KeywordRun.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "unit/batch/filter/FilterTestSupport.h"

namespace fs = std::filesystem;

namespace {
// "homo" appears in three letter cases across the two texts, and "homo combined" matches two
// keywords at once.
const std::string kOne = ">Homo sapiens A\nAC\n>mus musculus\nGG\n>homo combined\nTT\n";
const std::string kTwo = ">x combined\nCC\n>HOMO y\nAA\n";

// Members initialise in declaration order, so folder exists before the two writes that use it.
struct Batch {
    TempFolder folder;
    std::string one = folder.write("one.fasta", kOne);
    std::string two = folder.write("two.fas", kTwo);
    BatchItems items = {{0, one}, {2, two}};
};
}  // namespace

// A keyword in no header of a file gets no file there: nothing empty is written or listed.
TEST(KeywordRun, OneFilePerKeywordListedAsItIsWritten) {
    Batch batch;
    RecordingReporter reporter;
    // The keyword " >homo " loses its blanks and its '>', as the name one.class.homo.fasta shows.
    ClassifyByKeywords({batch.items, " >homo \r\nmus\r\ncombined\r\n", false}, reporter);
    const auto out = [&](const std::string& name) { return batch.folder.file(name); };
    // Nothing is tallied, so a keyword absent from a file counts neither as a failure nor as an
    // empty result.
    EXPECT_TRUE(reporter.tallied.empty());
    EXPECT_EQ(reporter.outputs, (std::vector<std::string>{out("one.class.homo.fasta"), out("one.class.mus.fasta"),
                                                          out("one.class.combined.fasta"), out("two.class.homo.fasta"),
                                                          out("two.class.combined.fasta")}));
    EXPECT_EQ(ReadBytes(out("one.class.homo.fasta")), ">Homo sapiens A\r\nAC\r\n>homo combined\r\nTT\r\n");
    EXPECT_FALSE(fs::exists(out("two.class.mus.fasta")));
    EXPECT_EQ(ReadBytes(out("two.class.combined.fasta")), ">x combined\r\nCC\r\n");
    // Progress runs over every keyword of every file, up to the end.
    std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{0, 6}};
    // Three keywords for each of two files gives 6 steps. After every third step, the end of a
    // file, that step repeats: {0,6}, {1,6}, {2,6}, {3,6}, {3,6}, {4,6}, {5,6}, {6,6}, {6,6}.
    for (std::int64_t done = 1; done <= 6; ++done) {
        expected.emplace_back(done, 6);
        if (done % 3 == 0) expected.emplace_back(done, 6);
    }
    EXPECT_EQ(reporter.progressSteps, expected);
    EXPECT_EQ(WithoutTimes(reporter.logText), "T: one.fasta\r\nT: two.fas\r\n");
    EXPECT_EQ(reporter.statuses.front(), "Info:        Start Classification ...");
    EXPECT_EQ(reporter.statuses.back(), "Info: Filtrations based on keywords completed!");
    EXPECT_NE(std::find(reporter.statuses.begin(), reporter.statuses.end(),
                        "Info: Classification done for " + batch.one + " homo"),
              reporter.statuses.end());
    // The count in the status runs per keyword: "homo combined" is the second match of "homo" in
    // one.fasta.
    EXPECT_NE(std::find(reporter.statuses.begin(), reporter.statuses.end(), "Info: Matched (2) >homo combined"),
              reporter.statuses.end());
}

TEST(KeywordRun, CombinedModeMakesOneFileEvenForTheKeywordCombined) {
    Batch batch;
    RecordingReporter reporter;
    ClassifyByKeywords({batch.items, "combined\r\nhomo\r\n", true}, reporter);
    const std::string one = batch.folder.file("one.class.combined.fasta");
    const std::string two = batch.folder.file("two.class.combined.fasta");
    EXPECT_EQ(reporter.outputs, (std::vector<std::string>{one, two}));
    // Keyword after keyword, a record that holds both comes twice.
    EXPECT_EQ(ReadBytes(one), ">homo combined\r\nTT\r\n>Homo sapiens A\r\nAC\r\n>homo combined\r\nTT\r\n");
    EXPECT_EQ(ReadBytes(two), ">x combined\r\nCC\r\n>HOMO y\r\nAA\r\n");
    // Combined mode writes no per-keyword file beside the single combined one.
    EXPECT_EQ(FolderNames(batch.folder.path()), (std::vector<std::string>{"one.class.combined.fasta", "one.fasta",
                                                                          "two.class.combined.fasta", "two.fas"}));
}

TEST(KeywordRun, KeywordsNeverLeadOutOfTheInputsFolder) {
    TempFolder outer;
    const std::string input = outer.write("in/genes.fa", ">a/b x\nAC\n>up ../x\nGG\n>back \\\\ y\nTT\n");
    RecordingReporter reporter;
    // Both '\' and '/' become '_', while ".." stays: "a/b" gives "a_b", "../x" gives ".._x", and
    // "\" and "/" both give "_", so five keywords make four files.
    ClassifyByKeywords({{{0, input}}, "a/b\r\n../x\r\n\\\r\n..\r\n/\r\n", false}, reporter);
    // Every output stays inside "in"; nothing is created in the outer folder.
    EXPECT_EQ(FolderNames(outer.path()), std::vector<std::string>{"in"});
    EXPECT_EQ(FolderNames(outer.file("in")),
              (std::vector<std::string>{"genes.class....fasta", "genes.class..._x.fasta", "genes.class._.fasta",
                                        "genes.class.a_b.fasta", "genes.fa"}));
    EXPECT_EQ(ReadBytes(outer.file("in/genes.class.a_b.fasta")), ">a/b x\r\nAC\r\n");
}

TEST(KeywordRun, AnEmptyLineIsAKeywordThatTakesEveryRecordAndNoListDoesNothing) {
    Batch batch;
    RecordingReporter reporter;
    // The empty second line is itself a keyword and matches every header, giving the file name
    // "one.class..fasta".
    ClassifyByKeywords({{batch.items[0]}, "mus\r\n\r\n", false}, reporter);
    EXPECT_EQ(ReadBytes(batch.folder.file("one.class..fasta")),
              ">Homo sapiens A\r\nAC\r\n>mus musculus\r\nGG\r\n>homo combined\r\nTT\r\n");

    RecordingReporter none;
    // An empty list stops before any file: no item, output or progress, only the warning status.
    const KeywordRunResult result = ClassifyByKeywords({batch.items, "", false}, none);
    EXPECT_TRUE(result.noKeyword);
    EXPECT_EQ(none.statuses, std::vector<std::string>{"Info:    Warning! No keyword provided!"});
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.outputs.empty());
}

TEST(KeywordRun, FailuresAreReportedAndNothingHalfWrittenStays) {
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined" : "individual");
        TempFolder folder;
        const std::string missing = folder.file("missing.fa");
        const std::string locked = folder.write("locked/genes.fa", kOne);
        const std::string good = folder.write("good.fa", kTwo);
        // The folder becomes read and execute only, so genes.fa can still be read but no output
        // can be created beside it.
        fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        RecordingReporter reporter;
        {
            ScopedNoFileOverride asAnyUser;
            ClassifyByKeywords({{{0, missing}, {1, locked}, {2, good}}, "homo\r\nx\r\n", combined}, reporter);
        }
        fs::permissions(folder.file("locked"), fs::perms::owner_all);
        EXPECT_EQ(reporter.tallied.failedCount(), 2u);
        // A failed write leaves no partial file in the locked folder, in either mode.
        EXPECT_EQ(FolderNames(folder.file("locked")), std::vector<std::string>{"genes.fa"});
        const std::string log = WithoutTimes(reporter.logText);
        EXPECT_NE(log.find("T: Error: cannot read " + missing), std::string::npos) << log;
        EXPECT_NE(log.find("T: Error: cannot write " + folder.file("locked/genes.class.")), std::string::npos) << log;
        if (combined)
            EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.class.combined.fasta")});
        else
            EXPECT_EQ(reporter.outputs, (std::vector<std::string>{folder.file("good.class.homo.fasta"),
                                                                  folder.file("good.class.x.fasta")}));
        // Progress still reaches 3 files times 2 keywords, including the files that failed.
        EXPECT_EQ(reporter.progressSteps.back(), (std::pair<std::int64_t, std::int64_t>{6, 6}));
    }
}

TEST(KeywordRun, CancelLeavesNoPartWrittenFile) {
    for (const bool combined : {false, true}) {
        TempFolder folder;
        std::string big;
        for (int i = 0; i < 20000; ++i) big += ">r" + std::to_string(i) + " homo\n" + std::string(60, 'A') + "\n";
        const std::string input = folder.write("big.fa", big);
        RecordingReporter reporter;
        // The reporter asks to cancel after its third check, before any output of the
        // 20,000-record file is done.
        reporter.cancelAfterChecks = 3;
        ClassifyByKeywords({{{0, input}}, "homo\r\nr1\r\n", combined}, reporter);
        EXPECT_TRUE(reporter.outputs.empty());
        // Neither mode leaves a partial or temporary file beside the input after the cancel.
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"big.fa"}) << combined;
    }
}
