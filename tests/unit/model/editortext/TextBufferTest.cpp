#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/editortext/TextBuffer.h"
#include "model/editortext/TextRows.h"

namespace {
// The line index a buffer must hold for its text, built from scratch.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines{""};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

void ExpectIndexMatchesText(const TextBuffer& buffer) {
    const std::vector<std::string> lines = LinesOf(buffer.Text());
    ASSERT_EQ(buffer.LineCount(), lines.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(buffer.Line(i), lines[i]) << "line " << i;
        EXPECT_EQ(buffer.LineStart(i), start);
        EXPECT_EQ(buffer.LineOf(start), i);
        start = buffer.Text().find('\n', start) + 1;
    }
}
}  // namespace

TEST(TextBuffer, LinesEndAtLfWithTheirCrHidden) {
    TextBuffer buffer;
    buffer.SetText(">a\r\nAC\r\n\r\nG\rT");
    ASSERT_EQ(buffer.LineCount(), 4u);
    EXPECT_EQ(buffer.Line(0), ">a");
    EXPECT_EQ(buffer.Line(2), "");
    EXPECT_EQ(buffer.Line(3), "G\rT");  // a lone CR is text
    EXPECT_EQ(buffer.LineEnd(0), 2u);
    EXPECT_EQ(buffer.LineOf(2), 0u);   // on the line end
    EXPECT_EQ(buffer.LineOf(4), 1u);
    EXPECT_EQ(buffer.LineOf(buffer.Size()), 3u);

    buffer.SetText("");
    EXPECT_EQ(buffer.LineCount(), 1u);
    EXPECT_EQ(buffer.Line(0), "");
}

TEST(TextBuffer, EditsKeepTheLineIndexAndUndoRestoresEveryByte) {
    std::mt19937 random(7);
    const std::string pieces[] = {"", "A", "\r\n", "ACGT\r\n>b\r\n", "\n\n", "\xE4\xB8\xAD", "-"};
    TextBuffer buffer;
    buffer.SetText(">a\r\nACGTACGT\r\n>b\r\nTTTT");
    buffer.SetUndoLimit(1000);
    std::vector<std::string> history{buffer.Text()};
    for (int step = 0; step < 300; ++step) {
        const std::size_t position = std::uniform_int_distribution<std::size_t>(0, buffer.Size())(random);
        const std::size_t length =
            std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(6, buffer.Size() - position))(random);
        const std::string& text = pieces[std::uniform_int_distribution<std::size_t>(0, 6)(random)];
        if (length == 0 && text.empty()) continue;
        std::string expected = buffer.Text();
        expected.replace(position, length, text);
        ASSERT_TRUE(buffer.Replace(position, length, text));
        ASSERT_EQ(buffer.Text(), expected);
        ExpectIndexMatchesText(buffer);
        history.push_back(expected);
    }
    // Undo walks the history back step by step; redo walks it forward again.
    for (std::size_t i = history.size() - 1; i > 0; --i) {
        ASSERT_TRUE(buffer.Undo());
        ASSERT_EQ(buffer.Text(), history[i - 1]);
    }
    EXPECT_FALSE(buffer.Undo());
    ExpectIndexMatchesText(buffer);
    while (buffer.Redo()) {}
    EXPECT_EQ(buffer.Text(), history.back());
    ExpectIndexMatchesText(buffer);
}

TEST(TextBuffer, TypingMergesIntoOneStepAndLimitsHold) {
    TextBuffer buffer;
    buffer.SetText("AC");
    for (const char* typed : {"G", "T", "T"}) buffer.Replace(buffer.Size(), 0, typed, true);
    buffer.BreakUndoMerge();
    buffer.Replace(buffer.Size(), 0, "N", true);
    EXPECT_EQ(buffer.Text(), "ACGTTN");
    std::size_t cursor = 0;
    ASSERT_TRUE(buffer.Undo(&cursor));
    EXPECT_EQ(buffer.Text(), "ACGTT");
    EXPECT_EQ(cursor, 5u);
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), "AC");
    // A new edit drops what could be redone.
    buffer.Replace(0, 1, "T");
    EXPECT_FALSE(buffer.CanRedo());

    // With a limit of two only the last two steps can be undone; 0 keeps nothing.
    buffer.SetText("");
    buffer.SetUndoLimit(2);
    for (const char* typed : {"A", "C", "G"}) buffer.Replace(buffer.Size(), 0, typed);
    EXPECT_TRUE(buffer.Undo());
    EXPECT_TRUE(buffer.Undo());
    EXPECT_FALSE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), "A");
    buffer.SetUndoLimit(0);
    buffer.Replace(0, 1, "");
    EXPECT_FALSE(buffer.CanUndo());
}

