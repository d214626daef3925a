#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/MainWindow.h"
#include "app/Skins.h"
#include "app/Startup.h"
#include "batch/align/AlignWindow.h"
#include "batch/filter/FilterHelpWindow.h"
#include "editor/GcBarChartWidget.h"
#include "editor/RichEditHelper.h"
#include "editor/SequenceTextView.h"
#include "support/EveryWindowFixture.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {

// The texts of a window that a user reads as captions: labels, buttons, check boxes, radio buttons
// and group-box titles. Each can be taken away for a moment (with its icon, which would move) and put
// back.
struct Caption {
    QPointer<QWidget> widget;
    QString text;
    QIcon icon;
};

QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return {};
}

void SetText(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
}

// Every caption that shows and can be used now (a disabled one is meant to look faded).
std::vector<Caption> ShownCaptions(QWidget* window) {
    std::vector<Caption> captions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->visibleRegion().isEmpty()) continue;
        const QString text = TextOf(widget);
        if (text.trimmed().isEmpty()) continue;
        Caption caption{widget, text, {}};
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption.icon = button->icon();
        captions.push_back(caption);
    }
    return captions;
}

struct Reading {
    QString where;
    double contrast = 0;
    int pixels = 0;
};

// Renders the window with and without its captions: a pixel that changes is a pixel of a letter, and
// the same pixel without the text is what lies behind it. The contrast of a caption is the median over
// its letter pixels. Meanwhile each caption keeps its size, and a caption without text is a blank, so
// nothing else moves: the widget style of the default look draws a group box's frame higher without a
// title, and a label without text would give its room to its neighbours.
std::vector<Reading> MeasureCaptions(QWidget* window) {
    std::vector<Caption> captions = ShownCaptions(window);
    std::vector<std::pair<QSize, QSize>> limits;  // each caption's minimum and maximum size
    for (Caption& caption : captions) {
        if (auto* button = qobject_cast<QAbstractButton*>(caption.widget.data())) button->setIcon(QIcon());
        limits.emplace_back(caption.widget->minimumSize(), caption.widget->maximumSize());
        caption.widget->setFixedSize(caption.widget->size());
    }
    const QImage withText = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (Caption& caption : captions) SetText(caption.widget, QStringLiteral(" "));
    const QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (size_t i = 0; i < captions.size(); ++i) {
        Caption& caption = captions[i];
        SetText(caption.widget, caption.text);
        if (auto* button = qobject_cast<QAbstractButton*>(caption.widget.data())) button->setIcon(caption.icon);
        caption.widget->setMinimumSize(limits[i].first);
        caption.widget->setMaximumSize(limits[i].second);
    }

    std::vector<Reading> readings;
    const qreal ratio = withText.devicePixelRatio();
    for (const Caption& caption : captions) {
        QWidget* widget = caption.widget;
        // The caption's own pixels: a group box's children have captions of their own.
        QRegion own(widget->rect());
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) own -= child->geometry();
        std::vector<double> contrasts;
        for (const QRect& part : own) {
            const QRect area(widget->mapTo(window, part.topLeft()) * ratio, part.size() * ratio);
            for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), withText.height() - 1); ++y)
                for (int x = std::max(0, area.left()); x <= std::min(area.right(), withText.width() - 1); ++x) {
                    const QRgb ink = withText.pixel(x, y);
                    const QRgb behind = without.pixel(x, y);
                    if (ink != behind) contrasts.push_back(ContrastRatio(QColor(ink), QColor(behind)));
                }
        }
        Reading reading;
        reading.where = window->windowTitle() + " / " + widget->objectName() + " \"" + caption.text.left(40) + "\" (" +
                        widget->metaObject()->className() + ")";
        reading.pixels = static_cast<int>(contrasts.size());
        if (!contrasts.empty()) {
            std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
            reading.contrast = contrasts[contrasts.size() / 2];
        }
        readings.push_back(reading);
    }
    return readings;
}

