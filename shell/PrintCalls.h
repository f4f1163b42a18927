#pragma once
// The printing that needs QtPrintSupport, done by the print module of the
// program folder (platform/ProgramModules.h), which is loaded with the first
// print, print preview or page setup: a start does not load QtPrintSupport.
// The program draws on the printer as on any paint device.

#include <QString>

class QDialog;
class QPrinter;
class QWidget;

// What the module does for the program.
struct TPrintCalls {
    // The program's printer (high resolution), made at the first call and
    // kept, with its page setup, until the program ends.
    QPrinter *(*Printer)() = nullptr;
    // The print dialog for printer over parent, shown through exec; its result.
    int (*ExecDialog)(QPrinter *printer, QWidget *parent, int (*exec)(QDialog &)) = nullptr;
    void (*SetFullPage)(QPrinter *printer, bool on) = nullptr;
    void (*SetDocName)(QPrinter *printer, const QString &name) = nullptr;
    // Ends the document under way; false when the printer could not.
    bool (*Abort)(QPrinter *printer) = nullptr;
};

// The module's calls; raises ETrellinError naming the reason when the module
// cannot be loaded.
const TPrintCalls &PrintCalls();

// The module's entry point.
using TPrintCallsEntry = const TPrintCalls *(*)();
