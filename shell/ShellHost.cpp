/*
 * Gives page code its access to the main window through TShellHost, so that pages need not know
 * the form. Much of it passes straight on to FForm, its project or a free function. Pages are made
 * through the project tree, also when an existing page is adopted, and renaming or closing finds a
 * page's tab by the "frame" property of the tab's widget.
 */
#include "shell/ShellHost.h"

#include "chartpages/ChartPageKind.h"
#include "numeric/Errors.h"
#include "shell/FilePages.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidgetItem>

// Refuses kinds without a chart entry before anything is made. The result can be nullptr if the
// project returns no page frame, so callers should test it.
TPageFrame *TShellHost::AddPage(const QString &name, TpageType kind, bool fileName)
{
    const TChartPageKind *chart = FindChartPageKind(kind);
    if (!chart)
        throw ETrellinError("Only chart pages are made this way");
    auto *page = qobject_cast<TPageFrame *>(FForm.Project().AddChart(name, chart->Row.Code, fileName));
    if (QTreeWidgetItem *charts = FForm.Project().Roots().Charts)
        charts->setExpanded(true);
    return page;
}

TPageFrame *TShellHost::AdoptPage(std::unique_ptr<TPageFrame> page, const QString &name, bool fileName)
{
    // The kind is read before the move, since the pointer is empty afterwards.
    const TpageType kind = page->Kind();
    // The project makes its page as for a new one; the page maker hands
    // over this one instead.
    FForm.Adopting = std::move(page);
    // Runs on a normal return and on an exception, such as AddPage refusing the kind. A page
    // nobody took is then destroyed and cannot be handed to the next page request by mistake.
    const auto done = qScopeGuard([this] { FForm.Adopting.reset(); });
    return AddPage(name, kind, fileName);
}

TPageFrame *TShellHost::FindChart(const QString &name)
{
    return qobject_cast<TPageFrame *>(FForm.Project().FindChart(name));
}

// Follows the order of the tree. Without a Charts root the list is empty, and nodes whose data is
// no page frame are left out.
QList<TPageFrame *> TShellHost::ChartPages()
{
    QList<TPageFrame *> pages;
    const QTreeWidgetItem *charts = FForm.Project().Roots().Charts;
    for (int i = 0; charts && i < charts->childCount(); ++i)
        if (auto *page = qobject_cast<TPageFrame *>(static_cast<QWidget *>(TProjectTree::NodeData(charts->child(i)))))
            pages << page;
    return pages;
}

Tdataset *TShellHost::FindDataSet(const QString &name)
{
    return FForm.Project().FindDataFile(name);
}

void TShellHost::PageRenamed(TPageFrame *page, const QString &name)
{
    if (QTreeWidgetItem *item = FForm.Project().FindPageNode(page))
        item->setText(0, name);
    // The page's tab, and its window while it is shown in one.
    QTabWidget *tabs = FForm.Pages();
    // A tab holds a container widget and not the frame itself, so the frame is compared through
    // the widget's property.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->property("frame").value<TPageFrame *>() == page)
            tabs->setTabText(i, name);
    if (QMdiSubWindow *child = page->ChildWindow())
        child->setWindowTitle(name);
    // The window's title names the active page (a timed test's page loses its "(running)").
    FForm.UpdateTitle();
}

// Closing has three outcomes. A chart is deleted, a page that is freed on close goes unless
// CheckChanged returns true, and any other page only has its tab hidden and lives on. An index of
// -1 means the page has no tab, and then the last two cases do nothing.
void TShellHost::ClosePage(TPageFrame &page)
{
    QTabWidget *tabs = FForm.Pages();
    int index = -1;
    for (int i = 0; i < tabs->count() && index < 0; ++i)
        if (tabs->widget(i)->property("frame").value<TPageFrame *>() == &page)
            index = i;
    if (page.IsChart()) {
        FForm.DeleteChartPage(&page);
    } else if (page.FreedOnClose()) {
        if (!page.CheckChanged() && index >= 0)
            FForm.DeletePage(index);
    } else if (index >= 0) {
        tabs->setTabVisible(index, false);
    }
    FForm.PagesChange();
}

QString TShellHost::FilePageName(const QString &fileName, const TPageFrame *page)
{
    return NameForFilePage(FForm, fileName, page);
}

void TShellHost::FileUsed(const QString &fileName)
{
    UpdateHistory(fileName);
}

void TShellHost::OpenFile(const QString &fileName)
{
    // Asked by an automation member: its own call is the one inside.
    OpenDataFile(fileName, 1);
}

bool TShellHost::FreeFileForSave(const QString &fileName, const TPageFrame *saver)
{
    // The leading :: is needed, because inside the class the plain name finds this member and not
    // the free function.
    return ::FreeFileForSave(FForm, fileName, saver);
}

QAction *TShellHost::Action(const QString &path)
{
    return FForm.Action(path);
}

QWidget *TShellHost::Window()
{
    return &FForm;
}

void TShellHost::EnableButtons(bool enabled)
{
    FForm.EnableButtons(enabled);
}

// Builds a fresh copy at each call, so changing the result does not alter the form. Without an
// options form, the fields from SmoothFactor on keep the values TShellSettings starts with.
TShellSettings TShellHost::Settings()
{
    TShellSettings s;
    s.FreqRes = FForm.FreqRes;
    s.OtherRes = FForm.OtherRes;
    s.DbRes = FForm.DbRES;
    s.Normalised = FForm.Normalised;
    s.Testing = FForm.Testing;
    if (const TOptionsForm *options = TheOptionsForm()) {
        s.SmoothFactor = options->SmoothFactor->value();
        s.StatsPoints = options->StatsPoints->value();
        s.StatsSameAsFirst = options->UseFirstCurve->isChecked();
        s.StatsBins = options->NoBins->value();
        s.StatsNormalise = options->Norm->isChecked();
        s.TdrVRange = options->VRange->Value();
        s.TdrEeff = options->Eeff->Value();
        s.TdrAutoscale = options->Autoscale->isChecked();
        s.CapDateTime = options->CapDT->isChecked();
        s.CapVbw = options->CapVBW->isChecked();
        s.CapRbw = options->CapRBW->isChecked();
        s.CapAtten = options->CapAtten->isChecked();
    }
    return s;
}

bool TShellHost::AbortRequested()
{
    // The global flag has the same name as this method, so it is reached with ::. Long work has to
    // ask repeatedly, since the answer is only the state at this moment.
    return ::AbortRequested;
}

void TShellHost::ShowHelp(const QString &topic)
{
    ShowHelpTopic(topic);
}

void TShellHost::AddLine(TMessageList list, const QString &text)
{
    // There is no default case, so a list value outside these three would drop the text silently.
    switch (list) {
    case TMessageList::Messages:
        FForm.AddMessageLine(text);
        break;
    case TMessageList::Errors:
        FForm.AddErrorLine(text);
        break;
    case TMessageList::Output:
        FForm.AddOutputLine(text);
        break;
    }
}

void TShellHost::ClearMessages()
{
    FForm.ClearMessagePane();
}

void TShellHost::ClearOutput()
{
    FForm.ClearOutputPane();
}

void TShellHost::SetStatus(int panel, const QString &text)
{
    FForm.Status(panel, text);
}

void TShellHost::SetColourPanel(const QColor &colour)
{
    FForm.SetColpanel(colour);
}