// The ink of a caption: the pixels that change when its text goes, in the widget's own coordinates.
QRect InkBounds(QWidget* widget) {
    const QString text = TextOf(widget);
    const QImage withText = widget->grab().toImage();
    SetText(widget, QString());
    const QImage without = widget->grab().toImage();
    SetText(widget, text);
    QRect bounds;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != without.pixel(x, y)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every window under each skin; captions are measured with sharp glyphs.
class SkinContrastTest : public EveryWindowFixture {
protected:
    // The captions below the readable contrast, in every open window.
    QStringList Unreadable(const QString& look) {
        QStringList faults;
        for (QPointer<QWidget>& window : windows) {
            if (!window) continue;
            ForEachPage(window, [&] {
                for (const Reading& reading : MeasureCaptions(window))
                    if (reading.pixels > 0 && reading.contrast < ReadableContrast)
                        faults << look + ": " + reading.where + " " + QString::number(reading.contrast, 'f', 2);
            });
        }
        return faults;
    }

    SharpText sharp;
};

}  // namespace

// Windows opened under the default look and under each skin, then the skin shifted while they stay
// open: every label, button, check box, radio button and group-box title keeps 4.5:1 against what is
// drawn behind it.
TEST_F(SkinContrastTest, EveryCaptionOfEveryWindowReadsUnderEveryLook) {
    QStringList faults;
    UnderEveryLook([] {}, [&](const QString& look) { faults << Unreadable(look); });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " unreadable:\n" << faults.join(u'\n').toStdString();
}

// A ticked option's blue and the others' black follow the skin while a window is open, and are the
// plain blue and black again once the skin is removed.
TEST_F(SkinContrastTest, OptionColoursFollowTheSkinAndComeBack) {
    AlignWindow window(nullptr);
    window.show();
    auto* selected = Unit<QRadioButton>(&window, "单选框align_muscle");
    auto* other = Unit<QRadioButton>(&window, "单选框align_mafft");
    ASSERT_TRUE(selected->isChecked());
    EXPECT_EQ(ShownCaptionColor(selected), QColor(Qt::blue));
    EXPECT_EQ(ShownCaptionColor(other), QColor(Qt::black));

    ASSERT_TRUE(ApplySkin(3, 0, 0));  // Black
    QCoreApplication::processEvents();
    const QColor window3 = QApplication::palette().color(QPalette::Window);
    EXPECT_NE(ShownCaptionColor(selected), QColor(Qt::blue));
    EXPECT_GE(ContrastRatio(ShownCaptionColor(selected), window3), ReadableContrast);
    EXPECT_GE(ContrastRatio(ShownCaptionColor(other), window3), ReadableContrast);
    EXPECT_GT(ShownCaptionColor(selected).blueF(), ShownCaptionColor(selected).redF()) << "still the skin's blue";
    EXPECT_EQ(GivenCaptionColor(selected), QColor(Qt::blue));

    RemoveSkin();
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownCaptionColor(selected), QColor(Qt::blue));
    EXPECT_EQ(ShownCaptionColor(other), QColor(Qt::black));
}

// The "DNA2AA" button of tool bar 2 drops down the "Translate" menu: its caption stays whole and
// clear of the arrow under every skin (and without one), and tool bar 2 still fits the main window.
TEST_F(SkinContrastTest, DropDownCaptionClearsItsArrowUnderEverySkin) {
    for (int skin = 0; skin <= SkinCount; ++skin) {
        SCOPED_TRACE(SkinName(skin).toStdString());
        skin == 0 ? RemoveSkin() : void(ApplySkin(skin, 0, 0));
        MainWindow window;
        window.show();
        QCoreApplication::processEvents();
        auto* button =
            qobject_cast<QToolButton*>(window.toolsBar()->widgetForAction(window.toolsBar()->actions().value(11)));
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->text(), "DNA2AA");
        ASSERT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);

        QStyleOptionToolButton option;
        option.initFrom(button);
        option.rect = button->rect();
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        option.toolButtonStyle = button->toolButtonStyle();
        option.text = button->text();
        const QRect arrow =
            button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
        const QRect ink = InkBounds(button);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LT(ink.right(), arrow.left())
            << "caption ends at " << ink.right() << ", arrow starts at " << arrow.left();
        EXPECT_GE(ink.width(), button->fontMetrics().tightBoundingRect(button->text()).width() - 1) << "caption cut";
        EXPECT_LE(window.toolsBar()->sizeHint().width(), 800) << "every button of tool bar 2 shows";
    }
}

