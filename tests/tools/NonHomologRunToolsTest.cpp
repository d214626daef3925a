/*
 * Tests IdentifyNonHomologs end to end with the build's own aligner, driven through a fixture that
 * gives each test a fresh program folder, a data folder and a work folder. Each test builds FASTA
 * records from one seeded random reference, runs with the identify and align switches it needs,
 * then checks the report lines, the FASTA outputs, and the statuses, outputs and tallies the
 * reporter saw. SetUp replaces the program folder and TearDown puts the saved one back, so
 * whatever a test does to the tools stays inside its temporary folder. All random records come
 * from one engine per test, so the order of the calls that draw from it fixes every sequence.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/filter/NonHomologRun.h"
#include "model/basics/CancelToken.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "support/ChildPrograms.h"
#include "support/RandomSequences.h"
#include "support/RecordingReporter.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be read is only a failed expectation here, so the caller gets the lines read
// so far, perhaps none; the size assertions that follow stop the test.
std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ForEachFileLine(path, [&](std::string_view line) { lines.emplace_back(line); })) << path;
    return lines;
}

// The program folder links the build's tools; data and work folder lie under names that no shell
// would take as they are.
class NonHomologTools : public ::testing::Test {
protected:
    // The current program folder is saved before it is replaced, so that TearDown can restore it.
    void SetUp() override {
        savedProgramFolder_ = ProgramFolder();
        const std::string program = temp_.file("program folder");
        fs::create_directories(program);
        // Only the tools are linked: the folder itself is temporary, so a test may remove the link
        // without touching the build's tools.
        fs::create_directory_symlink(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools", program + "/tools");
        SetProgramFolder(program);
        // Quotes, "$HOME", ";" and backticks in the data folder's name would break or expand in
        // any command line built from the path without quoting.
        data_ = temp_.file("my data 'x' $HOME; `y`");
        work_ = temp_.file("work folder");
        fs::create_directories(data_);
        fs::create_directories(work_);
        // Drawn first from the fixed seed, so every test starts from the same 300-base reference.
        reference_ = RandomDna(random_, 300);
    }
    // Restored even after a failed test, since gtest calls TearDown whenever SetUp has run.
    void TearDown() override { SetProgramFolder(savedProgramFolder_); }

    // Each record is a header line and one line of residues, both ending in "\n"; a record with no
    // residues leaves an empty line under its header.
    std::string Write(const std::string& name, const std::vector<std::pair<std::string, std::string>>& records) {
        std::string text;
        for (const auto& [recordName, residues] : records) text += ">" + recordName + "\n" + residues + "\n";
        return TempFolder::WriteFile(data_ + "/" + name, text);
    }

    // The options hold one ticked file at index 0, so the reporter's tallies and the report refer
    // to that file alone.
    NonHomologOptions Options(const std::string& input, bool identify, bool align) const {
        NonHomologOptions options;
        options.items = {{0, input}};
        // Split at base 150 with CRLF endings: the run must drop the line breaks itself, since the
        // tests compare rows against the unbroken reference_.
        options.reference =
            reference_.substr(0, 150) + "\r\n" + reference_.substr(150) + "\r\n";  // as the box holds it
        options.identify = identify;
        options.align = align;
        options.workFolder = work_;
        return options;
    }

    // Eight homologs: substitutions, a trimmed start and end, a deletion.
    std::vector<std::pair<std::string, std::string>> Homologs() {
        // The records are named "homolog 1" to "homolog 8", in that order, which the tests rely on
        // when they count report lines.
        std::vector<std::pair<std::string, std::string>> records;
        for (int k = 1; k <= 8; ++k) {
            // The third argument of Mutated runs 4, 5, 6, 3, 4, 5, 6, 3 for k = 1 to 8.
            std::string dna = Mutated(random_, reference_, 3 + static_cast<unsigned>(k % 4));
            // Keeps the 250 bases from position 20, so both ends are trimmed.
            if (k == 3) dna = dna.substr(20, 250);
            // Six bases from position 100 are taken out: the deletion.
            if (k == 5) dna.erase(100, 6);
            records.emplace_back("homolog " + std::to_string(k), dna);
        }
        return records;
    }

    // A fixed seed makes the records, and so the identities in the report, the same on every run.
    std::mt19937 random_{20180301};
    TempFolder temp_;
    std::string savedProgramFolder_, data_, work_, reference_;
};

}  // namespace

// The stranger goes in at index 4 of the eight homologs, so nine records run in one go with
// identify and align both set.
TEST_F(NonHomologTools, APlantedNonHomologIsLeftOutAndTheCutKeepsTheReferenceColumns) {
    auto records = Homologs();
    records.insert(records.begin() + 4, {"stranger", RandomDna(random_, 280)});
    const std::string input = Write("genes of 'mine'.fas", records);
    RecordingReporter reporter;
    const NonHomologResult result = IdentifyNonHomologs(Options(input, true, true), reporter);
    ASSERT_EQ(result.end, NonHomologEnd::Completed);
    EXPECT_EQ(reporter.tallied.failedCount(), 0u) << reporter.logText;

    const std::string base = data_ + "/genes of 'mine'";
    const std::vector<std::string> report = FileLines(base + ".1.homo.log");
    // Eleven lines: the separator, the heading and one line for each of the nine records, in the
    // file's order.
    ASSERT_EQ(report.size(), 11u) << reporter.logText;
    EXPECT_EQ(report[0], std::string(20, '='));
    EXPECT_EQ(report[1], "[Identification of Non-homologs]:");
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::string& line = report[k + 2];
        EXPECT_EQ(line.substr(0, line.find('\t')), records[k].first);
        const bool stranger = records[k].first == "stranger";
        // Each line starts with the record's name and ends, after its last tab, with the verdict.
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), stranger ? "[Bad!]" : "[Good]") << line;
    }

    SequenceSet homologs;
    ASSERT_TRUE(homologs.LoadFasta(base + ".1.homo.fasta"));
    // Eight rows: every homolog and not the stranger.
    ASSERT_EQ(homologs.Count(), 8);
    EXPECT_EQ(homologs.IndexOfName("stranger"), -1);

    SequenceSet alignment, cut;
    ASSERT_TRUE(alignment.LoadFasta(base + ".0.align.fasta"));
    ASSERT_TRUE(cut.LoadFasta(base + ".0.align_cut.fasta"));
    // Nine rows: the eight homologs and the reference row "ref_seq".
    EXPECT_EQ(alignment.Count(), 9);
    ASSERT_EQ(cut.Count(), 9);
    const std::string referenceRow = cut.FindSequenceByName("ref_seq");
    EXPECT_EQ(Ungapped(referenceRow), reference_);  // every reference column is kept ...
    EXPECT_NE(referenceRow.front(), '-');           // ... and nothing outside its span
    EXPECT_NE(referenceRow.back(), '-');
    // Indexes run from 1 to Count inclusive; every row of the cut has as many columns as the
    // reference row.
    for (int i = 1; i <= cut.Count(); ++i) EXPECT_EQ(cut.Residues(i).size(), referenceRow.size()) << cut.Name(i).Text();

    // Of all the files written, only the cut is listed as the run's output.
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{base + ".0.align_cut.fasta"});
    EXPECT_EQ(reporter.statuses.back(), "Info:  Alignment & Cut completed!");
    EXPECT_NE(reporter.logText.find("    SimCutoff = "), std::string::npos);
    // The run's private folder under the work folder is removed once the run is done.
    EXPECT_TRUE(fs::is_empty(work_)) << "the run's private folder is gone";
}

// A result that holds no residue of the file's records is no output: a protein file (no homolog of a
// DNA reference) gives no homolog file, and records of names alone give no cut that holds the
// reference only. What earlier runs wrote stays byte for byte, and each file is counted.
TEST_F(NonHomologTools, AResultWithoutResiduesOfTheFileKeepsTheOlderOutputs) {
    // reason is the text that follows ": No output: " and comes before the input's path in the log
    // line.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> records;
        bool identify;
        const char* reason;
    };
    const Case cases[] = {
        {"a protein file",
         {{"p1", "MKLVWQERTYIPASDFGHKLCVNMKLVWQERTYIPASDFGHKLCVN"}, {"p2", "MKLVWQERTYIPASDFGHK"}},
         true,
         "found no homolog of the reference in"},
        {"names alone, identified", {{"a", ""}, {"b", ""}}, true, "found no residue in"},
        {"names alone, aligned", {{"a", ""}, {"b", ""}}, false, "found no residue in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = Write("gene.fas", c.records);
        const std::string base = data_ + "/gene";
        std::map<std::string, std::string> older;
        // Each suffix gets older bytes of its own, so any file overwritten, or two files swapped,
        // would fail its comparison.
        for (const char* suffix : {".1.homo.fasta", ".1.homo.log", ".0.align.fasta", ".0.align_cut.fasta"})
            older[suffix] = ReadBytes(TempFolder::WriteFile(base + suffix, std::string("older ") + suffix + "\r\n"));
        RecordingReporter reporter;
        // A file that gives nothing still lets the run end as Completed; the tallies below keep it
        // apart from a failure.
        EXPECT_EQ(IdentifyNonHomologs(Options(input, c.identify, true), reporter).end, NonHomologEnd::Completed);
        for (const auto& [suffix, bytes] : older) EXPECT_EQ(ReadBytes(base + suffix), bytes) << suffix;
        EXPECT_TRUE(reporter.outputs.empty());
        EXPECT_NE(reporter.logText.find(": No output: " + std::string(c.reason) + " " + input), std::string::npos)
            << reporter.logText;
        // Counted as gave nothing, not as failed: 1 and 0.
        EXPECT_EQ(reporter.tallied.gaveNothingCount(), 1u);
        EXPECT_EQ(reporter.tallied.failedCount(), 0u);
    }
}

TEST_F(NonHomologTools, IdentityIsThatOfThePairAlignmentAndRecordsAreTakenByPosition) {
    std::string threeChanges = reference_;
    // Three of the 300 bases are changed (A to C, anything else to A), so 297 of 300 match: the
    // 0.99 of the report.
    for (std::size_t at : {40u, 150u, 260u}) threeChanges[at] = threeChanges[at] == 'A' ? 'C' : 'A';
    auto records = Homologs();
    records.insert(records.end(), {{"same", reference_},
                                   {"three changes", threeChanges},
                                   {"middle part", reference_.substr(100, 100)},
                                   {"twin", reference_},
                                   {"twin", RandomDna(random_, 250)},
                                   {"empty", ""},
                                   {"unalignable", "@@@@@@@@"}});
    const std::string input = Write("pairs.fasta", records);
    RecordingReporter reporter;
    ASSERT_EQ(IdentifyNonHomologs(Options(input, true, false), reporter).end, NonHomologEnd::Completed);

    const std::vector<std::string> report = FileLines(data_ + "/pairs.1.homo.log");
    // 8 homologs and 7 more records make 15 lines, after the separator and the heading.
    ASSERT_EQ(report.size(), records.size() + 2) << reporter.logText;
    EXPECT_EQ(report[1], "[Non-homologs]:");
    // Index 10 is the first record after the homologs.
    const std::size_t first = 2 + 8;  // after the eight homologs
    EXPECT_EQ(report[first + 0], "same\t1\t[Good]");
    EXPECT_EQ(report[first + 1], "three changes\t0.99\t[Good]");
    // A 100-base part of the reference still scores 1: identity is counted over the columns of the
    // pair alignment, not over the reference's length.
    EXPECT_EQ(report[first + 2], "middle part\t1\t[Good]");
    // The first "twin" is the reference and is [Good]; the second shares its name but holds random
    // bases and is [Bad!], which only taking records by position can tell apart.
    EXPECT_EQ(report[first + 3], "twin\t1\t[Good]");
    EXPECT_EQ(report[first + 4].substr(report[first + 4].rfind('\t')), "\t[Bad!]");
    // Neither an empty record nor one MUSCLE cannot align counts as identity 0: both are reported.
    EXPECT_EQ(report[first + 5], "empty\tNA\t[Bad!]");
    EXPECT_EQ(report[first + 6], "unalignable\tNA\t[Bad!]");
    EXPECT_NE(reporter.logText.find("empty\t(not measured: the record holds no residue)"), std::string::npos)
        << reporter.logText;
    EXPECT_NE(reporter.logText.find("unalignable\t(not measured: "), std::string::npos);

    // The twin that is a homolog is written with its own residues, not the first twin's.
    SequenceSet homologs;
    ASSERT_TRUE(homologs.LoadFasta(data_ + "/pairs.1.homo.fasta"));
    // 12 = the 8 homologs, "same", "three changes", "middle part" and the first twin.
    ASSERT_EQ(homologs.Count(), 12);
    EXPECT_EQ(homologs.FindSequenceByName("twin"), reference_);
    EXPECT_EQ(homologs.FindSequenceByName("middle part"), reference_.substr(100, 100));
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{data_ + "/pairs.1.homo.fasta"});
    EXPECT_EQ(reporter.statuses.back(), "Info:  Identification of non-homologs completed!");
}

TEST_F(NonHomologTools, ReverseComplementsScoreAsTheirForwardCopiesAndAreCutInTheReferencesDirection) {
    // A 220-base piece of the reference, from base 30, with two changes.
    const std::string forward = Mutated(random_, reference_.substr(30, 220), 2);
    // 30 random bases on each side of the whole reference: 360 bases.
    const std::string flanked = RandomDna(random_, 30) + reference_ + RandomDna(random_, 30);
    auto records = Homologs();
    records.insert(records.end(), {{"forward", forward},
                                   {"reversed", ReverseComplementText(forward)},
                                   {"reversed and longer", ReverseComplementText(flanked)}});
    const std::string input = Write("strands.fas", records);

    RecordingReporter plain;
    ASSERT_EQ(IdentifyNonHomologs(Options(input, true, false), plain).end, NonHomologEnd::Completed);
    const std::vector<std::string> oneStrand = FileLines(data_ + "/strands.1.homo.log");
    EXPECT_EQ(oneStrand[11].substr(oneStrand[11].rfind('\t')), "\t[Bad!]") << oneStrand[11];

    NonHomologOptions options = Options(input, true, true);
    options.considerReverseComplement = true;
    RecordingReporter reporter;
    ASSERT_EQ(IdentifyNonHomologs(options, reporter).end, NonHomologEnd::Completed);
    const std::vector<std::string> report = FileLines(data_ + "/strands.1.homo.log");
    // The text from the first tab holds both the identity and the verdict, so both are compared.
    const auto identity = [](const std::string& line) { return line.substr(line.find('\t')); };
    EXPECT_EQ(identity(report[11]), identity(report[10])) << report[10] << " / " << report[11];
    // The longer record holds the whole reference on its other strand, so it scores 1 even with
    // its flanks.
    EXPECT_EQ(report[12], "reversed and longer\t1\t[Good]");

    SequenceSet homologs;
    ASSERT_TRUE(homologs.LoadFasta(data_ + "/strands.1.homo.fasta"));
    // The reversed record is written in the reference's direction, so with its gaps taken out it
    // reads as the forward copy.
    EXPECT_EQ(Ungapped(homologs.FindSequenceByName("reversed")), forward);
    EXPECT_EQ(Ungapped(homologs.FindSequenceByName("forward")), forward);
    // The longer record was aligned against the reversed reference; its cut part reads forward again.
    EXPECT_EQ(Ungapped(homologs.FindSequenceByName("reversed and longer")), reference_);
}

TEST_F(NonHomologTools, WithoutMuscleNothingRunsInAnyMode) {
    // Removes the link to the build's tools, not the tools, and leaves an empty folder where they
    // were.
    fs::remove(ProgramFolder() + "/tools");
    fs::create_directories(ProgramFolder() + "/tools");
    const std::string input = Write("genes.fas", Homologs());
    // Every mode with at least one of the two switches on.
    for (const auto& [identify, align] : {std::pair{true, true}, {true, false}, {false, true}}) {
        RecordingReporter reporter;
        EXPECT_EQ(IdentifyNonHomologs(Options(input, identify, align), reporter).end, NonHomologEnd::MuscleMissing);
        const std::string missing = MissingAligner(Aligner::Muscle).value_or("runs");
        EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Error: " + missing});
        // The missing aligner is logged once, as a whole line ending in CRLF.
        EXPECT_EQ(Occurrences(reporter.logText, ": Error: " + missing + "\r\n"), 1) << reporter.logText;
        EXPECT_TRUE(reporter.outputs.empty());
    }
    // Only the input is in the data folder: no mode wrote anything.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
    // With nothing ticked nothing is tried, not even the test for MUSCLE.
    RecordingReporter idle;
    EXPECT_EQ(IdentifyNonHomologs(Options(input, false, false), idle).end, NonHomologEnd::Completed);
    EXPECT_TRUE(idle.statuses.empty());
}

TEST_F(NonHomologTools, ACancelledRunKillsMuscleAndLeavesEarlierOutputsAsTheyWere) {
    // Enough long records that MUSCLE is still aligning when the cancel comes.
    std::vector<std::pair<std::string, std::string>> records;
    // 150 records of 3000 bases keep MUSCLE busy long enough to be cancelled while it runs.
    const std::string longReference = RandomDna(random_, 3000);
    for (int k = 0; k < 150; ++k) records.emplace_back("r" + std::to_string(k), Mutated(random_, longReference, 30));
    const std::string input = Write("big.fas", records);
    const std::string base = data_ + "/big";
    // Older outputs that a cancelled run must not replace.
    TempFolder::WriteFile(base + ".0.align.fasta", "old alignment");
    TempFolder::WriteFile(base + ".0.align_cut.fasta", "old cut");

    NonHomologOptions options = Options(input, false, true);
    options.reference = longReference;
    TokenReporter reporter;
    // The cancel comes while MUSCLE is aligning: once the program is there, however long it took to start.
    bool muscleSeen = false;
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls every 5 ms for up to 60 s; if MUSCLE never shows, the cancel still comes and the
        // assertion below fails the test.
        while (!(muscleSeen = ChildProgramRunning("muscle")) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelledAt = std::chrono::steady_clock::now();
        reporter.token.cancel();
    });
    const NonHomologResult result = IdentifyNonHomologs(options, reporter);
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();

    ASSERT_TRUE(muscleSeen) << "MUSCLE never started";
    EXPECT_EQ(result.end, NonHomologEnd::Cancelled);
    // The run must end within a second of the cancel, which it can only do by killing MUSCLE
    // rather than waiting for it.
    EXPECT_LT(ended - cancelledAt, std::chrono::seconds(1));
    EXPECT_EQ(ReadBytes(base + ".0.align.fasta"), "old alignment");
    EXPECT_EQ(ReadBytes(base + ".0.align_cut.fasta"), "old cut");
    // Three entries: the input and the two older outputs.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 3) << "no partial file";
    EXPECT_TRUE(fs::is_empty(work_));
    EXPECT_TRUE(reporter.outputs.empty());
}

// A work folder that takes no file (a full disk) leaves the work of the page undone: each file fails
// with the reason, and its older outputs stay byte for byte instead of being replaced by a
// classification of records that could not be compared (every one "[Bad!]", none kept).
TEST_F(NonHomologTools, AFullWorkFolderFailsTheFileAndKeepsItsOlderOutputs) {
    // A 4096-byte disk; the test is skipped where such a disk cannot be made.
    SmallDisk disk(4096);
    SKIP_WITHOUT_SMALL_DISK(disk);
    const std::string filler = disk.file("filler");
    // The filler is twice the disk's size, so the disk is full before the run begins.
    TempFolder::WriteFile(filler, std::string(8192, 'x'));  // what the disk does not take stays out
    const std::string input = Write("genes.fas", Homologs());
    const std::string base = data_ + "/genes";
    const std::map<std::string, std::string> older = {{base + ".1.homo.fasta", ">older\r\nACGT\r\n"},
                                                      {base + ".1.homo.log", "older report\r\n"},
                                                      {base + ".0.align.fasta", ">older\r\nAC-GT\r\n"},
                                                      {base + ".0.align_cut.fasta", ">older\r\nACGT\r\n"}};
    for (const auto& [path, bytes] : older) TempFolder::WriteFile(path, bytes);
    // Each mode runs against the same older outputs, so a mode that replaced one would also fail
    // the modes after it.
    for (const auto& [identify, align] : {std::pair{true, false}, {true, true}, {false, true}}) {
        SCOPED_TRACE(std::to_string(identify) + std::to_string(align));
        NonHomologOptions options = Options(input, identify, align);
        options.workFolder = disk.path();
        RecordingReporter reporter;
        // The end is discarded: the tally, the log and the files are what this test checks.
        static_cast<void>(IdentifyNonHomologs(options, reporter));
        EXPECT_EQ(reporter.tallied.failedCount(), 1u) << reporter.logText;
        // No record was classified: an unusable work folder must not turn into a list of [Bad!]
        // lines.
        EXPECT_EQ(reporter.logText.find("[Bad!]"), std::string::npos) << reporter.logText;
        EXPECT_TRUE(reporter.outputs.empty());
        for (const auto& [path, bytes] : older) EXPECT_EQ(ReadBytes(path), bytes) << path;
    }
}
