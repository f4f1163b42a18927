// Printing: the active page or every visible page, one page per sheet, with
// the margins of the page setup. Chart pages and schematics draw themselves
// with the routine that draws them on screen; other pages leave their sheet
// empty.
#include "shell/MainForm.h"

#include "chartpages/ChartFrame.h"
#include "charts/ChartPicture.h"
#include "numeric/Errors.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "ui/ModalDialog.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace {

// The program's printer: its page setup holds from one print to the next.
QPrinter &Printer()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// One page drawn over the whole sheet less the margins (printer pixels).
void DrawPage(TPageFrame *frame, QPainter &p, const QPrinter &printer, const QMargins &m)
{
    const int w = printer.width(), h = printer.height();
    if (auto *chart = qobject_cast<TChartFrame *>(frame)) {
        if (chart->Smith())
            DrawChart(*chart->Smith(), p, w, h, m);
        else
            DrawChart(*chart->XY(), p, w, h, m);
    } else if (auto *schem = qobject_cast<TSchemFrame *>(frame)) {
        schem->Diagram1->Getcanvas(p, w, h, m.left(), m.right(), m.top(), m.bottom());
    }
}

// Prints the pages, asking for the printer first; nothing when cancelled.
void PrintPages(QWidget *parent, const QList<TPageFrame *> &pages)
{
    QPrinter &printer = Printer();
    QPrintDialog dialog(&printer, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The margins are the page setup's, drawn by the pages themselves.
    const QMargins margins = printer.pageLayout().marginsPixels(printer.resolution());
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        throw ETrellinError("The printer could not start the document");
    for (int k = 0; k < pages.size(); ++k) {
        if (k > 0)
            printer.newPage();
        DrawPage(pages[k], p, printer, margins);
    }
    p.end();
}

} // namespace

void TMainForm::Print1Click()
{
    if (TPageFrame::ActiveFrame)
        PrintPages(this, {TPageFrame::ActiveFrame.data()});
}

void TMainForm::PrintAll1Click()
{
    QList<TPageFrame *> pages;
    for (int i = 0; i < Pages()->count(); ++i)
        if (Pages()->isTabVisible(i))
            if (auto *frame = Pages()->widget(i)->property("frame").value<TPageFrame *>())
                pages << frame;
    if (pages.isEmpty())
        throw ETrellinError("Nothing to print");
    PrintPages(this, pages);
}

void TMainForm::Pgsetup1Click()
{
    if (!TPageFrame::ActiveFrame)
        return;
    QPageSetupDialog dialog(&Printer(), this);
    ExecModal(dialog);
}
