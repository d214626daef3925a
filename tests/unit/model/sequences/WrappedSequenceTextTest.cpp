/*
 * Checks WrappedSequenceText, which lays residue text that arrives in pieces (Start, then Append)
 * into CR LF-ended lines of one width. Hand-written cases are checked, and so are random splits
 * against the reference Wrapped, which cuts the joined text in one pass. Further tests cover
 * copies, restarting through Start, and the rule that no line after the first begins with a '>'
 * mark.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/sequences/WrappedSequenceText.h"

namespace {
std::string Letters(size_t count, char letter = 'A') { return std::string(count, letter); }

// The reference layout: the joined text cut into lines of width, each full one ended by CR LF.
std::string Wrapped(const std::string& joined, size_t width) {
    std::string text;
    size_t at = 0;
    // The loop ends once fewer than width letters remain, so a length that is an exact multiple
    // ends with CR LF; width must be at least 1.
    for (; joined.size() - at >= width; at += width) text += joined.substr(at, width) + "\r\n";
    return text + joined.substr(at);
}
}  // namespace

TEST(WrappedSequenceText, LaysOutPiecesInLinesOfTheWidth) {
    struct Case {
        const char* what;
        std::vector<size_t> pieces;  // lengths: the first goes to Start, the others to Append
        std::string text;
        // Letters that still fit on the current line.
        int room;
    };
    const std::string row(60, 'A');
    // Start's default width is 60: 130 letters give two full lines and 10 letters (room 50), 30
    // more make 40 (room 20), and 25 more fill that line with 20 and start another with 5 (room
    // 55).
    const Case cases[] = {
        {"130 letters: two full lines and ten", {130}, row + "\r\n" + row + "\r\n" + Letters(10), 50},
        {"then 30 more fill the line to 40", {130, 30}, row + "\r\n" + row + "\r\n" + Letters(40), 20},
        {"then 25 more close it and start a line", {130, 30, 25},
         row + "\r\n" + row + "\r\n" + row + "\r\n" + Letters(5), 55},
        {"exactly one line leaves an empty current line", {60}, row + "\r\n", 60},
        {"and 60 more add one full line", {60, 60}, row + "\r\n" + row + "\r\n", 60},
        {"an empty first piece", {0}, "", 60},
        {"empty pieces change nothing", {0, 10, 0}, Letters(10), 50},
    };
    for (const Case& c : cases) {
        WrappedSequenceText text;
        // Start and Append both return the whole text so far, so the last returned value must
        // equal Text().
        std::string returned = text.Start(Letters(c.pieces[0]));
        size_t total = c.pieces[0];
        for (size_t i = 1; i < c.pieces.size(); ++i) {
            returned = text.Append(Letters(c.pieces[i]));
            total += c.pieces[i];
        }
        EXPECT_EQ(text.Text(), c.text) << c.what;
        EXPECT_EQ(returned, c.text) << c.what;
        EXPECT_EQ(text.RoomLeft(), c.room) << c.what;
        EXPECT_EQ(text.ResidueCount(), static_cast<std::int64_t>(total)) << c.what;
    }
}

TEST(WrappedSequenceText, AnySplitOfTheLettersGivesTheSameText) {
    // A fixed seed makes a failure repeat with the same pieces.
    std::mt19937 random(7);
    for (int width : {1, 7, 60}) {
        for (int round = 0; round < 50; ++round) {
            std::string joined;
            WrappedSequenceText text;
            const int pieces = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < pieces; ++i) {
                std::string piece;
                // Each piece holds 0 to 149 letters, so both empty pieces and pieces longer than a
                // line occur; there is no '>', so the header-mark rule never applies and the plain
                // reference layout holds.
                for (size_t n = random() % 150; n > 0; --n) piece += "ACGT-"[random() % 5];
                joined += piece;
                // Only Start sets the width; Append keeps it.
                if (i == 0) text.Start(piece, width);
                else text.Append(piece);
            }
            ASSERT_EQ(text.Text(), Wrapped(joined, static_cast<size_t>(width))) << width;
            ASSERT_EQ(text.ResidueCount(), static_cast<std::int64_t>(joined.size()));
        }
    }
}

TEST(WrappedSequenceText, StartBeginsAgainAndCopiesAreIndependent) {
    WrappedSequenceText text;
    text.Start(Letters(70), 60);
    // The copy gets its own text and current line: 10 + 50 letters fill its line, while the
    // original keeps its 10.
    WrappedSequenceText copy = text;
    copy.Append(Letters(50, 'C'));
    EXPECT_EQ(text.Text(), Letters(60) + "\r\n" + Letters(10));
    EXPECT_EQ(copy.Text(), Letters(60) + "\r\n" + Letters(10) + Letters(50, 'C') + "\r\n");
    // Start drops the old text and takes the new width: 5 letters at width 2 give two full lines
    // and one letter, with room 1.
    text.Start("ACGTA", 2);
    EXPECT_EQ(text.Text(), "AC\r\nGT\r\nA");
    EXPECT_EQ(text.RoomLeft(), 1);
    EXPECT_EQ(text.ResidueCount(), 5);
}

TEST(WrappedSequenceText, NoLineButTheFirstBeginsWithAHeaderMark) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::string text;
    };
    const std::string row(4, 'A');
    // At width 4, a '>' that would open a new line is added to the full line before it, so that
    // line exceeds the width, and the letters after it start the next line.
    const Case cases[] = {
        {"a mark at a line start joins the line before", {row + ">C"}, row + ">\r\nC"},
        {"a run of marks, across pieces", {row, ">>", ">C"}, row + ">>>\r\nC"},
        {"marks that fill the rest", {row + ">>>>"}, row + ">>>>\r\n"},
        {"the first line may begin with one", {">AAA" + row}, ">AAA\r\nAAAA\r\n"},
        {"marks inside a line stay", {"A>A>A>"}, "A>A>\r\nA>"},
    };
    for (const Case& c : cases) {
        WrappedSequenceText text;
        text.Start(c.pieces.front(), 4);
        for (size_t i = 1; i < c.pieces.size(); ++i) text.Append(c.pieces[i]);
        EXPECT_EQ(text.Text(), c.text) << c.what;
    }
}
