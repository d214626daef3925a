#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "editor/RichEditHelper.h"
#include "ui/Colors.h"

TEST(RichEditHelper, AttachesOnceAndReadsNothingWhenUnattached) {
    RichEditHelper helper;
    EXPECT_EQ(helper.GetFontSize(), 0);
    EXPECT_EQ(helper.GetFontName(), "");
    helper.SetFontSize(14);  // no box: ignored
    QPlainTextEdit box, other;
    EXPECT_TRUE(helper.Attach(&box));
    EXPECT_FALSE(helper.Attach(&other));
    helper.Release();
    EXPECT_TRUE(helper.Attach(&other));
}

TEST(RichEditHelper, FontWithoutSelectionIsTheWholeTextsFont) {
    QPlainTextEdit box;
    box.setPlainText(">a\nACGT\n");
    RichEditHelper helper;
    helper.Attach(&box);
    helper.SetFontSize(14);
    helper.SetFontName("Monospace");
    EXPECT_EQ(box.font().pointSize(), 14);
    EXPECT_EQ(helper.GetFontSize(), 14);
    EXPECT_EQ(helper.GetFontName(), "Monospace");
    box.moveCursor(QTextCursor::End);
    EXPECT_EQ(helper.GetFontSize(), 14);
}

TEST(RichEditHelper, SelectionFormatsStayOnTheSelection) {
    QPlainTextEdit box;
    box.setPlainText("ACGTACGT");
    RichEditHelper helper;
    helper.Attach(&box);
    QTextCursor cursor(box.document());
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    helper.SetSelectionBackColour(0x0000FF);  // red as 0x00BBGGRR
    helper.SetBold(true);
    helper.SetTextColour(0x008000);
    EXPECT_EQ(helper.GetSelectionBackColour(), 0x0000FFu);
    EXPECT_TRUE(helper.IsBold());
    EXPECT_EQ(helper.GetTextColour(), 0x008000u);

    cursor.setPosition(7);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    EXPECT_EQ(helper.GetSelectionBackColour(), AutomaticColor);
    EXPECT_FALSE(helper.IsBold());

    // The automatic colour takes the background away again; undo brings it back.
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    helper.SetSelectionBackColour(AutomaticColor);
    EXPECT_EQ(helper.GetSelectionBackColour(), AutomaticColor);
    EXPECT_TRUE(helper.CanUndo());
    helper.Undo();
    box.setTextCursor(cursor);
    EXPECT_EQ(helper.GetSelectionBackColour(), 0x0000FFu);
    EXPECT_TRUE(helper.CanRedo());
}
