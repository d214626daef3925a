#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "app/Skins.h"
#include "app/Startup.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/BatchToolWindow.h"

// Glyphs drawn without smoothing, so every pixel of a letter has the text colour itself.
class SharpText {
public:
    SharpText() : previous_(QApplication::font()) {
        QFont sharp = previous_;
        sharp.setStyleStrategy(QFont::NoAntialias);
        QApplication::setFont(sharp);
    }
    ~SharpText() { QApplication::setFont(previous_); }

private:
    QFont previous_;
};

struct SkinShift {
    int tone, light;
};
// Each skin as it comes, with turns of the hue towards darker and towards lighter, and the far ends of
// what the Setting window allows (tone -180..180, brightness -100..100). The colours of every allowed
// shift are held to the same contrasts by SkinPaletteTest.
inline constexpr SkinShift kSkinShifts[] = {{0, 0},     {120, -40},  {-180, 60}, {90, -60},
                                            {180, -100}, {-90, 100}, {45, 80}};

inline QString SkinLook(int skin, const SkinShift& shift) {
    return QStringLiteral("%1 tone %2 light %3").arg(SkinName(skin)).arg(shift.tone).arg(shift.light);
}

// Each page of every tab or stack in turn, so what hidden pages hold is looked at too.
template <class Check>
void ForEachPage(QWidget* window, const Check& check) {
    check();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown) continue;
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            check();
        }
        tabs->setCurrentIndex(shown);
    }
}

// The main window and every registered window, open over an owner (windows added later are covered
// as soon as they are registered), with a work folder and desktop of the test's own.
class EveryWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        RegisterEveryWindow();
        owner.resize(800, 450);
    }
    void TearDown() override { CloseAll(); }

    void OpenAll() {
        main = std::make_unique<MainWindow>();
        main->show();
        windows.push_back(main.get());
        for (const QString& title : WindowRegistry::instance().titles())
            if (QWidget* window = WindowRegistry::instance().open(title, &owner)) {
                window->show();
                windows.push_back(window);
            }
        QCoreApplication::processEvents();
    }
    void CloseAll() {
        main.reset();
        for (QPointer<QWidget>& window : windows)
            if (window) window->close();
        windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Under every look a user can choose: the default look (no skin, nothing to shift), then each skin
    // with each shift. The windows are opened under the look and made ready by prepare(); check(look)
    // runs for each shift while they stay open, as when a user shifts a skin with windows open.
    template <class Prepare, class Check>
    void UnderEveryLook(const Prepare& prepare, const Check& check) {
        for (int skin = 0; skin <= SkinCount; ++skin) {
            if (skin == 0)
                RemoveSkin();
            else
                ASSERT_TRUE(ApplySkin(skin, 0, 0));
            OpenAll();
            ASSERT_GT(windows.size(), 20u);
            prepare();
            for (const SkinShift& shift : kSkinShifts) {
                if (skin == 0 && (shift.tone || shift.light)) continue;
                if (skin > 0) AdjustSkinHsv(shift.tone, shift.light);
                QCoreApplication::processEvents();
                check(SkinLook(skin, shift));
            }
            CloseAll();
        }
        RemoveSkin();
    }

    // What a window holds in use: a ticked and an unticked file in every file list, a row in every
    // empty table, and two compared sequences in the Cmp2Seq grid (through its Input dialog).
    void FillAll() {
        for (QPointer<QWidget>& window : windows) {
            if (!window) continue;
            if (auto* tool = qobject_cast<BatchToolWindow*>(window.data()))
                for (QListWidget* list : tool->findChildren<QListWidget*>())
                    if (list->count() == 0 && list->objectName().startsWith(QStringLiteral("选择列表框"))) {
                        tool->appendFile(QStringLiteral("/data/genes/ticked.fasta"), true, list);
                        tool->appendFile(QStringLiteral("/data/genes/unticked.fasta"), false, list);
                    }
            for (QTableWidget* table : window->findChildren<QTableWidget*>())
                if (table->rowCount() == 0 && table->columnCount() > 0) {
                    table->insertRow(0);
                    for (int column = 0; column < table->columnCount(); ++column)
                        table->setItem(0, column, new QTableWidgetItem(QStringLiteral("Cell %1").arg(column + 1)));
                }
            if (window->windowTitle() == QString::fromUtf8(WindowTitle::Cmp2Seq)) {
                // Opened again over the Cmp2Seq window, whose grid it fills.
                const QString inputTitle = QString::fromUtf8(WindowTitle::Cmp2SeqInput);
                if (QWidget* unowned = WindowRegistry::instance().find(inputTitle)) delete unowned;
                QPointer<QWidget> input = WindowRegistry::instance().open(inputTitle, window);
                if (!input) continue;
                Unit<QPlainTextEdit>(input, "编辑框1")->setPlainText(QStringLiteral("ATGAAACCCGGGTTT"));
                Unit<QPlainTextEdit>(input, "编辑框2")->setPlainText(QStringLiteral("ATGAAGCCAGGCTTT"));
                Unit<QPushButton>(input, "按钮cmp2seq_manual_run")->click();
                QCoreApplication::processEvents();
            }
        }
        QCoreApplication::processEvents();
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    FakeDesktopServices desktop;
    ScopedDesktopServices desktopInstalled{desktop};
    QWidget owner;
    std::unique_ptr<MainWindow> main;
    std::vector<QPointer<QWidget>> windows;
};