// Whether the text is in its saved state follows the edits, undo and redo, not the bytes alone: the
// saved state comes back only by undo or redo, and typing after a save starts a new step.
TEST(TextBuffer, ModifiedUntilUndoOrRedoReachesTheSavedState) {
    TextBuffer buffer;
    buffer.SetText("AC");
    EXPECT_FALSE(buffer.Modified());  // a text just set counts as saved
    buffer.Replace(2, 0, "G", true);
    buffer.Replace(3, 0, "T", true);
    EXPECT_TRUE(buffer.Modified());
    buffer.Undo();
    EXPECT_FALSE(buffer.Modified());
    buffer.Redo();
    EXPECT_TRUE(buffer.Modified());

    buffer.MarkSaved();  // "ACGT" saved mid-typing
    buffer.Replace(4, 0, "A", true);
    EXPECT_TRUE(buffer.Modified());
    buffer.Undo();  // takes back only what was typed after the save
    EXPECT_EQ(buffer.Text(), "ACGT");
    EXPECT_FALSE(buffer.Modified());
    buffer.Undo();
    EXPECT_TRUE(buffer.Modified());  // before the save
    // The same bytes reached by another edit still count as edited.
    buffer.Replace(2, 0, "GT");
    EXPECT_EQ(buffer.Text(), "ACGT");
    EXPECT_TRUE(buffer.Modified());
    // Styles are no edit.
    buffer.SetText("ACGT");
    buffer.ApplyStyle(0, 2, StyleChange().SetForeground(0xFF));
    EXPECT_FALSE(buffer.Modified());
    buffer.MarkUnsaved();
    EXPECT_TRUE(buffer.Modified());
}

TEST(TextBuffer, PositionsCountACrLfLineEndOnce) {
    struct Case {
        const char* text;
        std::size_t position, counted;
    };
    for (const Case& c : {Case{">a\r\nACGT", 5, 4}, Case{">a\nACGT", 4, 4}, Case{"A\r\n\r\nG", 5, 3},
                          Case{"A\rG", 2, 2}, Case{"A\r\nG", 2, 2}, Case{"", 0, 0}})
        EXPECT_EQ(PositionWithLineEndsCountedOnce(c.text, c.position), c.counted) << c.text;
}

TEST(TextBuffer, ProtectedCharactersRefuseEdits) {
    TextBuffer buffer;
    buffer.SetText("AACCGGTT");
    ASSERT_TRUE(buffer.ApplyStyle(2, 4, StyleChange().SetEffects(kProtected, kProtected)));
    struct Case { std::size_t position, length; bool allowed; };
    for (const Case& c : {Case{3, 1, false}, Case{1, 2, false}, Case{4, 0, false}, Case{2, 0, true},
                          Case{6, 0, true}, Case{0, 2, true}}) {
        TextBuffer copy;
        copy.SetText(buffer.Text());
        copy.ApplyStyle(2, 4, StyleChange().SetEffects(kProtected, kProtected));
        EXPECT_EQ(copy.Replace(c.position, c.length, "x"), c.allowed) << c.position << "+" << c.length;
        if (!c.allowed) {
            EXPECT_EQ(copy.Text(), "AACCGGTT");
        }
    }
}

