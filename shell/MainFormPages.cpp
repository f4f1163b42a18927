// Pages of the main window: making them by kind, switching, closing, unique
// names, view as forms and the Window menu.
#include "shell/MainForm.h"

#include "chartpages/ChartPageKind.h"
#include "numeric/Errors.h"
#include "platform/FreedMemory.h"
#include "shell/ChildForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "ui/ShellIcons.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QIcon PageIcon(TpageType kind)
{
    if (const TChartPageKind *chart = FindChartPageKind(kind))
        return GlyphIcon(chart->Row.Glyph, QColor(0x2E, 0x6D, 0xB4));
    switch (kind) {
    case ptscript:
    case ptcode:
        return GlyphIcon(QStringLiteral("{}"), QColor(0x5A, 0x5F, 0x6B));
    case ptschem:
        return GlyphIcon(QStringLiteral("Sc"), QColor(0x7A, 0x4B, 0xA8));
    case ptgeom:
        return GlyphIcon(QStringLiteral("Em"), QColor(0x3A, 0x8A, 0x4E));
    case ptlayout:
        return GlyphIcon(QStringLiteral("Ly"), QColor(0xB0, 0x6A, 0x1E));
    default: // the chart kinds, above
        break;
    }
    return {};
}

TPageFrame *FrameOf(QWidget *sheet)
{
    return sheet ? sheet->property("frame").value<TPageFrame *>() : nullptr;
}

// The tab of a page, also while the page is shown in a child window.
int TabOf(const QTabWidget *pages, const TPageFrame *frame)
{
    for (int i = 0; i < pages->count(); ++i)
        if (FrameOf(pages->widget(i)) == frame)
            return i;
    return -1;
}

} // namespace

TPageFrame *TMainForm::TakeAdopted(QWidget *sheet, const QString &name, TpageType kind)
{
    if (!Adopting || Adopting->Kind() != kind)
        return nullptr;
    TPageFrame *frame = Adopting.release();
    frame->setParent(sheet);
    frame->SetCaption(name);
    frame->show();
    return frame;
}

TPageFrame *TMainForm::CreatePage(const QString &name, TpageType kind)
{
    const TPageMaker &maker = PageMakers[kind];
    if (!maker)
        throw ETrellinError("Pages of this kind cannot be made yet");
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    TPageFrame *frame = maker(sheet, name);
    sheet->setProperty("frame", QVariant::fromValue(frame));
    layout->addWidget(frame);
    const int index = FPages->addTab(sheet, PageIcon(kind), name);
    FPages->setCurrentIndex(index);
    if (ViewAsForms())
        OpenPageWindow(index);
    if (kind == ptscript)
        FPages->setTabVisible(index, false);
    else if (kind != ptcode)
        frame->SetActive();
    // The Edit commands and the title follow the page as it changes.
    connect(frame, &TPageFrame::EditStateChanged, this, [this, frame] {
        if (frame == TPageFrame::ActiveFrame)
            RefreshPageState();
    });
    PagesChange();
    return frame;
}

QList<TPageFrame *> TMainForm::PageFrames() const
{
    QList<TPageFrame *> r;
    for (int i = 0; i < FPages->count(); ++i)
        if (TPageFrame *f = FrameOf(FPages->widget(i)))
            r << f;
    return r;
}

