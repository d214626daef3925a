#include <gtest/gtest.h>

#include <filesystem>

#include "batch/sort/SortRun.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
const std::string kThree = ">b long\nAAAAA\n>a\nCC\n>C\nGGGG\n";
}

TEST(SortRun, EachMethodWritesItsOwnFileBesideTheInputAndListsIt) {
    struct Case {
        int method;
        std::string idList;
        std::string suffix;
        std::string label;
        std::string written;
    };
    const Case cases[] = {
        {1, "", ".sort.1.fasta", "1", ">a\r\nCC\r\n>b long\r\nAAAAA\r\n>C\r\nGGGG\r\n"},
        {2, "", ".sort.2.1.fasta", "2.1", ">b long\r\nAAAAA\r\n>C\r\nGGGG\r\n>a\r\nCC\r\n"},
        {3, "", ".sort.2.2.fasta", "2.2", ">a\r\nCC\r\n>C\r\nGGGG\r\n>b long\r\nAAAAA\r\n"},
        // The list's order; "=>" renames; an unknown name is left out.
        {4, "c=>third\r\nnothing\r\nb\r\n", ".sort.3.fasta", "3", ">third\r\nGGGG\r\n>b\r\nAAAAA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix + " list " + c.idList);
        TempFolder folder;
        const std::string input = folder.write("genes.fas", kThree);
        RecordingReporter reporter;
        SortFiles({{{2, input}}, c.method, c.idList}, reporter);
        const std::string output = folder.file("genes" + c.suffix);
        EXPECT_TRUE(reporter.tallied.empty());
        EXPECT_EQ(ReadBytes(output), c.written);
        EXPECT_EQ(reporter.items, std::vector<int>{2});
        EXPECT_EQ(reporter.outputs, std::vector<std::string>{output});
        EXPECT_EQ(reporter.statuses,
                  (std::vector<std::string>{"Info:        Start Sorting!",
                                            "Info: Sort done (method = " + c.label + ") for " + input,
                                            "Info:        Sort successfully!"}));
    }
}

// An ID list that names no record of a file, or no list at all, sorts nothing: no empty file is
// written or listed, an older sort stays, and the file counts as one that gave nothing.
TEST(SortRun, AListMatchingNoRecordWritesNothing) {
    for (const std::string list : {"", "nothing\r\n\r\n"}) {
        TempFolder folder;
        const std::string input = folder.write("genes.fas", kThree);
        const std::string older = folder.write("genes.sort.3.fasta", ">old\r\nA\r\n");
        RecordingReporter reporter;
        SortFiles({{{0, input}}, 4, list}, reporter);
        EXPECT_EQ(ReadBytes(older), ">old\r\nA\r\n");
        EXPECT_TRUE(reporter.outputs.empty());
        EXPECT_EQ(reporter.tallied.gaveNothingCount(), 1u);
        EXPECT_NE(reporter.logText.find(": No output: none of the listed IDs is in " + input + "\r\n"),
                  std::string::npos)
            << reporter.logText;
    }
}

TEST(SortRun, UnreadableFilesAndUnwritableOutputsAreLoggedAndSkipped) {
    TempFolder folder;
    const std::string first = folder.write("one.fasta", kThree);
    const std::string missing = folder.file("missing.fasta");
    const std::string blocked = folder.write("blocked.fa", ">x\nA\n");
    // An output path taken by a folder cannot be written.
    std::filesystem::create_directory(folder.file("blocked.sort.1.fasta"));
    const std::string last = folder.write("last.fa", ">z\nT\n>y\nG\n");
    RecordingReporter reporter;
    SortFiles({{{0, first}, {1, missing}, {2, blocked}, {3, last}}, 1, ""}, reporter);

    EXPECT_EQ(reporter.tallied.failedCount(), 2u);
    // The unreadable file did not overwrite the output of the file before it with nothing.
    EXPECT_EQ(ReadBytes(folder.file("one.sort.1.fasta")), ">a\r\nCC\r\n>b long\r\nAAAAA\r\n>C\r\nGGGG\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.sort.1.fasta")));
    EXPECT_EQ(ReadBytes(folder.file("last.sort.1.fasta")), ">y\r\nG\r\n>z\r\nT\r\n");
    EXPECT_EQ(reporter.outputs,
              (std::vector<std::string>{folder.file("one.sort.1.fasta"), folder.file("last.sort.1.fasta")}));
    EXPECT_NE(reporter.logText.find("Error: cannot read " + missing), std::string::npos) << reporter.logText;
    EXPECT_NE(reporter.logText.find("Error! Can not write file " + folder.file("blocked.sort.1.fasta")),
              std::string::npos)
        << reporter.logText;
    EXPECT_EQ(reporter.statuses.back(), "Info:        Sort successfully!");  // the window's ending adds the count
    // No temporary file is left beside the outputs.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 6);
}

