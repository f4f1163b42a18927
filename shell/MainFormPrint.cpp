// Printing: the active page or every visible page, one page per sheet, with
// the margins of the page setup. Chart pages, schematics, layouts and
// geometries draw themselves with the routine that draws them on screen, as
// vectors in paper units (ui/PaperUnits.h); pages with no printed form (code
// and script pages) are not printed.
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/PagePicture.h"
#include "shell/PageSetupForm.h"
#include "shell/PrintCalls.h"
#include "shell/PrintProgress.h"

#include "chartpages/ChartFrame.h"
#include "charts/ChartControl.h"
#include "charts/ChartPicture.h"
#include "layout/GeometryPage.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "numeric/Errors.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "ui/ModalDialog.h"
#include "ui/PaperUnits.h"

#include <QPainter>
#include <QPrinter>
#include <QTabWidget>

QPrinter &ProgramPrinter()
{
    return *PrintCalls().Printer();
}

void DrawPage(QWidget *page, QPainter &p, int w, int h, const QMargins &m, bool bitmap)
{
    if (auto *chart = qobject_cast<TChartFrame *>(page)) {
        // The chart fills the sheet less the margins, as a frame of the print preview.
        DrawChartSheet(chart->Control(), p, w, h, m, bitmap);
    } else if (auto *schem = qobject_cast<TSchemFrame *>(page)) {
        schem->Diagram1->Getcanvas(p, w, h, m.left(), m.right(), m.top(), m.bottom());
    } else if (auto *layout = qobject_cast<TLayoutFrame *>(page)) {
        layout->Layout().PaintSheet(p, w, h, m);
    } else if (auto *geometry = qobject_cast<TGeometryFrame *>(page)) {
        geometry->Print(p, QSize(w, h), m);
    }
}

namespace {

// Prints the pages, asking for the printer first; nothing when cancelled.
void PrintPages(QWidget *parent, const QList<TPageFrame *> &pages)
{
    QPrinter &printer = ProgramPrinter();
    if (PrintCalls().ExecDialog(&printer, parent, ExecModal) != QDialog::Accepted)
        return;
    // The margins are the page setup's, drawn by the pages themselves.
    const QMargins margins = printer.pageLayout().marginsPixels(PaperUnitsPerInch);
    PrintCalls().SetFullPage(&printer, true);
    TPrintProgress progress(parent, int(pages.size()));
    QPainter p;
    QSize sheet;
    for (int k = 0; k < pages.size() && progress.Next(k); ++k) {
        if (k == 0) {
            if (!p.begin(&printer))
                throw ETrellinError("The printer could not start the document");
            sheet = ScaleToPaper(p);
        } else {
            printer.newPage();
        }
        DrawPage(pages[k], p, sheet.width(), sheet.height(), margins);
    }
    if (progress.Cancelled())
        progress.EndCancelled(printer);
    if (p.isActive())
        p.end();
}

} // namespace

void TMainForm::Print1Click()
{
    if (TPageFrame::ActiveFrame && TPageFrame::ActiveFrame->WhyNotPrinted().isEmpty())
        PrintPages(this, {TPageFrame::ActiveFrame.data()});
}

void TMainForm::PrintAll1Click()
{
    // A page with no printed form would only give an empty sheet.
    QList<TPageFrame *> pages;
    for (int i = 0; i < Pages()->count(); ++i)
        if (Pages()->isTabVisible(i))
            if (auto *frame = Pages()->widget(i)->property("frame").value<TPageFrame *>();
                frame && frame->WhyNotPrinted().isEmpty())
                pages << frame;
    if (pages.isEmpty())
        throw ETrellinError("Nothing to print");
    PrintPages(this, pages);
}

void TMainForm::PrintPreview1Click()
{
    TMultiPrintForm preview(Project(), this);
    preview.FrontPage = TPageFrame::ActiveFrame.data();
    // Pages that are no project item but print: layouts and geometries.
    preview.MorePages = [this] {
        QList<std::pair<QString, QWidget *>> pages;
        for (int i = 0; i < Pages()->count(); ++i)
            if (auto *frame = Pages()->widget(i)->property("frame").value<TPageFrame *>();
                frame && frame->FreedOnClose() && frame->WhyNotPrinted().isEmpty())
                pages.push_back({Pages()->tabText(i), frame});
        return pages;
    };
    preview.Execute();
}

void TMainForm::Pgsetup1Click()
{
    if (!TPageFrame::ActiveFrame)
        return;
    TPageSetupForm dialog(ProgramPrinter().pageLayout(), TPageFrame::ActiveFrame.data(), this);
    if (ExecModal(dialog) == QDialog::Accepted)
        ProgramPrinter().setPageLayout(dialog.Layout());
}
