// The print module: the one user of QtPrintSupport, a library of the program
// folder loaded with the first print, print preview or page setup
// (shell/PrintCalls.h).
#include "shell/PrintCalls.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

QPrinter *Printer()
{
    // The page setup starts with margins of 10 mm, not the print engine's
    // own 10 points, which put a chart's top labels 3.5 mm from the edge.
    static QPrinter printer(QPrinter::HighResolution);
    [[maybe_unused]] static const bool margins =
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return &printer;
}

int ExecDialog(QPrinter *printer, QWidget *parent, int (*exec)(QDialog &))
{
    QPrintDialog dialog(printer, parent);
    return exec(dialog);
}

void SetFullPage(QPrinter *printer, bool on) { printer->setFullPage(on); }

void SetDocName(QPrinter *printer, const QString &name) { printer->setDocName(name); }

bool Abort(QPrinter *printer) { return printer->abort(); }

} // namespace

extern "C" Q_DECL_EXPORT const TPrintCalls *TrellinPrintCalls()
{
    static const TPrintCalls calls{Printer, ExecDialog, SetFullPage, SetDocName, Abort};
    return &calls;
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TPrintCallsEntry CheckedEntry = &TrellinPrintCalls;
