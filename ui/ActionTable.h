#pragma once
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>
#include <QToolBar>
#include <cstddef>

// A window's tool bars and menus as tables: each entry gives its caption, its tip and what it does,
// so one table builds the bar, the menus that repeat its entries, and the tests that press every
// entry. An entry is built with its action or not at all: an action cannot be empty (no null pointer
// or {} makes one), and the constructors run while the table is compiled. A separator is the only
// entry without an action; nothing falls through to a default.

// Never defined: a table entry that reaches it (a button or item without a caption) does not compile.
void AToolBarOrMenuEntryNeedsACaption();

template <class Action>
class ToolBarEntry;
template <class Action>
class MenuEntry;

// A command of a window for a table entry: one of its member functions, named when the table is
// written. There is no empty one.
template <class Window>
class WindowCommand {
public:
    using Function = void (Window::*)();
    consteval WindowCommand(Function function) : function_(function) {}
    WindowCommand(std::nullptr_t) = delete;

    void runOn(Window& window) const { (window.*function_)(); }
    bool is(Function function) const { return function_ == function; }

private:
    // Only a separator holds no command.
    template <class>
    friend class ToolBarEntry;
    template <class>
    friend class MenuEntry;
    constexpr WindowCommand() = default;

    Function function_ = nullptr;
};

enum class ButtonKind {
    Plain,
    Check,     // toggles its check mark before its action runs
    DropDown,  // carries a menu behind an arrow beside its caption
};

template <class Action>
class ToolBarEntry {
public:
    consteval ToolBarEntry(const char* caption, const char* tip, Action action, ButtonKind kind = ButtonKind::Plain)
        : caption(caption), tip(tip), kind(kind), action(action) {
        if (!caption) AToolBarOrMenuEntryNeedsACaption();
    }
    static consteval ToolBarEntry Separator() { return ToolBarEntry(); }

    bool isSeparator() const { return caption == nullptr; }

    const char* caption;  // nullptr: a separator
    const char* tip;      // nullptr: none
    ButtonKind kind;
    Action action;

private:
    consteval ToolBarEntry() : caption(nullptr), tip(nullptr), kind(ButtonKind::Plain), action() {}
};

template <class Action>
class MenuEntry {
public:
    consteval MenuEntry(const char* menu, const char* caption, Action action,
                        QKeySequence::StandardKey key = QKeySequence::UnknownKey)
        : menu(menu), caption(caption), key(key), keys(nullptr), action(action) {
        if (!menu || !caption) AToolBarOrMenuEntryNeedsACaption();
    }
    // An item whose keys the desktop's standard list leaves empty on some desktops ("Ctrl+Shift+S"); several
    // are parted by "; " ("Ctrl+Q; Ctrl+W"), the first shown in the menu.
    consteval MenuEntry(const char* menu, const char* caption, Action action, const char* keys)
        : menu(menu), caption(caption), key(QKeySequence::UnknownKey), keys(keys), action(action) {
        if (!menu || !caption) AToolBarOrMenuEntryNeedsACaption();
    }
    static consteval MenuEntry Separator(const char* menu) { return MenuEntry(menu); }

    bool isSeparator() const { return caption == nullptr; }

    const char* menu;     // the title of the menu that holds the item
    const char* caption;  // nullptr: a separator
    QKeySequence::StandardKey key;
    const char* keys;  // the item's keys in portable text, for one without a standard key; or nullptr
    Action action;

private:
    explicit consteval MenuEntry(const char* menu)
        : menu(menu), caption(nullptr), key(QKeySequence::UnknownKey), keys(nullptr), action() {}
};

// Adds the entries to the bar in table order; a click on a button runs run(its action). Returns the
// bar's actions, one per entry, separators included, so an entry's index is its action's index.
// Tips are left to SetToolTips.
template <class Action, std::size_t N, class Run>
QList<QAction*> FillToolBar(QToolBar* bar, const ToolBarEntry<Action> (&entries)[N], Run run) {
    QList<QAction*> actions;
    for (const ToolBarEntry<Action>& entry : entries) {
        if (entry.isSeparator()) {
            actions.append(bar->addSeparator());
            continue;
        }
        QAction* action = bar->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(entry.kind == ButtonKind::Check);
        // A check button has toggled by the time triggered arrives.
        QObject::connect(action, &QAction::triggered, bar, [run, what = entry.action] { run(what); });
        actions.append(action);
    }
    return actions;
}

// Gives each button of a bar that FillToolBar filled from these entries its tip.
template <class Action, std::size_t N>
void SetToolTips(QToolBar* bar, const ToolBarEntry<Action> (&entries)[N]) {
    const QList<QAction*> actions = bar->actions();
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(actions.size()); ++i)
        if (entries[i].tip) actions[static_cast<qsizetype>(i)]->setToolTip(QString::fromUtf8(entries[i].tip));
}

// Adds every entry to the menu that menuFor(title) gives for its menu's title, in table order; an
// item runs run(its action) and carries the entry's key.
template <class Action, std::size_t N, class MenuFor, class Run>
void FillMenus(const MenuEntry<Action> (&entries)[N], MenuFor menuFor, Run run) {
    for (const MenuEntry<Action>& entry : entries) {
        QMenu* menu = menuFor(QString::fromUtf8(entry.menu));
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(QString::fromUtf8(entry.caption));
        if (entry.key != QKeySequence::UnknownKey) item->setShortcut(entry.key);
        if (entry.keys) item->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.keys)));
        QObject::connect(item, &QAction::triggered, menu, [run, what = entry.action] { run(what); });
    }
}
