#pragma once
// An editor's menu commands as rows of a table: each row's caption, what it
// runs on the editor, how many selected items it needs, any further rule and
// its key. One routine fills a menu from such rows, so a new command is one
// row in its editor's table (the layout's LayoutCommandMenu.cpp, the
// geometry's GeometryCommands.cpp, the schematic page's SchemFrame.cpp).

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>

#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QToolButton;

// A row's key, kept as plain numbers: the tables are built before the
// application, and a standard key can only be looked up once it exists.
struct TCommandKey {
    constexpr TCommandKey() = default;
    constexpr TCommandKey(QKeySequence::StandardKey k) : Standard(k) {}
    constexpr TCommandKey(Qt::Key k) : Combination(int(k)) {}
    QKeySequence Sequence() const
    {
        return Standard != QKeySequence::UnknownKey ? QKeySequence(Standard) : QKeySequence(Combination);
    }
    QKeySequence::StandardKey Standard = QKeySequence::UnknownKey;
    int Combination = 0;
};

template <class Editor> struct TCommandRow {
    const char *Caption = nullptr; // null: a separator
    void (*Run)(Editor &) = nullptr;
    int MinSelected = 0;
    int MaxSelected = 0;                   // 0: no limit
    bool (*Can)(const Editor &) = nullptr; // a further rule, when given
    TCommandKey Key = {};                  // shown beside the caption; the editor takes the key itself
};

// How a menu of rows reaches its editor; every part may stay empty.
template <class Editor> struct TCommandHooks {
    // What MinSelected and MaxSelected count (none: nothing is selected).
    std::function<int(const Editor &)> Selected = {};
    // Runs one row's command (none: the row's Run on the editor).
    std::function<void(void (*)(Editor &))> Run = {};
    // After each command, whether it failed or not (to repaint, to update the page).
    std::function<void()> Done = {};
};

// The action's name in a menu: its caption without spaces.
QString CommandName(const char *caption);

// A tool button showing the menu at once, named for tests and style sheets.
QToolButton *CommandButton(QMenu *menu, const QString &text, const QString &name);

// Appends the rows to the menu, each enabled by its rules when the menu
// opens; a command's ETrellinError is shown to the user.
template <class Editor>
void AddCommandRows(QMenu *menu, std::span<const TCommandRow<std::type_identity_t<Editor>>> rows, Editor &editor,
                    QObject *owner, TCommandHooks<std::type_identity_t<Editor>> hooks = {})
{
    std::vector<std::pair<QAction *, const TCommandRow<Editor> *>> entries;
    for (const TCommandRow<Editor> &c : rows) {
        if (!c.Caption) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(QString::fromLatin1(c.Caption));
        a->setObjectName(CommandName(c.Caption));
        if (const QKeySequence key = c.Key.Sequence(); !key.isEmpty())
            a->setShortcut(key);
        entries.emplace_back(a, &c);
        QObject::connect(a, &QAction::triggered, owner, [&editor, run = c.Run, hooks] {
            try {
                if (hooks.Run)
                    hooks.Run(run);
                else
                    run(editor);
            } catch (const ETrellinError &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
            if (hooks.Done)
                hooks.Done();
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, owner, [&editor, entries, selected = hooks.Selected] {
        const int n = selected ? selected(editor) : 0;
        for (const auto &[a, c] : entries)
            a->setEnabled(n >= c->MinSelected && (c->MaxSelected == 0 || n <= c->MaxSelected) &&
                          (!c->Can || c->Can(editor)));
    });
}

// The editor took a key that no gesture used: runs the row with that key
// (a plain key, no modifiers) as its menu entry would, when its rules let
// it run; false when no row has the key.
template <class Editor>
bool RunRowOfKey(std::span<const TCommandRow<std::type_identity_t<Editor>>> rows, Editor &editor, int key,
                 TCommandHooks<std::type_identity_t<Editor>> hooks = {})
{
    for (const TCommandRow<Editor> &c : rows) {
        if (!c.Caption || c.Key.Combination == 0 || c.Key.Combination != key)
            continue;
        const int n = hooks.Selected ? hooks.Selected(editor) : 0;
        if (n < c.MinSelected || (c.MaxSelected != 0 && n > c.MaxSelected) || (c.Can && !c.Can(editor)))
            return true;
        try {
            if (hooks.Run)
                hooks.Run(c.Run);
            else
                c.Run(editor);
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
        if (hooks.Done)
            hooks.Done();
        return true;
    }
    return false;
}
