#pragma once
// A geometry page with work on it, made as a user makes it: File > New >
// Geometry, the Rectangle tool, and a drag with the mouse.

#include "layout/GeometryPage.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

// A rectangle drawn on a geometry page with its tool, dragged with the mouse
// from one point of its editor to another; false without the tool or editor.
inline bool DrawRectangle(TGeometryFrame &page, QPoint from, QPoint to)
{
    page.resize(800, 600);
    bool tool = false;
    for (QAction *a : page.findChildren<QAction *>())
        if (a->text() == u"Rectangle" && !qobject_cast<QMenu *>(a->parent())) {
            a->trigger();
            tool = true;
            break;
        }
    QWidget *editor = nullptr;
    for (QWidget *w : page.findChildren<QWidget *>())
        if (w->inherits("TgeometryEdit"))
            editor = w;
    if (!tool || !editor)
        return false;
    editor->resize(600, 400);
    QTest::mousePress(editor, Qt::LeftButton, {}, from);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), editor->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor, &drag);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, to);
    return true;
}

// A rectangle drawn on a new geometry page with its tool and the mouse; null
// when the page or its editor is missing.
inline TGeometryFrame *NewGeometryWithARectangle(TMainForm &form)
{
    form.Action(QStringLiteral("New/Geometry"))->trigger();
    auto *page = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    return page && DrawRectangle(*page, QPoint(250, 150), QPoint(320, 220)) ? page : nullptr;
}
