#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "support/GuiTestSupport.h"
#include "ui/LineNumberGutter.h"
#include "ui/ReadableColors.h"

namespace {
QList<int> Numbers(const LineNumberGutter* gutter) {
    QList<int> numbers;
    for (const auto& shown : gutter->shownNumbers()) numbers << shown.number;
    return numbers;
}

class LineNumberGutterTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList lines;
        for (int i = 1; i <= 40; ++i) lines << QStringLiteral("name %1").arg(i);
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setPlainText(lines.join('\n'));
        edit.resize(300, 10 * edit.fontMetrics().lineSpacing() + 20);
        edit.show();
    }
    QPlainTextEdit edit;
};
}  // namespace

TEST_F(LineNumberGutterTest, NumbersTheShownLinesFromTheScrolledTop) {
    ASSERT_TRUE(AttachLineNumbers(&edit));
    LineNumberGutter* gutter = LineNumberGutter::Of(&edit);
    ASSERT_NE(gutter, nullptr);
    const QList<int> top = Numbers(gutter);
    ASSERT_GE(top.size(), 5);
    EXPECT_EQ(top.mid(0, 5), (QList<int>{1, 2, 3, 4, 5}));
    const auto shown = gutter->shownNumbers();
    EXPECT_LT(shown[0].top, shown[1].top);  // top to bottom, one line apart
    EXPECT_EQ(shown[1].top - shown[0].top, shown[2].top - shown[1].top);

    edit.verticalScrollBar()->setValue(10);  // the 11th line at the top
    EXPECT_EQ(Numbers(gutter).value(0), 11);
    // Near the end the numbers stop at the last line.
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    EXPECT_EQ(Numbers(gutter).last(), 40);
    EXPECT_FALSE(gutter->grab().isNull());  // painting works on the scrolled box
}

TEST_F(LineNumberGutterTest, WidthDefaultsAndSmallestWidthAndSecondAttach) {
    ASSERT_TRUE(AttachLineNumbers(&edit));
    LineNumberGutter* gutter = LineNumberGutter::Of(&edit);
    EXPECT_EQ(gutter->gutterWidth(), 40);
    EXPECT_EQ(gutter->numberColor(), QColor(255, 255, 255));
    EXPECT_EQ(gutter->background(), QColor(160, 160, 160));
    EXPECT_GE(edit.viewport()->geometry().left(), 40);  // the text starts right of the gutter

    // Attaching again changes colours and width but adds no second gutter.
    ASSERT_TRUE(AttachLineNumbers(&edit, QColor(Qt::black), QColor(Qt::yellow), 20));
    EXPECT_EQ(edit.findChildren<LineNumberGutter*>().size(), 1);
    EXPECT_EQ(LineNumberGutter::Of(&edit), gutter);
    EXPECT_EQ(gutter->gutterWidth(), 30);
    EXPECT_EQ(gutter->width(), 30);
    EXPECT_EQ(gutter->numberColor(), QColor(Qt::black));
    EXPECT_EQ(gutter->background(), QColor(Qt::yellow));
    EXPECT_LT(edit.viewport()->geometry().left(), 40);
}

// The numbers read on the gutter: the default white on grey (2.6:1) shows as a grey dark enough, a
// pair that reads (black on yellow) shows as given.
TEST_F(LineNumberGutterTest, NumbersReadOnTheGutter) {
    QFont sharp = edit.font();
    sharp.setStyleStrategy(QFont::NoAntialias);  // every pixel of a digit has the number colour
    edit.setFont(sharp);
    const auto inks = [&](const QColor& background) {
        const QImage image = LineNumberGutter::Of(&edit)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background) colours.insert(image.pixel(x, y));
        return colours;
    };
    ASSERT_TRUE(AttachLineNumbers(&edit));
    const QSet<QRgb> grey = inks(QColor(160, 160, 160));
    ASSERT_EQ(grey.size(), 1);
    EXPECT_GE(ContrastRatio(QColor(*grey.begin()), QColor(160, 160, 160)), ReadableContrast);
    ASSERT_TRUE(AttachLineNumbers(&edit, QColor(Qt::black), QColor(Qt::yellow)));
    EXPECT_EQ(inks(QColor(Qt::yellow)), QSet<QRgb>{QColor(Qt::black).rgb()});
}

TEST(LineNumberGutter, RefusesWhatIsNoMultiLineEditBox) {
    QLineEdit single;
    QListWidget list;
    EXPECT_FALSE(AttachLineNumbers(nullptr));
    EXPECT_FALSE(AttachLineNumbers(&single));
    EXPECT_FALSE(AttachLineNumbers(&list));
    EXPECT_EQ(LineNumberGutter::Of(&single), nullptr);
    EXPECT_TRUE(single.findChildren<LineNumberGutter*>().isEmpty());
}

TEST(LineNumberGutter, AWrappedLineTakesANumberPerShownLine) {
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setPlainText(QString(200, 'A') + QStringLiteral("\nshort"));
    edit.resize(200, 300);
    edit.show();
    ASSERT_TRUE(AttachLineNumbers(&edit));
    const QList<int> numbers = Numbers(LineNumberGutter::Of(&edit));
    ASSERT_GE(numbers.size(), 3);
    EXPECT_EQ(numbers, [&] {
        QList<int> expected;
        for (int i = 1; i <= numbers.size(); ++i) expected << i;
        return expected;
    }());
    // The long line took several shown lines, so "short" is numbered above 2.
    EXPECT_GT(numbers.last(), 2);
}
