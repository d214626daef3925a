#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"

namespace {
class SequenceTextViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, key, modifiers); }

    // Pixels of the viewport close to a colour.
    int pixelsOf(const QColor& colour) {
        const QImage image = view.viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60 &&
                    std::abs(pixel.blue() - colour.blue()) < 60)
                    ++count;
            }
        return count;
    }

    SequenceTextView view;
};
}  // namespace

TEST_F(SequenceTextViewTest, TypingKeepsLineEndsAndCharactersWhole) {
    view.setText(">a\r\nAC\r\nGT");
    view.setCursorPosition(6);  // after AC
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(view.text(), ">a\r\nACx\r\nGT");
    key(Qt::Key_Down);
    key(Qt::Key_Home);
    key(Qt::Key_Backspace);  // the CR LF goes as one
    EXPECT_EQ(view.text(), ">a\r\nACxGT");
    key(Qt::Key_Return);
    EXPECT_EQ(view.text(), ">a\r\nACx\r\nGT");
    key(Qt::Key_Tab);  // typed, not a move to the next widget
    EXPECT_EQ(view.text(), ">a\r\nACx\r\n\tGT");
    key(Qt::Key_Backspace);

    // A two-byte letter is typed as UTF-8 and moved over and deleted as one character.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(&view, &accented);
    EXPECT_EQ(view.text(), ">a\r\nACx\r\n\xC3\xA9GT");
    key(Qt::Key_Left);
    EXPECT_EQ(view.cursorPosition(), 9u);
    key(Qt::Key_Delete);
    EXPECT_EQ(view.text(), ">a\r\nACx\r\nGT");

    // Undo takes back the steps in turn; typing counts as one step.
    view.setCursorPosition(view.text().size());
    QTest::keyClicks(&view, "TTT");
    view.undo();
    EXPECT_EQ(view.text(), ">a\r\nACx\r\nGT");
    view.redo();
    EXPECT_EQ(view.text(), ">a\r\nACx\r\nGTTTT");
}

TEST_F(SequenceTextViewTest, SelectionCopyPasteAndSelectAll) {
    view.setText(">a\r\nACGT");
    view.setCursorPosition(4);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "AC");
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "AC");
    key(Qt::Key_End);
    QApplication::clipboard()->setText("TT\nGG");  // pasted line ends become CR LF
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.text(), ">a\r\nACGTTT\r\nGG");

    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectedText(), view.text());
    QTest::keyClicks(&view, "N");
    EXPECT_EQ(view.text(), "N");
    view.undo();
    EXPECT_EQ(view.text(), ">a\r\nACGTTT\r\nGG");

    // Dragging with the mouse selects from the press to the release.
    const QRect from = view.caretRect(4), to = view.caretRect(8);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(from.left() + 1, from.center().y()));
    QMouseEvent move(QEvent::MouseMove, QPointF(to.left() + 1, to.center().y()),
                     view.viewport()->mapToGlobal(QPointF(to.left() + 1, to.center().y())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(to.left() + 1, to.center().y()));
    EXPECT_EQ(view.selectedText(), "ACGT");
}

// What copy hands to other programs: CR LF as LF, UTF-8 as such, any other byte as its Latin-1
// character, between and inside runs of plain letters.
TEST(SequenceTextViewText, BytesBecomeTheTextShown) {
    const std::pair<std::string, QString> cases[] = {
        {">a\r\nACGT\r\n", QStringLiteral(">a\nACGT\n")},
        {"AC\rGT\r", QStringLiteral("AC\rGT\r")},  // a lone CR stays
        {"A\xC3\xA9" "B\xB5" "C", QStringLiteral("A\u00E9B\u00B5C")},
        {"\xE4\xB8\xAD\r\n\xE4\xB8", QStringLiteral("\u4E2D\n\u00E4\u00B8")},
        {"", QString()},
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(TextOfBytes(bytes), shown) << bytes;
}

TEST_F(SequenceTextViewTest, WrappedLinesMoveByRowsAndUnwrappedOnesScrollSideways) {
    view.setText(">long\r\n" + std::string(1000, 'A'));
    const std::size_t columns = view.rows().WrapColumns();
    ASSERT_GT(columns, 10u);
    EXPECT_EQ(view.rows().RowCount(), 1 + (1000 + columns - 1) / columns);
    view.setCursorPosition(7 + 3);
    key(Qt::Key_Down);
    EXPECT_EQ(view.cursorPosition(), 7 + 3 + columns);  // same cell, next row of the same line
    key(Qt::Key_End);
    EXPECT_EQ(view.cursorPosition(), 7 + 2 * columns);  // the end of that row

    view.setCursorPosition(0);
    view.setWrapping(false);
    EXPECT_EQ(view.rows().RowCount(), 2u);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    view.setCursorPosition(view.text().size());
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);  // the caret is kept in view
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect().center()));
}

TEST_F(SequenceTextViewTest, ColoursBasesOnlyOutsideHeadersAndDrawsFarColumnsOfHugeLines) {
    // A line of five million letters, all A but for a run of G near its end.
    std::string line(5'000'000, 'A');
    line.replace(4'000'000, 20, std::string(20, 'G'));
    view.setText(">G header stays plain\r\n" + line);
    view.setWrapping(false);
    view.setBaseColouring(true);
    const QColor red(255, 0, 0), green(0, 0x80, 0);  // G and A
    EXPECT_GT(pixelsOf(green), 0);
    EXPECT_EQ(pixelsOf(red), 0);  // the G of the header is not coloured
    view.scrollToColumn(4'000'001);
    EXPECT_GT(pixelsOf(red), 0);

    view.setBaseColouring(false);
    EXPECT_EQ(pixelsOf(red), 0);
    EXPECT_EQ(pixelsOf(green), 0);
}

// Bytes that are no UTF-8 (a Latin-1 or GBK name) go through copy and paste unchanged; text copied in
// another program still arrives as UTF-8 with CR LF line ends.
TEST_F(SequenceTextViewTest, CopyAndPasteKeepBytesThatAreNotUtf8) {
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {{"Latin-1", "caf\xE9"},
                          {"GBK", "\xB5\xC4\xCA\xFD\xBE\xDD"},
                          {"UTF-8", "\xE4\xB8\xAD"},
                          {"across a line end", "x\xE9\r\nA\xB5"}};
    for (const Case& c : cases) {
        const std::string text = ">" + c.name + "\r\nAC\r\n";
        view.setText(text);
        view.setSelection(1, 1 + c.name.size());
        key(Qt::Key_C, Qt::ControlModifier);
        view.setCursorPosition(text.size());
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(view.text() == text + c.name) << c.what;
        // Cut and paste back in place leaves the text as it was.
        view.setSelection(1, 1 + c.name.size());
        key(Qt::Key_X, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(view.text() == text + c.name) << c.what;
    }
    QApplication::clipboard()->setText(QString::fromUtf8("\xC3\xA9\n"));
    view.setText("");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.text(), "\xC3\xA9\r\n");
    QApplication::clipboard()->clear();
}
