#include "ui/ModalOwnerHold.h"

#include <QEvent>
#include <QHash>

namespace {
// Keeps the deferred deletion of held widgets back and lets it happen once the last hold goes.
class DeletionHolds : public QObject {
public:
    static DeletionHolds& instance() {
        static auto* holds = new DeletionHolds;  // lives as long as the process: widgets may outlive any owner
        return *holds;
    }

    void hold(QWidget* widget) {
        Hold& hold = holds_[widget];
        if (hold.count++ > 0) return;
        widget->installEventFilter(this);
        // A widget deleted outright (not through a close) takes its holds with it.
        hold.gone = connect(widget, &QObject::destroyed, this, [this, widget] { holds_.remove(widget); });
    }

    // widget is null when it was deleted outright meanwhile: its holds went with it.
    void release(QWidget* widget) {
        if (!widget) return;
        const auto found = holds_.find(widget);
        if (found == holds_.end() || --found->count > 0) return;
        const bool deletePending = found->deletePending;
        disconnect(found->gone);
        holds_.erase(found);
        widget->removeEventFilter(this);
        if (deletePending) DeleteWhenBackInLoop(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete) return false;
        const auto found = holds_.find(watched);
        if (found == holds_.end()) return false;
        found->deletePending = true;
        return true;
    }

private:
    // A deletion posted from here happens when control is back in the event loop this code runs in,
    // never inside a dialog opened after it. It goes through a fresh object: the widget's own
    // deferred deletion was taken already, and Qt may drop another one posted for the same object.
    static void DeleteWhenBackInLoop(QWidget* widget) {
        auto* deleter = new QObject;
        QObject::connect(deleter, &QObject::destroyed, [widget = QPointer<QWidget>(widget)] { delete widget.data(); });
        deleter->deleteLater();
    }

    struct Hold {
        int count = 0;
        bool deletePending = false;
        QMetaObject::Connection gone;
    };
    QHash<const QObject*, Hold> holds_;
};
}  // namespace

ModalOwnerHold::ModalOwnerHold(QWidget* owner) {
    // The owner itself and every window above it: deleting any of them would delete the dialog.
    for (QWidget* widget = owner; widget; widget = widget->parentWidget())
        if (widget == owner || widget->isWindow()) {
            held_.emplace_back(widget);
            DeletionHolds::instance().hold(widget);
        }
}

ModalOwnerHold::~ModalOwnerHold() {
    for (const QPointer<QWidget>& widget : held_) DeletionHolds::instance().release(widget);
}