TEST(TextBuffer, StylesMergeAndComeBackWithUndo) {
    TextBuffer buffer;
    buffer.SetText("ACGTACGT");
    EXPECT_FALSE(buffer.HasStyles());
    buffer.ApplyStyle(1, 3, StyleChange().SetBackground(0x00FF00u));
    buffer.ApplyStyle(2, 4, StyleChange().SetForeground(0x800000u).SetEffects(kUnderline, kUnderline));
    EXPECT_EQ(buffer.StyleAt(1), (CharStyle{kAutomaticColour, 0x00FF00u, 0, 0}));
    EXPECT_EQ(buffer.StyleAt(3), (CharStyle{0x800000u, 0x00FF00u, kUnderline, 0}));
    EXPECT_EQ(buffer.StyleAt(5), (CharStyle{0x800000u, kAutomaticColour, kUnderline, 0}));
    EXPECT_EQ(buffer.StyleAt(7), CharStyle{});

    // Removed characters take their styles with them and bring them back on undo; typed text is plain.
    buffer.Replace(2, 2, "nn");
    EXPECT_EQ(buffer.StyleAt(2), CharStyle{});
    buffer.Undo();
    EXPECT_EQ(buffer.StyleAt(3), (CharStyle{0x800000u, 0x00FF00u, kUnderline, 0}));

    // The plain view's change keeps backgrounds.
    buffer.ApplyStyle(0, buffer.Size(), StyleChange().SetForeground(kAutomaticColour).SetEffects(kUnderline, 0));
    EXPECT_EQ(buffer.StyleAt(3), (CharStyle{kAutomaticColour, 0x00FF00u, 0, 0}));
}

TEST(TextBuffer, CharactersAreCrLfPairsAndUtf8Sequences) {
    TextBuffer buffer;
    // A, CR LF, a three-byte character, a stray continuation byte, a lone CR, a two-byte character.
    buffer.SetText("A\r\n\xE4\xB8\xAD\x80\r\xC3\xA9");
    const std::vector<std::size_t> boundaries = {0, 1, 3, 6, 7, 8, 10};
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        EXPECT_EQ(buffer.NextBoundary(boundaries[i]), boundaries[i + 1]);
        EXPECT_EQ(buffer.PreviousBoundary(boundaries[i + 1]), boundaries[i]);
    }
    EXPECT_EQ(buffer.NextBoundary(10), 10u);
    EXPECT_EQ(buffer.PreviousBoundary(0), 0u);
    // Bytes that only look like a sequence are characters one by one.
    EXPECT_EQ(CharacterLength("\xE4\xB8", 0), 1u);
    EXPECT_EQ(CharacterLength("\xED\xA0\x80", 0), 1u);  // a UTF-16 surrogate is no UTF-8 character
    EXPECT_EQ(CharacterLength("\xF0\x9F\x98\x80", 0), 4u);
}

