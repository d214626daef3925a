#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "support/GuiTestSupport.h"
#include "support/RealMessageBoxes.h"
#include "ui/DialogService.h"

namespace {
// A window as the registry makes it: deleted when closed.
QWidget* MakeWindow(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->show();
    return window;
}
}  // namespace

// A window closed while a box of its own is open (the program's end or a logout closes every
// window): the box stays until it is answered and gives its answer, the window is hidden at once and
// goes only once the code that opened the box has returned to the event loop. Whether the box belongs
// to the window itself, to a page inside it or to a window it owns, and whether the window itself or
// the one that owns it is closed.
TEST(ClosedUnderItsBox, TheBoxStaysUntilAnsweredAndTheWindowGoesAfterIt) {
    struct Box {
        const char* kind;
        MessageIcon icon;
        MessageButtons buttons;
        QMessageBox::StandardButton pressed;
        MessageAnswer answer;
    };
    const Box boxes[] = {
        {"ending", MessageIcon::Info, MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {"question", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Yes, MessageAnswer::Yes},
        {"error", MessageIcon::Error, MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok},
    };
    struct Where {
        const char* name;
        // Makes the windows under `top` (closed in the test) and returns the box's owner.
        std::function<QWidget*(QWidget* top)> owner;
    };
    const Where places[] = {
        {"the window's own box", [](QWidget* top) { return top; }},
        {"a page's box",
         [](QWidget* top) {
             auto* page = new QWidget(top);
             (new QVBoxLayout(top))->addWidget(page);
             return page;
         }},
        {"a box of a window it owns", [](QWidget* top) { return MakeWindow(top); }},
    };
    for (const Box& box : boxes) {
        for (const Where& where : places) {
            SCOPED_TRACE(std::string(box.kind) + " / " + where.name);
            QPointer<QWidget> top = MakeWindow(nullptr);
            QPointer<QWidget> owner = where.owner(top);
            bool boxShownWhileClosed = false;
            bool windowHidden = false;
            bool windowStayedUnderBox = false;
            RealMessageBoxes real([&](QMessageBox* shown) {
                top->close();
                // The box's own loop delivers the closed window's deletion, if anything does.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                windowStayedUnderBox = !top.isNull() && !owner.isNull();
                windowHidden = !top.isNull() && !top->isVisible();
                boxShownWhileClosed = shown->isVisible();
                RealMessageBoxes::Press(shown, box.pressed);
            });
            const MessageAnswer answer = ShowMessage(owner, QStringLiteral("Cut alignment completed!"),
                                                     QStringLiteral("Info:"), box.icon, box.buttons);
            EXPECT_EQ(answer, box.answer);
            EXPECT_TRUE(windowStayedUnderBox);
            EXPECT_TRUE(windowHidden);
            EXPECT_TRUE(boxShownWhileClosed);
            EXPECT_FALSE(owner.isNull()) << "the window went before the code that opened the box returned";
            EXPECT_TRUE(WaitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return top.isNull() && owner.isNull();
            }));
            delete top.data();
        }
    }
}

// A box whose loop ends without an answer (the program ends under it) answers what changes nothing,
// and that answer is its default button too: Return pressed for something else loses nothing.
TEST(ClosedUnderItsBox, ABoxEndedWithoutAnAnswerChangesNothing) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
        QMessageBox::StandardButton defaultButton;
    };
    const Case cases[] = {{MessageButtons::Ok, MessageAnswer::Ok, QMessageBox::Ok},
                          {MessageButtons::YesNo, MessageAnswer::No, QMessageBox::No},
                          {MessageButtons::OkCancel, MessageAnswer::Cancel, QMessageBox::Cancel},
                          {MessageButtons::SaveDiscardCancel, MessageAnswer::Cancel, QMessageBox::Cancel}};
    for (const Case& c : cases) {
        QPointer<QWidget> window = MakeWindow(nullptr);
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        RealMessageBoxes real([&defaultButton](QMessageBox* shown) {
            defaultButton = shown->standardButton(shown->defaultButton());
            QTimer::singleShot(10, shown, [shown] { shown->done(0); });
        });
        EXPECT_EQ(ShowMessage(window, QStringLiteral("End the run?"), QStringLiteral("Info:"), MessageIcon::Question,
                              c.buttons),
                  c.answer);
        EXPECT_EQ(defaultButton, c.defaultButton);
        delete window.data();
    }
}