QString TMainForm::GetUniqueCaption(const QString &cap) const
{
    auto taken = [](const QString &name) {
        for (QTreeWidgetItem *root : {ChartsNode, SchematicsNode, SweepsNode, ScriptsNode, LimitsNode})
            for (int i = 0; root && i < root->childCount(); ++i)
                if (root->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    };
    if (!taken(cap))
        return cap;
    for (int n = 1;; ++n) {
        const QString candidate = cap + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        if (!taken(candidate))
            return candidate;
    }
}

QMdiArea *TMainForm::FormsArea()
{
    if (!FMdiWatches) {
        qApp->installEventFilter(FMdi);
        FMdiWatches = true;
    }
    return FMdi;
}

void TMainForm::ShowPageArea()
{
    const bool forms = ViewAsForms();
    (forms ? FormsArea() : FMdi)->setVisible(forms);
    const bool any = FrontPageIndex() >= 0;
    FPages->setVisible(!forms && any);
    FNoPages->setVisible(!forms && !any);
    // Lay the area out now, not at the next turn of the event loop: a page
    // shown in place of the note would otherwise be painted once at the
    // note's height and again at its own, and a big chart paints for seconds.
    if (QLayout *area = FPages->parentWidget()->layout())
        area->activate();
}

int TMainForm::FrontPageIndex() const
{
    // A closed schematic or script page only hides its tab; with no other tab
    // shown Qt keeps the hidden one current, though no page is in front.
    const int i = FPages->currentIndex();
    return i >= 0 && FPages->isTabVisible(i) ? i : -1;
}

void TMainForm::PagesChange()
{
    ShowPageArea();
    const int front = ViewAsForms() ? FPages->currentIndex() : FrontPageIndex();
    TPageFrame *frame = front >= 0 ? FrameOf(FPages->widget(front)) : nullptr;
    if (!frame && TPageFrame::ActiveFrame && TabOf(FPages, TPageFrame::ActiveFrame) >= 0)
        TPageFrame::ActiveFrame = nullptr;
    // No page in front (every page closed, or only hidden ones left): no schematic's tools.
    if (!frame)
        SchematicToolbar->setVisible(false);
    if (frame) {
        TPageFrame::ActiveFrame = frame;
        if (frame->Kind() != ptcode)
            frame->SetActive();
        // The schematic's tools (its palette, Layout) act on a schematic only.
        if (frame->Kind() == ptschem)
            FillSchematicToolbar();
        SchematicToolbar->setVisible(frame->Kind() == ptschem);
        // The tree shows which page is in front.
        if (FProject)
            FProject->SelectPage(frame);
    }
    UpdateMenuState(true);
    RefreshPageState();
}

void TMainForm::FollowWindow(QMdiSubWindow *window)
{
    // Viewed as forms, the window a user brings forward is the page in
    // front: its tab becomes the current one, and the commands follow it.
    if (!ViewAsForms())
        return;
    auto *child = qobject_cast<TChildform *>(window);
    const int i = child ? TabOf(FPages, child->Frame()) : -1;
    if (i >= 0 && i != FPages->currentIndex())
        FPages->setCurrentIndex(i);
    else if (i >= 0 && TPageFrame::ActiveFrame != child->Frame())
        PagesChange();
    else
        UpdateMenuState(true); // a window more or less
}

void TMainForm::FollowFrontWindow()
{
    // Viewed as forms, the page in front is the window in front: the active
    // one, or else the top one, which becomes active. Every command acts on
    // it, and the title and the tree name it.
    if (!ViewAsForms())
        return;
    QMdiSubWindow *front = FMdi->activeSubWindow();
    if (!front) {
        const QList<QMdiSubWindow *> stack = FMdi->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype k = stack.size(); k-- > 0 && !front;)
            if (stack[k]->isVisible())
                front = stack[k];
        if (front)
            FMdi->setActiveSubWindow(front);
    }
    auto *child = qobject_cast<TChildform *>(front);
    const int i = child ? TabOf(FPages, child->Frame()) : -1;
    if (i >= 0 && i != FPages->currentIndex())
        FPages->setCurrentIndex(i);
    else if (child && TPageFrame::ActiveFrame != child->Frame())
        PagesChange();
}

void TMainForm::RefreshPageState()
{
    // The readouts of the page left behind do not describe the one shown.
    if (TPageFrame::ActiveFrame != FReadoutPage) {
        FReadoutPage = TPageFrame::ActiveFrame;
        ClearReadouts();
    }
    Edit1Click();
    SaveFollowsPage();
    UpdateTitle();
}

void TMainForm::UpdateTitle()
{
    QString title = QStringLiteral("Trellin3");
    if (TPageFrame *frame = TPageFrame::ActiveFrame) {
        const int index = TabOf(FPages, frame);
        if (index >= 0)
            title = FPages->tabText(index) + (frame->IsModified() ? QStringLiteral("*") : QString()) +
                    QStringLiteral(" \u2014 ") + title;
    }
    setWindowTitle(title);
}

TChildform *TMainForm::WindowOfPage(const QWidget *frame) const
{
    for (QMdiSubWindow *w : FMdi->subWindowList())
        if (auto *child = qobject_cast<TChildform *>(w); child && child->Frame() == frame)
            return child;
    return nullptr;
}

