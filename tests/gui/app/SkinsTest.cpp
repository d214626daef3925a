/*
 * Tests the skin engine by looking at the application's palette and style sheet and at rendered
 * pixels. Each built-in skin must apply and come off without Qt warnings, must leave visible the
 * colours that windows give their own widgets, must shift its colours by tone and light within
 * clamped ranges, and must leave the program with no skin when its data cannot be used.
 * SampleWindow builds one widget of each styled kind with a few widget-local colours. PixelsNear
 * counts the grabbed pixels close to a colour, and WarningLog catches Qt's messages while it
 * lives. The last test drives the same engine through the setting window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/SettingWindow.h"
#include "app/Skins.h"
#include "app/Startup.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {

// The colours the sample window gives its own widgets. ExpectOwnColorsShow looks for each of them
// in the rendered pixels.
const QColor Blue(0, 0, 255);
const QColor CellRed(255, 0, 0);
const QColor CellTextGreen(0, 160, 0);

// Pixels of the widget's rendering within a small distance of the colour.
int PixelsNear(QWidget* widget, const QColor& color) {
    // Coordinates start at the widget's own top-left, so only pixels inside this widget and its
    // children are counted.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel must differ by less than 40, so smoothed glyph edges still count. For
            // pure blue (0,0,255), the pixel (30,30,230) matches but (40,0,255) does not.
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
                std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

// Only the WindowText role is changed. This is the palette route for a caption colour, and the
// tests expect it to survive every skin.
void SetCaptionColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A window with one of each kind of widget the skins style, and the per-widget colours the tool
// windows set: captions of ticked options made blue through the widget's palette or through its own
// style sheet, and grid cells with their own background and text colours.
struct SampleWindow {
    // The window owns every widget below through its layouts and central widget, so the raw
    // pointers stay valid as long as the struct does.
    QMainWindow window;
    QCheckBox* paletteCaption = nullptr;
    QRadioButton* sheetCaption = nullptr;
    QCheckBox* laterCaption = nullptr;
    QTableWidget* grid = nullptr;

    SampleWindow() {
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
        QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
        tools->addAction(QStringLiteral("Align"));
        tools->addWidget(new QComboBox);
        window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Ready")));
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        auto* tabs = new QTabWidget;
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* group = new QGroupBox(QStringLiteral("Options"));
        auto* groupLayout = new QVBoxLayout(group);
        // The three captions differ only in how their blue arrives: through the palette, through
        // the widget's own style sheet, or, for laterCaption, not here but after the first skin is
        // on.
        paletteCaption = new QCheckBox(QStringLiteral("Ticked option WWWWWWWW"));
        paletteCaption->setChecked(true);
        SetCaptionColor(paletteCaption, Blue);
        sheetCaption = new QRadioButton(QStringLiteral("Selected option WWWWWWWW"));
        sheetCaption->setChecked(true);
        sheetCaption->setStyleSheet(QStringLiteral("color: #0000ff"));
        laterCaption = new QCheckBox(QStringLiteral("Option ticked later WWWWWWWW"));
        groupLayout->addWidget(paletteCaption);
        groupLayout->addWidget(sheetCaption);
        groupLayout->addWidget(laterCaption);
        pageLayout->addWidget(group);
        pageLayout->addWidget(new QLineEdit(QStringLiteral("D:/Corvidane/tmp/")));
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("Default"), QStringLiteral("Areo")});
        pageLayout->addWidget(combo);
        pageLayout->addWidget(new QSpinBox);
        auto* progress = new QProgressBar;
        progress->setValue(40);
        pageLayout->addWidget(progress);
        tabs->addTab(page, QStringLiteral("Options"));
        tabs->addTab(new QPlainTextEdit(QStringLiteral(">seq\r\nACGT")), QStringLiteral("Text"));
        layout->addWidget(tabs);
        // In the 2×3 grid, cell (0,0) gets a red background. Cell (1,1) gets large bold green text
        // in a column widened to 160, which gives the green text room for enough pixels.
        grid = new QTableWidget(2, 3);
        auto* colored = new QTableWidgetItem(QStringLiteral("WWWW"));
        colored->setBackground(CellRed);
        grid->setItem(0, 0, colored);
        auto* coloredText = new QTableWidgetItem(QStringLiteral("WWWWWWWW"));
        QFont bold = coloredText->font();
        bold.setBold(true);
        bold.setPointSize(14);
        coloredText->setFont(bold);
        coloredText->setForeground(CellTextGreen);
        grid->setItem(1, 1, coloredText);
        grid->setColumnWidth(1, 160);
        layout->addWidget(grid);
        layout->addWidget(new QLabel(QStringLiteral("Skin choice:")));
        layout->addWidget(new QPushButton(QStringLiteral("GO")));
        window.setCentralWidget(central);
        // Resizing and showing lets the layouts give every widget a real size before anything is
        // grabbed.
        window.resize(520, 560);
        window.show();
    }

    // Pending events are processed first, because palette and style changes reach widgets through
    // events. The red background fills a whole cell, so its threshold is 200 pixels against 20 for
    // text.
    void ExpectOwnColorsShow(const std::string& when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        EXPECT_GT(PixelsNear(paletteCaption, Blue), 20) << "caption blue through its palette";
        EXPECT_GT(PixelsNear(sheetCaption, Blue), 20) << "caption blue through its own style sheet";
        EXPECT_GT(PixelsNear(laterCaption, Blue), 20) << "caption made blue under an earlier skin";
        EXPECT_GT(PixelsNear(grid->viewport(), CellRed), 200) << "cell background";
        EXPECT_GT(PixelsNear(grid->viewport(), CellTextGreen), 20) << "cell text colour";
    }
};

// Collects Qt's warnings (style sheets that fail to parse are reported only there).
class WarningLog {
public:
    // The previous handler is kept so the destructor can put it back. The shared list is cleared
    // so lines from an earlier log do not carry over. Two logs alive at once would share and clear
    // the same list.
    WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::Record); Lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    QStringList lines() const { return Lines(); }

private:
    // The lines live in a function-local static because a Qt message handler is a plain function
    // with no object to hold them.
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }
    // Debug and info messages are dropped; warnings and worse are kept.
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // The offscreen platform's own remark about window sizes is no fault of a skin.
        if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QStringLiteral("propagateSizeHints")))
            Lines() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace

// Warnings are collected over all skins and checked once at the end. After each RemoveSkin, the
// sheet and the Window and WindowText colours must equal what they were before the loop.
TEST(Skins, EachSkinAppliesAndRemovesWithoutError) {
    SampleWindow sample;
    const QPalette originalPalette = QApplication::palette();
    const QString originalSheet = qApp->styleSheet();
    WarningLog warnings;
    for (int skin = 1; skin <= SkinCount; ++skin) {
        SCOPED_TRACE(SkinName(skin).toStdString());
        ASSERT_FALSE(BuiltInSkinData(skin).isEmpty());
        EXPECT_TRUE(ApplySkin(skin, 0, 0));
        EXPECT_FALSE(qApp->styleSheet().isEmpty());
        EXPECT_NE(QApplication::palette().color(QPalette::Window), originalPalette.color(QPalette::Window));
        QCoreApplication::processEvents();  // the new palette reaches the widgets through events
        sample.window.grab();                // polishes every widget against the sheet
        // Inner widgets take their fields and buttons from the skin's palette, not from a container.
        for (QWidget* inner : sample.window.findChildren<QWidget*>()) {
            // Only line edits, combo boxes and check boxes are checked. Their base and button
            // colours must equal the application palette's, so no container's palette has replaced
            // them.
            if (!qobject_cast<QLineEdit*>(inner) && !qobject_cast<QComboBox*>(inner) &&
                !qobject_cast<QCheckBox*>(inner))
                continue;
            EXPECT_EQ(inner->palette().base().color(), QApplication::palette().base().color())
                << inner->metaObject()->className();
            EXPECT_EQ(inner->palette().button().color(), QApplication::palette().button().color());
        }
        RemoveSkin();
        EXPECT_EQ(qApp->styleSheet(), originalSheet);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), originalPalette.color(QPalette::Window));
        EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), originalPalette.color(QPalette::WindowText));
        // Grabbing again after removal polishes the widgets against the restored sheet, so any
        // warning this raises is logged too.
        sample.window.grab();
    }
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(u'\n').toStdString();
}

TEST(Skins, SkinFilesSetNoTextColourOutsideTheirPalette) {
    // A text colour in a rule would hide the colours windows give their own widgets.
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The prefix must be the start of a line or a character that is neither '-' nor a word
    // character. So "  color: red" matches, while "background-color:" and "border-color:" do not.
    static const QRegularExpression textColor(QStringLiteral(R"((^|[^-\w])(color|selection-color)\s*:)"));
    for (int skin = 1; skin <= SkinCount; ++skin) {
        // Block comments are removed first, non-greedily and across lines. Then the SkinPalette
        // block is removed, because text colours are allowed there; [^}]* ends that block at its
        // first closing brace.
        QString sheet = QString::fromUtf8(BuiltInSkinData(skin)).remove(comment);
        sheet.remove(QRegularExpression(QStringLiteral(R"(SkinPalette\s*\{[^}]*\})")));
        EXPECT_FALSE(textColor.match(sheet).hasMatch()) << SkinName(skin).toStdString();
    }
}

// The assertion checks that the fixture shows blue before any skin, so a later failure points at a
// skin and not at the sample window.
TEST(Skins, WidgetColoursShowUnderEverySkinAndAfterwards) {
    SampleWindow sample;
    sample.window.grab();
    ASSERT_GT(PixelsNear(sample.paletteCaption, Blue), 20) << "the fixture shows blue without skin";

    struct Shift { int tone, light; };
    // Zero shift, a positive tone with darker light, and a negative tone with lighter light.
    const Shift shifts[] = {{0, 0}, {120, -40}, {-180, 60}};
    bool laterCaptionColored = false;
    for (int skin = 1; skin <= SkinCount; ++skin)
        for (const Shift& shift : shifts) {
            ASSERT_TRUE(ApplySkin(skin, shift.tone, shift.light));
            // laterCaption is coloured once, right after skin 1 with zero shift is applied. Every
            // later skin, shift and the final removal must keep that colour.
            if (!laterCaptionColored) {
                // Ticked while the first skin is on; the next changes of skin must keep it.
                SetCaptionColor(sample.laterCaption, Blue);
                laterCaptionColored = true;
            }
            sample.ExpectOwnColorsShow(SkinName(skin).toStdString() + " tone " + std::to_string(shift.tone) +
                                       " light " + std::to_string(shift.light));
        }
    RemoveSkin();
    sample.ExpectOwnColorsShow("after the skin is removed");
}

TEST(Skins, ToneAndLightAreClampedAndShiftTheWholeSkin) {
    const QColor window = QColor::fromString(QStringLiteral("#dfe9f5"));  // Areo's window colour
    ASSERT_TRUE(ApplySkin(1, 0, 0));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
    const QString plainSheet = qApp->styleSheet();

    // With hue h, the window's hue must become (h + 180) % 360 while its lightness stays within 1.
    ASSERT_TRUE(ApplySkin(1, 500, 0));  // reaches the skin as 180
    const QColor turned = QApplication::palette().color(QPalette::Window);
    EXPECT_NEAR(turned.hslHue(), (window.hslHue() + 180) % 360, 1);
    EXPECT_NEAR(turned.lightness(), window.lightness(), 1);
    EXPECT_NE(qApp->styleSheet(), plainSheet);
    // That colour must vanish from the sheet, so colours written into the sheet are shifted along
    // with the palette.
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("#fdfeff"))) << "gradient stops turn too";

    // Light is clamped to the range -100..100; its ends give pure black and pure white.
    ASSERT_TRUE(ApplySkin(1, 0, -300));  // reaches the skin as -100: all black
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#000000");
    ASSERT_TRUE(ApplySkin(1, 0, 100));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#ffffff");

    ASSERT_TRUE(ApplySkin(3, 0, 0));
    // The shift is applied to the skin already on, and light 100 turns Base white. RemoveSkin then
    // leaves no skin for later tests.
    AdjustSkinHsv(0, 100);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base).name(), "#ffffff");
    RemoveSkin();
}

TEST(Skins, UnusableSkinLeavesTheProgramWithoutSkin) {
    const QString originalSheet = qApp->styleSheet();
    const QColor originalWindow = QApplication::palette().color(QPalette::Window);
    // The rejected inputs are: no data, a sheet without a palette block, a palette that gives
    // window but not text, and a palette whose window colour does not parse.
    const QByteArray broken[] = {QByteArray(), QByteArray("QPushButton { border: 1px solid #000000; }"),
                                 QByteArray("SkinPalette { window: #ffffff; }"),
                                 QByteArray("SkinPalette { window: nonsense; text: #000000; }")};
    for (const QByteArray& skinFile : broken) {
        // Skin 2 is applied first, so a refused skin must also take off the skin already on. The
        // sheet and window colour must return to what they were before skin 2.
        ASSERT_TRUE(ApplySkin(2, 0, 0));
        EXPECT_FALSE(ApplySkinData(skinFile, 0, 0)) << skinFile.toStdString();
        EXPECT_EQ(qApp->styleSheet(), originalSheet);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), originalWindow);
    }
    ASSERT_TRUE(ApplySkin(2, 0, 0));
    // Skin number 7 is refused as well, and the sheet must again be the original one afterwards.
    EXPECT_FALSE(ApplySkin(7, 0, 0));
    EXPECT_EQ(qApp->styleSheet(), originalSheet);
}

TEST(Skins, RemoveSkinWithoutSkinChangesNothing) {
    const bool loadedBefore = SkinEngineLoaded();
    const QString ownSheet = QStringLiteral("QToolTip { border: 1px solid #123456; }");
    qApp->setStyleSheet(ownSheet);
    RemoveSkin();
    EXPECT_EQ(qApp->styleSheet(), ownSheet);
    // The engine-loaded check only holds if nothing loaded the engine earlier in this process.
    if (!loadedBefore) {
        EXPECT_FALSE(SkinEngineLoaded()) << "removing no skin prepares nothing";
    }
    // The own sheet is cleared so later tests start without it.
    qApp->setStyleSheet(QString());
}

// The choice box, tone field and go button are found by their object names.
TEST(Skins, SettingWindowGoDressesAndUndressesTheProgram) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    program.startProgram();
    const QString originalSheet = qApp->styleSheet();
    SettingWindow window;
    auto* choice = Unit<QComboBox>(&window, "组合框1");
    auto* go = Unit<QPushButton>(&window, "按钮3");

    choice->setCurrentIndex(3);  // "Black"
    // The typed tone goes through the same clamping as ApplySkin, so 500 reaches the skin as 180.
    Unit<QLineEdit>(&window, "编辑框2")->setText(QStringLiteral("500"));
    go->click();
    const QColor black = QColor::fromString(QStringLiteral("#2d2f33"));
    const QColor turned = QApplication::palette().color(QPalette::Window);
    EXPECT_NEAR(turned.hslHue(), (black.hslHue() + 180) % 360, 1) << "tone 500 reaches the skin as 180";
    EXPECT_NE(qApp->styleSheet(), originalSheet);

    // Choosing entry 0 and pressing go removes the skin and brings back the sheet from before.
    choice->setCurrentIndex(0);  // "Default"
    go->click();
    EXPECT_EQ(qApp->styleSheet(), originalSheet);
}
