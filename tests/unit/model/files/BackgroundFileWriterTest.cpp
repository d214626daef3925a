#include <gtest/gtest.h>

#include <filesystem>

#include "model/files/BackgroundFileWriter.h"
#include "support/TempFolder.h"

TEST(BackgroundFileWriter, WritesChunksInOrderAndReturnsBuffersEmpty) {
    TempFolder temp;
    std::string expected;
    {
        BackgroundFileWriter out(temp.file("out.txt"));
        std::string chunk;
        for (int i = 0; i < 40; ++i) {
            // Sizes around the writer's own megabyte buffer, to go both through it and past it.
            chunk.assign(static_cast<std::size_t>((i * 104729) % (5 << 18)), static_cast<char>('a' + i % 26));
            expected += chunk;
            out.Write(chunk);
            ASSERT_TRUE(chunk.empty());
        }
        EXPECT_TRUE(out.Close());
        EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(ReadBytes(temp.file("out.txt")), expected);
}

TEST(BackgroundFileWriter, ReportsAFileThatCannotBeWritten) {
    TempFolder temp;
    BackgroundFileWriter out(temp.file("missing/out.txt"));
    std::string text = "abc";
    out.Write(text);
    EXPECT_FALSE(out.Close());
}

// Without Close the writer goes as TextFileWriter goes: a WholeOrNothing file is not put in place
// (the older file stays), an InPlace file keeps what it was given.
TEST(BackgroundFileWriter, WithoutCloseAWholeOrNothingFileIsDropped) {
    TempFolder temp;
    const std::string whole = temp.write("whole.txt", "older");
    const std::string inPlace = temp.file("in-place.txt");
    {
        BackgroundFileWriter out(whole);
        std::string text = "half of a new file";
        out.Write(text);
    }
    {
        BackgroundFileWriter out(inPlace, TextFileWriter::Target::InPlace);
        std::string text = "scratch";
        out.Write(text);
    }
    EXPECT_EQ(ReadBytes(whole), "older");
    EXPECT_EQ(ReadBytes(inPlace), "scratch");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2) << "a temporary file is left";
}
