/*
 * Keeps a table from title to factory and, per title, guarded pointers to the windows opened under
 * it. open() reports the request to the observer first, even for an unknown title. It then raises
 * an open single-instance window, or builds one, makes it a top-level window deleted on close,
 * fits it to the screen and shows it. A modal window is then either handed to the test hook or
 * waited on in a local event loop until it is destroyed.
 */
#include "ui/WindowRegistry.h"

#include <QEventLoop>
#include <QWidget>

#include "ui/ModalOwnerHold.h"
#include "ui/ScreenFit.h"

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(const QString& title, Factory factory, bool singleInstance) {
    // A second add with the same title replaces the earlier entry.
    entries_.insert(title, Entry{std::move(factory), singleInstance});
}

bool WindowRegistry::has(const QString& title) const { return entries_.contains(title); }

QStringList WindowRegistry::titles() const {
    QStringList titles = entries_.keys();
    titles.sort();
    return titles;
}

QWidget* WindowRegistry::find(const QString& title) const {
    // Closed windows leave null QPointers behind, so the first live one is returned.
    for (const auto& window : openWindows_.value(title))
        if (window) return window;
    return nullptr;
}

QWidget* WindowRegistry::open(const QString& title, QWidget* owner, Modality modality) {
    if (openObserver_) openObserver_({title, modality, owner});
    const auto entry = entries_.constFind(title);
    if (entry == entries_.constEnd()) return nullptr;

    if (entry->singleInstance) {
        if (QWidget* existing = find(title)) {
            existing->raise();
            existing->activateWindow();
            return existing;
        }
    }

    QWidget* window = entry->factory(owner);
    if (!window) return nullptr;
    window->setWindowFlag(Qt::Window, true);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    auto& list = openWindows_[title];
    // Guards of windows already deleted are dropped here, which keeps each list from growing with
    // every open.
    list.removeAll(nullptr);
    list.append(window);
    FitOnScreen(window);

    if (modality == Modality::NonModal) {
        window->show();
        return window;
    }

    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (modalHook_) {
        QPointer<QWidget> guard(window);
        modalHook_(window);
        return guard && guard->isVisible() ? guard.data() : nullptr;
    }
    // Like a dialog, a modal window keeps its owner until it has returned.
    const ModalOwnerHold hold(owner);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return nullptr;
}
