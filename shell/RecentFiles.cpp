/*
 * Keeps the list of recently opened files and shows it in two menus. UpdateHistory puts a name
 * into the main window's FileHistory through AddToHistory, then RebuildHistoryMenus empties both
 * menus and fills them again from that list. The list is therefore the only state, and a change to
 * it shows only after a rebuild. FileKey decides when two spellings mean one file.
 */
#include "shell/RecentFiles.h"

#include "data/FileKinds.h"
#include "shell/OpenFiles.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

QString FileKey(const QString &fn)
{
    const QFileInfo info(fn);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void AddToHistory(QStringList &history, const QString &fn)
{
    if (fn.isEmpty())
        return;
    const QString name = QDir::cleanPath(QFileInfo(fn).absoluteFilePath());
    const QString key = FileKey(fn);
    // Runs backwards so that removeAt does not shift entries still to be checked, and before the
    // prepend, which it would otherwise undo.
    for (qsizetype k = history.size() - 1; k >= 0; --k)
        if (history[k].compare(name, Qt::CaseInsensitive) == 0 || FileKey(history[k]) == key)
            history.removeAt(k);
    history.prepend(name);
    while (history.size() > MaxFileHistory)
        history.removeLast();
}

int HistoryImageIndex(const QString &fn)
{
    const QString ext = ExtractFileExtAny(fn).toUpper();
    if (ext == u".VBS" || ext == u".JS")
        return 81;
    // ".SPL" must be tested before the ".S" prefix, which it also matches: ".s2p" gives 82, ".spl"
    // 76.
    if (ext == u".SPL" || ext.startsWith(u".L"))
        return 76;
    if (ext.startsWith(u".S"))
        return 82;
    return 42;
}

void UpdateHistory(const QString &filename)
{
    if (!MainForm || filename.isEmpty())
        return;
    AddToHistory(MainForm->FileHistory, filename);
    RebuildHistoryMenus(*MainForm);
}

namespace {

// The Open button's drop-down, made on first use.
QMenu *HistoryMenu(TMainForm &form)
{
    auto *menu = form.findChild<QMenu *>(QStringLiteral("Historymenu"));
    if (menu)
        return menu;
    menu = new QMenu(&form);
    menu->setObjectName(QStringLiteral("Historymenu"));
    // Reached only when the menu is made, so the Open action must have its tool button by the
    // first call.
    if (QAction *open = form.Action(QStringLiteral("SystemToolBar/Open File")))
        for (QObject *o : open->associatedObjects())
            if (auto *button = qobject_cast<QToolButton *>(o)) {
                button->setMenu(menu);
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
    return menu;
}

} // namespace

void RebuildHistoryMenus(TMainForm &form)
{
    QMenu *history = HistoryMenu(form);
    history->clear();
    auto *file = form.findChild<QMenu *>(QStringLiteral("File"));
    if (file) {
        // Everything after the last "Exit" item is the recent list.
        const QList<QAction *> actions = file->actions();
        qsizetype exit = -1;
        for (qsizetype k = 0; k < actions.size(); ++k)
            if (actions[k] == form.Action(QStringLiteral("File/Exit")))
                exit = k;
        // Without an "Exit" item exit stays -1 and nothing is removed.
        for (qsizetype k = exit + 1; exit >= 0 && k < actions.size(); ++k) {
            file->removeAction(actions[k]);
            // removeAction only takes the entry off the menu; undeleted, old entries would pile up
            // with each rebuild.
            actions[k]->deleteLater();
        }
    }
    if (form.FileHistory.isEmpty())
        return;
    history->addSeparator();
    if (file)
        file->addSeparator();
    for (int i = 0; i < form.FileHistory.size(); ++i) {
        const QString fn = form.FileHistory[i];
        // An entry without an extension is not shown but still counts, so the number in "F3" is
        // the index in FileHistory, not the place in the menu.
        if (ExtractFileExtAny(fn).isEmpty())
            continue;
        // A file that has gone does nothing, and its entry stays.
        auto open = [fn] {
            if (MainForm && QFileInfo(fn).isFile())
                OpenFileReporting(fn);
        };
        QAction *a = history->addAction(QFileInfo(fn).fileName(), &form, open);
        a->setObjectName("F" + QString::number(i));
        a->setData(HistoryImageIndex(fn));
        if (file) {
            QAction *b = file->addAction(fn, &form, open);
            b->setObjectName("F" + QString::number(i));
            b->setData(HistoryImageIndex(fn));
        }
    }
}
