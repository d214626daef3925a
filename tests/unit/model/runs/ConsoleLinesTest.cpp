/*
 * Feeds console output to ConsoleLines in chunks of several sizes and checks that the callback
 * receives the same lines each time. A lone CR rewrites the current line, so only its last state
 * is passed on. Empty and overwritten lines are dropped, and Finish emits a last line that has no
 * line end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/runs/ConsoleLines.h"

TEST(ConsoleLines, KeepsWhatATerminalWouldShowWhereverTheChunksSplit) {
    // MUSCLE's progress: each state redraws the line after a CR; the last state ends with LF.
    const std::string output =
        "MUSCLE v3.8\n\r\n_2SimFilt 9 seqs\n"
        "00:00:00  Iter 1   2.22%  K-mer dist pass 1\r00:00:00  Iter 1 100.00%  K-mer dist pass 1\n"
        "\r \r \rdone\r\n\r\nlast without end";
    const std::vector<std::string> expected{"MUSCLE v3.8", "_2SimFilt 9 seqs",
                                            "00:00:00  Iter 1 100.00%  K-mer dist pass 1", "done",
                                            "last without end"};
    // Chunks of 1 split every CR LF pair, and 1000 passes the whole output at once; the split must
    // not change the lines.
    for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
        std::vector<std::string> lines;
        ConsoleLines console([&](std::string line) { lines.push_back(std::move(line)); });
        for (std::size_t at = 0; at < output.size(); at += piece)
            console.Add(std::string_view(output).substr(at, piece));
        console.Finish();
        EXPECT_EQ(lines, expected) << "chunks of " << piece;
    }
}