void TMainForm::OpenPageWindow(int tab)
{
    QWidget *sheet = FPages->widget(tab);
    TPageFrame *frame = FrameOf(sheet);
    if (!frame || WindowOfPage(frame))
        return;
    auto *child = new TChildform(frame, sheet, FPages->tabText(tab));
    child->setWindowIcon(PageIcon(frame->Kind()));
    FormsArea()->addSubWindow(child);
    child->show();
}

void TMainForm::ShowPage(QWidget *frame)
{
    if (TChildform *child = WindowOfPage(frame)) {
        FMdi->setActiveSubWindow(child);
        return;
    }
    // A schematic read back from the project waits with its tab hidden.
    const int i = TabOf(FPages, qobject_cast<TPageFrame *>(frame));
    if (i < 0)
        return;
    const bool wasInFront = FPages->currentIndex() == i && FPages->isTabVisible(i);
    FPages->setTabVisible(i, true);
    FPages->setCurrentIndex(i);
    // Viewed as forms, a page shown again gets its window back, in front.
    if (ViewAsForms()) {
        OpenPageWindow(i);
        if (TChildform *child = WindowOfPage(frame))
            FMdi->setActiveSubWindow(child);
        return;
    }
    // A hidden tab can stay the current one: showing it again changes no index.
    if (!wasInFront)
        PagesChange();
}

void TMainForm::ClosePage(int index)
{
    if (index < 0 || index >= FPages->count())
        return;
    FPages->setCurrentIndex(index);
    ClosePageMenuClick();
}

void TMainForm::StepPage(int step)
{
    if (ViewAsForms()) {
        if (step > 0)
            FMdi->activateNextSubWindow();
        else
            FMdi->activatePreviousSubWindow();
        return;
    }
    const int n = FPages->count();
    for (int k = 1; k < n; ++k) {
        const int i = ((FPages->currentIndex() + step * k) % n + n) % n;
        if (FPages->isTabVisible(i)) {
            FPages->setCurrentIndex(i);
            return;
        }
    }
}

void TMainForm::DeletePage(int index)
{
    QWidget *sheet = FPages->widget(index);
    if (!sheet)
        return;
    TPageFrame *frame = FrameOf(sheet);
    if (TChildform *child = WindowOfPage(frame)) {
        child->ReturnFrame();
        delete child;
    }
    if (TPageFrame::ActiveFrame == frame)
        TPageFrame::ActiveFrame = nullptr;
    FPages->removeTab(index);
    delete sheet;
    // What the page held goes back to the system, not only to the heap.
    ReturnFreedMemory();
    ShowPageArea();
}

void TMainForm::FreePage(QWidget *frame)
{
    for (int i = 0; i < FPages->count(); ++i)
        if (FrameOf(FPages->widget(i)) == frame) {
            DeletePage(i);
            return;
        }
    delete frame;
}

bool TMainForm::DeleteChartPage(TPageFrame *frame)
{
    const QTreeWidgetItem *node = FProject->FindchartItem(frame);
    if (!node) {
        FreePage(frame);
        return true;
    }
    FProject->DeleteChart(node->text(0));
    return !FProject->FindchartItem(frame);
}

void TMainForm::ClosePageMenuClick()
{
    int index = FPages->currentIndex();
    // Viewed as forms, the page of the active child window.
    if (ViewAsForms())
        if (auto *child = qobject_cast<TChildform *>(FMdi->activeSubWindow()))
            index = TabOf(FPages, child->Frame());
    if (index < 0)
        return;
    TPageFrame *frame = FrameOf(FPages->widget(index));
    // Charts are deleted with their project item (after the save question);
    // scripts and schematics only lose their tab and stay in the project.
    if (frame && frame->IsChart()) {
        if (!DeleteChartPage(frame))
            return;
    } else if (frame && frame->FreedOnClose()) {
        // Such a page is no project item: what it holds goes with it.
        if (frame->CheckChanged())
            return;
        DeletePage(index);
    } else {
        FPages->setTabVisible(index, false);
        // Its window goes too; the page waits on its hidden tab.
        if (TChildform *child = WindowOfPage(frame))
            child->close();
    }
    if (ViewAsForms()) {
        // The window now in front is the page in front, whatever its tab's place.
        FollowFrontWindow();
        PagesChange();
        return;
    }
    for (int i = std::max(index - 1, 0); i < FPages->count(); ++i)
        if (FPages->isTabVisible(i)) {
            FPages->setCurrentIndex(i);
            break;
        }
    PagesChange();
}