TEST(TextSearch, FindsFromAPositionWithCaseAndWholeWords) {
    struct Case { const char* text; const char* needle; std::size_t from; bool matchCase, wholeWord; std::size_t hit; };
    const std::size_t none = std::string::npos;
    const Case cases[] = {
        {"TTACGACG", "ACG", 0, false, false, 2},
        {"TTACGACG", "ACG", 3, false, false, 5},
        {"TTACGACG", "ACG", 6, false, false, none},
        {"ttacg", "ACG", 0, false, false, 2},
        {"ttacg", "ACG", 0, true, false, none},
        {"TTACG ACG", "ACG", 0, false, true, 6},
        {"ACG_x ACG-", "ACG", 0, false, true, 6},
        {">seq1 seq10", "seq1", 2, true, true, none},
        {"abc", "", 0, false, false, none},
        {"abc", "abcd", 0, false, false, none},
        {"abc", "c", 9, false, false, none},
        // Candidates of either case in turn, the hit among the later ones.
        {"ab Ab aB AC", "ac", 0, false, false, 9},
        {"Ab ab aB ac", "AC", 1, false, false, 9},
        {"ab Ab aB AC", "AC", 0, true, false, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindText(c.text, c.needle, c.from, c.matchCase, c.wholeWord), c.hit)
            << c.text << " / " << c.needle << " from " << c.from;
}

TEST(TextBuffer, InsertedTextGetsCrLfLineEnds) {
    EXPECT_EQ(WithCrLfLineEnds(">a\nAC\r\nGT\rTT\n"), ">a\r\nAC\r\nGT\r\nTT\r\n");
    EXPECT_EQ(WithCrLfLineEnds(""), "");
}

namespace {
struct RowCase {
    const char* name;
    std::string text;
    std::size_t columns;
    std::vector<std::size_t> rowsPerLine;
};
}  // namespace

TEST(TextRows, WrapsLinesIntoRowsOfCells) {
    const std::string wide = "\xE4\xB8\xAD";  // one character, two cells
    const RowCase cases[] = {
        {"no wrap", "ACGTACGTAC\r\n>x\r\n", 0, {1, 1, 1}},
        {"plain", "ACGTACGTAC\r\n>x\r\nACGT", 4, {3, 1, 1}},
        {"empty lines", "\r\n\r\n", 4, {1, 1, 1}},
        // Two wide characters fill a row of four; a third cannot straddle the seam of a row of five.
        {"wide", wide + wide + wide + "A\r\nAB" + wide + wide, 5, {2, 2}},
        {"tab", "A\tB", 4, {3}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextBuffer buffer;
        buffer.SetText(c.text);
        TextRows rows(buffer);
        rows.SetWrapColumns(c.columns);
        ASSERT_EQ(buffer.LineCount(), c.rowsPerLine.size());
        std::size_t total = 0;
        for (std::size_t line = 0; line < c.rowsPerLine.size(); ++line) {
            EXPECT_EQ(rows.RowsOf(line), c.rowsPerLine[line]) << "line " << line;
            EXPECT_EQ(rows.FirstRow(line), total);
            for (std::size_t row = 0; row < c.rowsPerLine[line]; ++row) {
                EXPECT_EQ(rows.PlaceOfRow(total + row).line, line);
                EXPECT_EQ(rows.PlaceOfRow(total + row).row, row);
            }
            total += c.rowsPerLine[line];
        }
        EXPECT_EQ(rows.RowCount(), total);
        // Every caret position maps to a spot and back.
        for (std::size_t p = 0; p <= buffer.Size(); p = buffer.NextBoundary(p)) {
            const TextRows::Spot spot = rows.SpotOf(p);
            EXPECT_EQ(rows.PositionAt(spot.row, static_cast<double>(spot.cell)), p) << "position " << p;
            if (p == buffer.Size()) break;
        }
    }
}

TEST(TextRows, SeamOfWrappedRowsAndCellOffsets) {
    TextBuffer buffer;
    buffer.SetText("ACGTACGT");
    TextRows rows(buffer);
    rows.SetWrapColumns(4);
    EXPECT_EQ(rows.SpotOf(4).row, 1u);  // the seam shows at the start of the later row
    EXPECT_EQ(rows.SpotOf(4).cell, 0u);
    EXPECT_EQ(rows.SpotOf(8).row, 1u);  // the end of the line stays on its last row
    EXPECT_EQ(rows.SpotOf(8).cell, 4u);
    EXPECT_EQ(rows.PositionAt(0, 1.4), 1u);
    EXPECT_EQ(rows.PositionAt(0, 1.6), 2u);
    EXPECT_EQ(rows.PositionAt(0, 99), 4u);

    // A window of a long row of a line with a wide character starts at the character covering it.
    buffer.SetText("A\xE4\xB8\xAD" "CG");
    TextRows mixed(buffer);
    std::size_t start = 0;
    EXPECT_EQ(mixed.OffsetOfCell(0, 0, 2, &start), 1u);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(mixed.OffsetOfCell(0, 0, 3, &start), 4u);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(mixed.Shape(0).cells, 5u);
    EXPECT_FALSE(mixed.Shape(0).plain);
}

TEST(TextRows, UpdatesAfterEditsMatchAFreshMeasure) {
    std::mt19937 random(11);
    const std::string pieces[] = {"A", "\r\n", "ACGTACGTACGT", "\xE4\xB8\xAD", ">h\r\n", ""};
    TextBuffer buffer;
    buffer.SetText(">a\r\nACGTACGTACGTACGT\r\n>b\r\nAC");
    TextRows rows(buffer);
    rows.SetWrapColumns(5);
    buffer.SetChangeListener([&](const TextBuffer::Change& change) { rows.Update(change); });
    for (int step = 0; step < 200; ++step) {
        const std::size_t position = std::uniform_int_distribution<std::size_t>(0, buffer.Size())(random);
        const std::size_t length =
            std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(5, buffer.Size() - position))(random);
        buffer.Replace(position, length, pieces[std::uniform_int_distribution<std::size_t>(0, 5)(random)]);
        if (step % 7 == 0) buffer.Undo();
        TextRows fresh(buffer);
        fresh.SetWrapColumns(5);
        ASSERT_EQ(rows.RowCount(), fresh.RowCount()) << "step " << step;
        ASSERT_EQ(rows.WidestLine(), fresh.WidestLine());
        for (std::size_t line = 0; line < buffer.LineCount(); ++line) {
            ASSERT_EQ(rows.RowsOf(line), fresh.RowsOf(line));
            ASSERT_EQ(rows.Shape(line).headerMark, fresh.Shape(line).headerMark);
        }
    }
}
