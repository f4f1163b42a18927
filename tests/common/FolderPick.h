#pragma once
// A folder chosen as a user chooses it: the button that asks for a folder is
// clicked, and the folder dialog it opens is answered with `folder`.

#include "ui/ModalDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

struct TFolderPick {
    bool Shown = false; // the program's own dialog came up
    QString Title;
    // Columns after the name that do not follow the width of their texts.
    int UnfittedColumns = 0;
};

inline TFolderPick PickFolder(QAbstractButton &button, const QString &folder)
{
    TFolderPick pick;
    TModalHookScope hook([&](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        if (!dialog)
            return;
        pick.Shown = true;
        pick.Title = d.windowTitle();
        for (const QTreeView *view : d.findChildren<QTreeView *>())
            for (int col = 1; col < view->header()->count(); ++col)
                if (view->header()->sectionResizeMode(col) != QHeaderView::ResizeToContents)
                    ++pick.UnfittedColumns;
        dialog->selectFile(folder);
        d.accept();
    });
    // A dialog run past the hook would wait for a person: it is closed.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(3000);
    button.click();
    return pick;
}