// The Filter help's black body and blue headings read on the text box under a dark skin too, and are
// black and blue again without a skin.
TEST_F(SkinContrastTest, HelpTextReadsOnItsBox) {
    FilterHelpWindow window;
    window.show();
    auto* box = Unit<QTextEdit>(&window, "超级编辑框1");
    auto colours = [&] {
        std::vector<QColor> seen;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (!fragment.fragment().text().trimmed().isEmpty())
                    seen.push_back(fragment.fragment().charFormat().foreground().color());
        return seen;
    };
    const std::vector<QColor> plain = colours();
    ASSERT_EQ(plain.size(), 4u);  // heading, text, heading, text
    EXPECT_EQ(plain[0], QColor(Qt::blue));
    EXPECT_EQ(plain[1], QColor(Qt::black));
    EXPECT_EQ(box->toPlainText().count(QString::fromUtf8(FilterHelpWindow::kAlignmentHeading)), 1);

    ASSERT_TRUE(ApplySkin(3, 0, 0));
    QCoreApplication::processEvents();
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (const QColor& colour : colours())
        EXPECT_GE(ContrastRatio(colour, base), ReadableContrast) << colour.name().toStdString();
    EXPECT_EQ(box->toPlainText().count(QString::fromUtf8(FilterHelpWindow::kAlignmentHeading)), 1)
        << "text not doubled";

    RemoveSkin();
    QCoreApplication::processEvents();
    EXPECT_EQ(colours(), plain);
}

namespace {
// The median contrast of the pixels of an image that differ from its background and from the colours
// given as not being writing (grid lines, bars); 0 when there are none.
double InkContrast(const QImage& image, const QColor& background, const std::vector<QColor>& notInk = {}) {
    std::vector<double> contrasts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == background || std::find(notInk.begin(), notInk.end(), pixel) != notInk.end()) continue;
            contrasts.push_back(ContrastRatio(pixel, background));
        }
    if (contrasts.empty()) return 0;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    return contrasts[contrasts.size() / 2];
}
}  // namespace

// The sequence editor's coloured bases and the GC chart's writing read on their boxes under every
// skin and without one, where the bases keep their own colours as far as they read.
TEST_F(SkinContrastTest, EditorBasesAndChartWritingReadUnderEverySkin) {
    const std::vector<QColor> bases{QColor(0x00, 0x80, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00),
                                    QColor(0x90, 0x00, 0xFF)};  // A, C, G, T
    for (int skin = 0; skin <= SkinCount; ++skin) {
        SCOPED_TRACE(SkinName(skin).toStdString());
        skin == 0 ? RemoveSkin() : void(ApplySkin(skin, 0, 0));
        QCoreApplication::processEvents();
        const QColor base = QApplication::palette().color(QPalette::Base);
        for (int letter = 0; letter < 4; ++letter) {
            SequenceTextView view;
            view.resize(300, 80);
            view.setText(std::string("AAAAAAAA\r\nCCCCCCCC\r\nGGGGGGGG\r\nTTTTTTTT").substr(letter * 10, 8));
            view.setBaseColouring(true);
            view.show();
            QCoreApplication::processEvents();
            const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (skin == 0) {
                // A, C and T in their own colours; G's pure red (4:1 on white) a shade darker.
                int inBaseColour = 0, darkerRed = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        inBaseColour += pixel == bases[letter];
                        darkerRed +=
                            pixel.red() >= 0xC0 && pixel.red() < 0xFF && pixel.green() == 0 && pixel.blue() == 0;
                    }
                EXPECT_GT(letter == 2 ? darkerRed : inBaseColour, 0) << "letter " << letter;
            }
            EXPECT_GE(InkContrast(image, base), ReadableContrast) << "letter " << letter;
        }
        GcBarChartWidget chart;
        chart.resize(400, 300);
        chart.setBars({{"seq1", 100.0f}, {"seq2", 50.0f}});
        chart.show();
        QCoreApplication::processEvents();
        const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(InkContrast(image, base, {QColor(0xC8, 0xC8, 0xC8), QColor(0x41, 0x69, 0xE1)}), ReadableContrast);

        // On paper the text is black whatever the skin.
        SequenceTextView box;
        box.setText(">plain text\r\nNNNNNNNN");
        RichEditHelper helper;
        ASSERT_TRUE(helper.Attach(&box));
        QImage board(400, 100, QImage::Format_RGB32);
        board.fill(Qt::white);
        ASSERT_TRUE(helper.RenderToBoard(board, QRect(10, 10, 300, 80)));
        EXPECT_GE(InkContrast(board, Qt::white), ReadableContrast);
    }
    RemoveSkin();
}