TEST(SortRun, CancelStopsBeforeTheNextFile) {
    TempFolder folder;
    const std::string one = folder.write("one.fa", kThree);
    const std::string two = folder.write("two.fa", kThree);
    RecordingReporter reporter;
    reporter.cancelAfterChecks = 1;
    SortFiles({{{0, one}, {1, two}}, 2, ""}, reporter);
    EXPECT_TRUE(std::filesystem::exists(folder.file("one.sort.2.1.fasta")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("two.sort.2.1.fasta")));
    EXPECT_NE(reporter.statuses.back(), "Info:        Sort successfully!");
}

TEST(SortRun, RenameWithPrefixWritesSerialNamesAndTheirTableUnlisted) {
    TempFolder folder;
    const std::string input = folder.write("genes.fas", kThree);
    const std::string missing = folder.file("gone.fas");
    RecordingReporter reporter;
    RenameWithPrefix({{0, missing}, {1, input}}, " Gene ", reporter);
    EXPECT_EQ(reporter.tallied.failedCount(), 1u);
    EXPECT_EQ(ReadBytes(folder.file("genes.fmt.fasta")), ">Gene_1\r\nAAAAA\r\n>Gene_2\r\nCC\r\n>Gene_3\r\nGGGG\r\n");
    EXPECT_EQ(ReadBytes(folder.file("genes.fmt.map")), "Gene_1\tb long\r\nGene_2\ta\r\nGene_3\tC\r\n");
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_NE(reporter.logText.find("Error: cannot read " + missing), std::string::npos);
    EXPECT_EQ(reporter.statuses.back(), "Info: Rename completed for all files!");
}

// The renaming reads its file record by record and heeds a cancel between records: the file's two
// outputs then stay as they were.
TEST(SortRun, RenameWithPrefixCancelledInsideAFileLeavesBothOutputs) {
    TempFolder folder;
    const std::string input = folder.write("genes.fas", kThree);
    folder.write("genes.fmt.fasta", "old fasta");
    folder.write("genes.fmt.map", "old map");
    RecordingReporter reporter;
    reporter.cancelAfterChecks = 1;  // the check before the file passes; the one before its second record cancels
    RenameWithPrefix({{0, input}}, "Gene", reporter);
    EXPECT_EQ(ReadBytes(folder.file("genes.fmt.fasta")), "old fasta");
    EXPECT_EQ(ReadBytes(folder.file("genes.fmt.map")), "old map");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);  // no part file left
    EXPECT_NE(reporter.statuses.back(), "Info: Rename completed for all files!");
}

TEST(SortRun, SplitPreviewAdjustsTheFieldCountToTheNames) {
    struct Case {
        std::string names;
        std::string delimiter;
        int fieldCount;
        int expectedCount;
        std::string newName;
    };
    const Case cases[] = {
        {"Homo_sapiens_cytb\r\nMus_musculus_cytb\r\n", "_", 2, 2, "Homo_sapiens"},
        // No name has three fields: one less, on the last name.
        {"Homo_sapiens\r\nMus_musculus\r\n", "_", 3, 2, "Mus_musculus"},
        // The first name with enough fields is used.
        {"short\r\nPan_troglodytes_x\r\n", "_", 3, 3, "Pan_troglodytes_x"},
        // Spun below 1: back to 1.
        {"a_b\r\n", "_", 0, 1, "a"},
        {"a_b\r\n", "_", -3, 1, "a"},
        // No names: nothing previewed, the count stays.
        {"", "_", 4, 4, ""},
        {"", "_", 0, 1, ""},
        // No delimiter: the name stays whole.
        {"a_b\r\n", "", 2, 1, "a_b"},
        // A delimiter of several characters.
        {"x::y::z", "::", 2, 2, "x::y"},
        // A trailing delimiter leaves no empty last field.
        {"a_b_\r\n", "_", 3, 2, "a_b"},
        {"x::y::\r\n", "::", 3, 2, "x::y"},
        // Only the piece after the trailing delimiter goes: an empty field inside stays.
        {"a__\r\n", "_", 3, 2, "a_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names + " N=" + std::to_string(c.fieldCount));
        const SplitPreview preview = PreviewSplitIds(c.names, c.delimiter, c.fieldCount);
        EXPECT_EQ(preview.fieldCount, c.expectedCount);
        EXPECT_EQ(preview.newName, c.newName);
    }
}

TEST(SortRun, ClassifyIdsBuildsRenamingLinesForEveryName) {
    EXPECT_EQ(ClassifyIdsBySplit("Homo_sapiens_cytb\r\nshort\r\n\r\nMus_musculus\n", "_", 2),
              "Homo_sapiens_cytb=>Homo_sapiens\r\nshort=>short\r\n=>\r\nMus_musculus=>Mus_musculus\r\n");
    EXPECT_EQ(ClassifyIdsBySplit("a_b", "", 1), "a_b=>a_b\r\n");
    // A name ending in the delimiter has no empty last field to keep.
    EXPECT_EQ(ClassifyIdsBySplit("a_b_\r\nc_\r\n_\r\n", "_", 3), "a_b_=>a_b\r\nc_=>c\r\n_=>\r\n");
}
