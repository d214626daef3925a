#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class Modality { NonModal, Modal };

// Windows are made by title through this one registry, so the main window, the editor, another
// window or a test opens any window the same way. Each window is a top-level QWidget owned by the
// window that opened it (it closes with its owner) and is deleted when it is closed.
class WindowRegistry {
public:
    using Factory = std::function<QWidget*(QWidget* owner)>;

    static WindowRegistry& instance();

    // singleInstance: opening again raises the open window instead of making another.
    void add(const QString& title, Factory factory, bool singleInstance = true);
    bool has(const QString& title) const;
    // Every registered title, sorted (tests walk all windows).
    QStringList titles() const;
    // Forgets the title (tests that stand in for a window not built yet); open windows stay open.
    void remove(const QString& title) { entries_.remove(title); }

    // Opens the window. NonModal returns at once; Modal blocks until the window is closed and then
    // returns nullptr (the window is gone). Returns nullptr for an unknown title.
    QWidget* open(const QString& title, QWidget* owner, Modality modality = Modality::NonModal);

    // The open window with this title, or nullptr.
    QWidget* find(const QString& title) const;

    // Tests: called with each modal window after it is shown, instead of blocking. The hook may
    // close the window; when it does not, the window stays open and open() returns it.
    void setModalHook(std::function<void(QWidget*)> hook) { modalHook_ = std::move(hook); }

    // Called with every open request, before the window is made (tests of the menus record them).
    struct OpenRecord { QString title; Modality modality; QWidget* owner; };
    void setOpenObserver(std::function<void(const OpenRecord&)> observer) { openObserver_ = std::move(observer); }

private:
    struct Entry { Factory factory; bool singleInstance = true; };
    QHash<QString, Entry> entries_;
    QHash<QString, QList<QPointer<QWidget>>> openWindows_;
    std::function<void(QWidget*)> modalHook_;
    std::function<void(const OpenRecord&)> openObserver_;
};
