/*
 * Checks that BackgroundFileWriter writes every chunk passed to Write in order, empties the
 * caller's string after each Write, and reports through Close whether the file could be written.
 */
#include <gtest/gtest.h>

#include "model/BackgroundFileWriter.h"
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
        // A second Close must still answer true and must not fail on a writer that is already
        // closed.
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
