// Printing: the active page or every visible page, one page per sheet, with
// the margins of the page setup. Chart pages and schematics draw themselves
// with the routine that draws them on screen; other pages leave their sheet
// empty.
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/PagePicture.h"

#include "chartpages/ChartFrame.h"
#include "charts/ChartPicture.h"
#include "numeric/Errors.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "ui/ModalDialog.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

QPrinter &ProgramPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void DrawPage(QWidget *page, QPainter &p, int w, int h, const QMargins &m, bool bitmap)
{
    if (auto *chart = qobject_cast<TChartFrame *>(page)) {
        if (chart->Smith())
            DrawChart(*chart->Smith(), p, w, h, m, bitmap);
        else
            DrawChart(*chart->XY(), p, w, h, m, bitmap);
    } else if (auto *schem = qobject_cast<TSchemFrame *>(page)) {
        schem->Diagram1->Getcanvas(p, w, h, m.left(), m.right(), m.top(), m.bottom());
    }
}

QImage PagePicture(QWidget *page, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter p(&picture);
        DrawPage(page, p, size.width(), size.height(), QMargins(), true);
    }
    return picture;
}

namespace {

// Prints the pages, asking for the printer first; nothing when cancelled.
void PrintPages(QWidget *parent, const QList<TPageFrame *> &pages)
{
    QPrinter &printer = ProgramPrinter();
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
        DrawPage(pages[k], p, printer.width(), printer.height(), margins);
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

void TMainForm::PrintPreview1Click()
{
    TMultiPrintForm preview(Project(), this);
    preview.Execute();
}

void TMainForm::Pgsetup1Click()
{
    if (!TPageFrame::ActiveFrame)
        return;
    QPageSetupDialog dialog(&ProgramPrinter(), this);
    ExecModal(dialog);
}
