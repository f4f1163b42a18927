// The print module: the one user of QtPrintSupport, a library of the program
// folder loaded with the first print, print preview or page setup
// (shell/PrintCalls.h).
#include "shell/PrintCalls.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

QPrinter *Printer()
{
    static QPrinter printer(QPrinter::HighResolution);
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
