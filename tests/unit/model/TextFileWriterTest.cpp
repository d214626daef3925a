/*
 * Tests TextFileWriter in its WholeOrNothing mode. The target keeps its old bytes until Close
 * succeeds, and Discard or destruction without Close leave it untouched. A target that cannot be
 * created or replaced makes Ok or Close answer false. Each test ends by listing the folder, to
 * check that only the expected names remain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "model/TextFileWriter.h"
#include "support/TempFolder.h"

namespace {

// Names in the folder, to see that no temporary file stays behind.
std::set<std::string> entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
    return names;
}

}  // namespace

TEST(TextFileWriter, WholeOrNothingReplacesTheFileOnlyOnClose) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.WriteLine("new");
    out.Write(std::string(3 << 20, 'A'));  // past the buffer: part of the text is in the file already
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(out.Close());
    // WriteLine ends its line with CR LF, which is why "new\r\n" comes before the 3 MiB of A.
    EXPECT_EQ(ReadBytes(path), "new\r\n" + std::string(3 << 20, 'A'));
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

TEST(TextFileWriter, WholeOrNothingNotClosedLeavesTheOldFile) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    {
        TextFileWriter discarded(path, TextFileWriter::Target::WholeOrNothing);
        discarded.Write(std::string(3 << 20, 'A'));
        discarded.Discard();
        // After Discard, Close has nothing to put in place, so it answers false.
        EXPECT_FALSE(discarded.Close());
    }
    { TextFileWriter abandoned(path, TextFileWriter::Target::WholeOrNothing); abandoned.Write("partial"); }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

TEST(TextFileWriter, WholeOrNothingReportsAnOutputThatCannotBePlaced) {
    TempFolder temp;
    std::filesystem::create_directory(temp.file("taken.fasta"));  // a folder under the name
    TextFileWriter blocked(temp.file("taken.fasta"), TextFileWriter::Target::WholeOrNothing);
    blocked.WriteLine("x");
    EXPECT_FALSE(blocked.Close());
    // The folder that holds the target name survives the failed Close unchanged.
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("taken.fasta")));

    TextFileWriter nowhere(temp.file("missing/out.fasta"), TextFileWriter::Target::WholeOrNothing);
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_FALSE(nowhere.Close());
    EXPECT_EQ(entries(temp), std::set<std::string>{"taken.fasta"});
}