void TMainForm::CloseOtherPagesClick()
{
    FollowFrontWindow();
    const QWidget *keep = FPages->currentWidget();
    for (int i = FPages->count() - 1; i >= 0; --i) {
        QWidget *sheet = FPages->widget(i);
        if (sheet == keep)
            continue;
        TPageFrame *frame = FrameOf(sheet);
        if (frame && frame->IsChart())
            DeleteChartPage(frame);
        else if (!frame || !frame->CheckChanged())
            DeletePage(i);
    }
    FollowFrontWindow();
    PagesChange();
}

bool TMainForm::ViewAsForms() const
{
    return Action("View/View as forms")->isChecked();
}

void TMainForm::SetViewAsForms(bool forms)
{
    Action(forms ? "View/View as forms" : "View/View as tabs")->setChecked(true);
    EnableWindowArrangement(forms);
    if (forms) {
        // A page has one window: asked again (the settings, then the
        // project), the pages that have theirs keep it.
        for (int i = 0; i < FPages->count(); ++i)
            if (FPages->isTabVisible(i))
                OpenPageWindow(i);
        ShowPageArea();
    } else {
        for (QMdiSubWindow *w : FMdi->subWindowList())
            w->close();
        ShowPageArea();
    }
    // Placing windows, stepping between pages: what there now is to act on.
    UpdateMenuState(true);
}

void TMainForm::EnableWindowArrangement(bool forms)
{
    static const struct {
        const char *command, *tip;
    } commands[] = {{"Window/Tile", "Tile the page windows"},
                    {"Window/Cascade", "Cascade the page windows"},
                    {"Window/Arrange", "Line up the minimised page windows"}};
    const bool windows = forms && !FMdi->subWindowList().isEmpty();
    for (const auto &c : commands) {
        QAction *a = Action(QString::fromLatin1(c.command));
        a->setEnabled(windows);
        a->setStatusTip(windows ? QString::fromLatin1(c.tip)
                        : forms ? QStringLiteral("There is no page window to place: open a page first")
                                : QStringLiteral("Pages are shown as tabs: choose View > View as forms to place them as windows"));
    }
}

void TMainForm::Tile1Click()
{
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *w : FMdi->subWindowList())
        if (w->isVisible())
            shown << w;
    const int W = FMdi->viewport()->width(), H = FMdi->viewport()->height();
    if (shown.size() != 3) {
        // A grid of as many columns as rows (one more column where needed),
        // every window inside the area: the area's own tiling lets the last
        // column run off its right edge once the windows outgrow their cells.
        const int n = int(shown.size());
        if (n == 0)
            return;
        const int cols = int(std::ceil(std::sqrt(double(n))));
        const int rows = (n + cols - 1) / cols;
        const int w = W / cols, h = H / rows;
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *window = shown[i];
            window->showNormal();
            window->setMinimumSize(0, 0);
            window->setGeometry((i % cols) * w, (i / cols) * h, w, h);
        }
        FollowFrontWindow();
        return;
    }
    // One wide window on top, two side by side below.
    shown[0]->setGeometry(0, 0, W - 1, H / 2 - 1);
    const int h0 = shown[0]->height();
    shown[1]->setGeometry(0, h0, W / 2 - 1, H - h0 - 2);
    shown[2]->setGeometry(W / 2 - 1, h0, W / 2 - 1, H - h0 - 2);
    FollowFrontWindow();
}

void TMainForm::Cascade1Click()
{
    // The cascade keeps the window in front in front, the page with it.
    QMdiSubWindow *front = FMdi->activeSubWindow();
    FMdi->cascadeSubWindows();
    if (front)
        FMdi->setActiveSubWindow(front);
    FollowFrontWindow();
}

void TMainForm::Arrange1Click()
{
    // Minimized windows in a row along the bottom edge.
    int x = 0;
    for (QMdiSubWindow *w : FMdi->subWindowList())
        if (w->isMinimized()) {
            w->move(x, FMdi->viewport()->height() - w->height());
            x += w->width();
        }
}

QObject *TMainForm::FindSource(const QString &name) const
{
    for (QTreeWidgetItem *root : {SchematicsNode, DataFilesNode, InstrumentsNode, EquationsNode})
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return root->child(i)->data(0, Qt::UserRole).value<QObject *>();
    return nullptr;
}
