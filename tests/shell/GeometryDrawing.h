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

// A rectangle drawn on a new geometry page with its tool and the mouse; null
// when the page or its editor is missing.
inline TGeometryFrame *NewGeometryWithARectangle(TMainForm &form)
{
    form.Action(QStringLiteral("New/Geometry"))->trigger();
    auto *page = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    if (!page)
        return nullptr;
    page->resize(800, 600);
    for (QAction *a : page->findChildren<QAction *>())
        if (a->text() == u"Rectangle" && !qobject_cast<QMenu *>(a->parent())) {
            a->trigger();
            break;
        }
    QWidget *editor = nullptr;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->inherits("TgeometryEdit"))
            editor = w;
    if (!editor)
        return nullptr;
    editor->resize(600, 400);
    QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(250, 150));
    QMouseEvent drag(QEvent::MouseMove, QPointF(320, 220), editor->mapToGlobal(QPointF(320, 220)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drag);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(320, 220));
    return page;
}
