/*
 * Tests RichEditHelper attached to a SequenceTextView: the attach and release rules, whole-text
 * fonts against selection formatting, protected text and the undo limit, unit conversions, and
 * output to PDF and to an image. Each test builds its own box and helper and attaches before
 * formatting. Results are read back through the helper's getters and through the box itself. Two
 * local helpers count PDF pages and count pixels near a colour.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include "editor/RichEditHelper.h"
#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"
#include "ui/Colors.h"

namespace {
void Select(SequenceTextView& box, std::size_t from, std::size_t to) { box.setSelection(from, to); }

// The file is read as Latin-1 so every byte maps to one character and binary streams cannot break
// the match; "[^s]" keeps "/Type /Pages" tree nodes out of the count.
int PdfPages(const std::string& path) {
    const QString pdf = QString::fromLatin1(QByteArray::fromStdString(ReadBytes(path)));
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Pixels of a colour (give or take anti-aliasing) in a picture.
int PixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts when each channel is within 39 of the target, so (220, 30, 30) counts
            // as red (255, 0, 0).
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}
}  // namespace

// Before Attach the getters return zero and empty and SetUndoLimit fails; a second Attach is
// refused until Release.
TEST(RichEditHelper, AttachesOnceAndReadsNothingWhenUnattached) {
    RichEditHelper helper;
    EXPECT_EQ(helper.GetFontSize(), 0);
    EXPECT_EQ(helper.GetFontName(), "");
    EXPECT_FALSE(helper.SetUndoLimit(5));
    helper.SetFontSize(14);  // no box: ignored
    SequenceTextView box, other;
    EXPECT_TRUE(helper.Attach(&box));
    EXPECT_FALSE(helper.Attach(&other));
    helper.Release();
    EXPECT_TRUE(helper.Attach(&other));
}

TEST(RichEditHelper, FontIsTheWholeTextsAndSelectionLooksStayOnTheSelection) {
    SequenceTextView box;
    box.setText("ACGTACGT");
    RichEditHelper helper;
    helper.Attach(&box);
    helper.SetFontSize(14);
    helper.SetFontName("Monospace");
    EXPECT_EQ(box.font().pointSize(), 14);
    EXPECT_EQ(helper.GetFontSize(), 14);
    EXPECT_EQ(helper.GetFontName(), "Monospace");

    Select(box, 2, 5);
    helper.SetSelectionBackColour(0x0000FF);  // red as 0x00BBGGRR
    helper.SetBold(true);
    // In the 0x00BBGGRR layout, 0x008000 is a pure green.
    helper.SetTextColour(0x008000);
    helper.SetOffset(3);
    EXPECT_EQ(helper.GetSelectionBackColour(), 0x0000FFu);
    EXPECT_TRUE(helper.IsBold());
    EXPECT_EQ(helper.GetTextColour(), 0x008000u);
    EXPECT_EQ(helper.GetOffset(), 3);
    EXPECT_FALSE(box.font().bold());  // only the selection

    Select(box, 7, 8);
    // A selection outside bytes 2 to 5 reads the defaults: automatic background, not bold, offset
    // zero.
    EXPECT_EQ(helper.GetSelectionBackColour(), AutomaticColor);
    EXPECT_FALSE(helper.IsBold());
    EXPECT_EQ(helper.GetOffset(), 0);

    // The automatic colour takes the background away again.
    Select(box, 2, 5);
    helper.SetSelectionBackColour(AutomaticColor);
    EXPECT_EQ(helper.GetSelectionBackColour(), AutomaticColor);
    // Bold survives the reset, so only the background was taken away.
    EXPECT_TRUE(helper.IsBold());

    // Without a selection the switches set the whole text's font.
    box.setCursorPosition(0);
    helper.SetItalic(true);
    EXPECT_TRUE(box.font().italic());
    EXPECT_TRUE(helper.IsItalic());
}

TEST(RichEditHelper, ProtectedTextRefusesTypingAndUndoKeepsItsLimit) {
    SequenceTextView box;
    box.setText(">keep\r\nACGT");
    RichEditHelper helper;
    helper.Attach(&box);
    // Bytes 0 to 5 are ">keep" without its CR LF.
    Select(box, 0, 5);
    helper.SetProtected(true);
    EXPECT_TRUE(helper.IsProtected());
    box.setCursorPosition(3);
    // Typing and backspacing inside the protected range change nothing, while appending at the end
    // still works.
    QTest::keyClicks(&box, "xyz");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), ">keep\r\nACGT");
    box.setCursorPosition(box.text().size());
    QTest::keyClicks(&box, "TT");
    EXPECT_EQ(box.text(), ">keep\r\nACGTTT");

    // Typing makes one undo step; a limit of one keeps only the last of several steps.
    EXPECT_TRUE(helper.SetUndoLimit(1));
    EXPECT_FALSE(helper.SetUndoLimit(-1));
    // Return and "GG" are two steps, so with a limit of one only "GG" can be undone.
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "GG");
    helper.Undo();
    EXPECT_EQ(box.text(), ">keep\r\nACGTTT\r\n");
    EXPECT_FALSE(helper.CanUndo());
    EXPECT_TRUE(helper.CanRedo());
    helper.Redo();
    EXPECT_EQ(box.text(), ">keep\r\nACGTTT\r\nGG");
}

TEST(RichEditHelper, UnitConversionsRoundAsTheScreenDraws) {
    struct Case { int value, dpi, pointsToTwips, twipsToPoints, pixelsToTwips; };
    // At 96 dpi, 10 points are 13.33 pixels, drawn as 13, which gives 195 twips; 100 points give
    // 133 pixels and 1995 twips; 14 pixels give 210 twips.
    const Case cases[] = {
        // 14 points are 18.67 pixels at 96 dpi, drawn as 19: 285 twips, read back as 14 points.
        {14, 96, 285, 0, 210},
        {10, 96, 195, 0, 150},
        {14, 120, 345, 0, 168},
        {100, 96, 1995, 0, 1500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichEditHelper::PointsToTwips(c.value, c.dpi), c.pointsToTwips) << c.value << "@" << c.dpi;
        EXPECT_EQ(RichEditHelper::TwipsToPoints(c.pointsToTwips, c.dpi), c.value) << c.value << "@" << c.dpi;
        EXPECT_EQ(RichEditHelper::PixelsToTwips(c.value, c.dpi), c.pixelsToTwips) << c.value << "@" << c.dpi;
    }
    // Table edges of 100 and 50 pixels at 96 dpi.
    EXPECT_EQ(RichEditHelper::PixelsToTwips(100, 96) + RichEditHelper::PixelsToTwips(50, 96), 2250);
}

TEST(RichEditHelper, PrintsToPdfPageAfterPageAndDrawsIntoAPicture) {
    TempFolder folder;
    SequenceTextView box;
    std::string text;
    // 300 records of two lines each make 600 lines.
    for (int i = 1; i <= 300; ++i) text += ">seq" + std::to_string(i) + "\r\nACGTACGTACGT\r\n";
    box.setText(text);
    RichEditHelper helper;
    helper.Attach(&box);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(folder.file("all.pdf")));
    ASSERT_TRUE(helper.Print(printer));
    EXPECT_EQ(ReadBytes(folder.file("all.pdf")).substr(0, 5), "%PDF-");
    const int pages = PdfPages(folder.file("all.pdf"));
    EXPECT_GE(pages, 5);  // 600 lines do not fit a few pages

    // The first line alone fits one page.
    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(Q(folder.file("one.pdf")));
    // Only bytes 0 to 5, the first header, are printed.
    ASSERT_TRUE(helper.Print(one, 0, 5));
    EXPECT_EQ(PdfPages(folder.file("one.pdf")), 1);

    // Drawn into a picture: the coloured letters show in their colour inside the rectangle only.
    box.setText(">x\r\nAAAAAAAAAA");
    // Bytes 4 to 14 are the ten A's after ">x\r\n".
    Select(box, 4, 14);
    helper.SetTextColour(0x0000FF);
    // The selection is dropped before drawing.
    box.setCursorPosition(0);
    QImage board(400, 200, QImage::Format_RGB32);
    board.fill(Qt::white);
    board.setDotsPerMeterX(3780);  // 96 dpi
    board.setDotsPerMeterY(3780);
    ASSERT_TRUE(helper.RenderToBoard(board, QRect(50, 50, 200, 100)));
    EXPECT_GT(PixelsNear(board, Qt::red), 20);
    // The strip covers x from 0 to 47, left of the rectangle that starts at 50.
    EXPECT_EQ(PixelsNear(board.copy(0, 0, 48, 200), Qt::black), 0);  // left of the rectangle stays white
}
