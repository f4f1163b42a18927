/*
 * Finds the child window or tab sheet that holds a page by climbing its parent widgets, and moves
 * or hides that holder for it. No pointer to the holder is kept, so each call acts on wherever the
 * page stands at that moment. TPagePlacing turns a window's place into text lines, gathers them
 * again one Read at a time, and its Apply then goes through SetWindowPlace and SetTabShown.
 */
#include "ui/PageFrame.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTabWidget>

QPointer<TPageFrame> TPageFrame::ActiveFrame;

TPageFrame::TPageFrame(TpageType kind, QWidget *parent) : QWidget(parent), FKind(kind) {}

void TPageFrame::SetActive()
{
    ActiveFrame = this;
}

void TPageFrame::WriteBlock(QStringList &) const {}

void TPageFrame::ReadBlock(TFileParser &)
{
    throw ETrellinError("A page of this kind has no block in the project file");
}

void TPageFrame::SetCaption(const QString &) {}

void TPageFrame::ChangeLegend(const QString &, const QString &) {}

QMdiSubWindow *TPageFrame::ChildWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *child = qobject_cast<QMdiSubWindow *>(w))
            return child;
    return nullptr;
}

TPageWindow TPageFrame::WindowPlace() const
{
    TPageWindow place;
    if (const QMdiSubWindow *child = ChildWindow()) {
        place.Width = child->width();
        place.Height = child->height();
        place.Left = child->x();
        place.Top = child->y();
        place.WindowState = child->isMinimized() ? 1 : child->isMaximized() ? 2 : 0;
    }
    return place;
}

void TPageFrame::SetWindowPlace(const TPageWindow &w)
{
    QMdiSubWindow *child = ChildWindow();
    if (!child)
        return;
    // Tested before the geometry is used, because a default TPageWindow has state -1 and a size of
    // zero.
    if (w.WindowState < 0) {
        child->close();
        return;
    }
    // Size and position go in before the state, so that they do not resize a window already
    // minimised or maximised here.
    child->setGeometry(w.Left, w.Top, w.Width, w.Height);
    if (w.WindowState == 1)
        child->showMinimized();
    else if (w.WindowState == 2)
        child->showMaximized();
    else
        child->showNormal();
}

void TPageFrame::SetTabShown(bool shown)
{
    // Only the nearest tab widget above the page is considered. The page must lie inside one of
    // its sheets, at any depth: isAncestorOf is false for a widget and itself.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(this)) {
                    tabs->setTabVisible(i, shown);
                    if (shown)
                        tabs->setCurrentIndex(i);
                    return;
                }
            return;
        }
}

void TPagePlacing::Write(QStringList &F, const TPageWindow &place)
{
    if (place.WindowState < 0) {
        F << QStringLiteral("  Hide=1");
        return;
    }
    F << "  Size=" + QString::number(place.Width) + "," + QString::number(place.Height);
    F << "  Pos=" + QString::number(place.Left) + "," + QString::number(place.Top);
    F << "  WindowState=" + QString::number(place.WindowState);
}

bool TPagePlacing::Read(TFileParser &F)
{
    // The keywords are compared in capitals while Write spells them in mixed case, so nm must
    // arrive capitalised.
    const QString &nm = F.nm;
    if (nm == u"SIZE") {
        Place.Width = F.GetInt();
        Place.Height = F.GetInt();
    } else if (nm == u"POS") {
        Place.Left = F.GetInt();
        Place.Top = F.GetInt();
    } else if (nm == u"WINDOWSTATE") {
        Place.WindowState = F.GetInt();
        // Size and Pos alone leave Placed false, and Apply then does nothing; Write puts this line
        // last.
        Placed = true;
    } else if (nm == u"HIDE") {
        Hide = true;
    } else {
        return false;
    }
    return true;
}

void TPagePlacing::Apply(TPageFrame &page) const
{
    // Hide wins over a place that was read too. The default place has state -1, so a child window
    // is closed before the tab is looked for.
    if (Hide) {
        page.SetWindowPlace(TPageWindow{});
        page.SetTabShown(false);
    } else if (Placed) {
        page.SetWindowPlace(Place);
    }
}

QString SavedFileText(const QString &filename, bool confirmed)
{
    if (filename.isEmpty())
        return {};
    const QString path = QDir::toNativeSeparators(filename);
    return confirmed ? QStringLiteral("File: %1").arg(path)
                     : QStringLiteral("File named by the project: %1 (Save asks before writing it)").arg(path);
}
