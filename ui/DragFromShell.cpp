/*
 * Filters the owner widget's events so that drags carrying URLs are accepted and each dropped
 * local path goes to the callback, before the owner handles the event itself.
 */
#include "ui/DragFromShell.h"

#include "numeric/Errors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TDragFromShell::TDragFromShell(QWidget *owner) : QObject(owner), FOwner(owner)
{
    if (!owner)
        throw ETrellinError("The DragFromShell's Owner must be a TWinControl");
    owner->setAcceptDrops(true);
    owner->installEventFilter(this);
}

TDragFromShell::~TDragFromShell()
{
    // A null owner makes the constructor throw, and then no destructor runs, so FOwner is set
    // here.
    FOwner->removeEventFilter(this);
}

bool TDragFromShell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FOwner)
        return false;
    if (event->type() == QEvent::DragEnter) {
        auto *e = static_cast<QDragEnterEvent *>(event);
        // Without accepting the enter, Qt would send no Drop.
        if (e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *e = static_cast<QDropEvent *>(event);
        if (!e->mimeData()->hasUrls())
            return false;
        // Two files and a web link give two calls; the link is skipped.
        for (const QUrl &url : e->mimeData()->urls())
            if (url.isLocalFile() && OnShellDragDrop)
                OnShellDragDrop(this, url.toLocalFile().trimmed());
        e->acceptProposedAction();
        return true;
    }
    return false;
}
