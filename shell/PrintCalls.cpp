/*
 * Finds the print module's entry point by name and calls it for the table of printing functions; a
 * failed lookup raises ETrellinError.
 */
#include "shell/PrintCalls.h"

#include "numeric/Errors.h"
#include "platform/ProgramModules.h"

const TPrintCalls &PrintCalls()
{
    QString error;
    const auto entry = reinterpret_cast<TPrintCallsEntry>(ModuleEntry(QStringLiteral("libtrellin_print.so"),
                                                                      "TrellinPrintCalls", &error));
    if (!entry)
        throw ETrellinError("Printing is not available: " + error.toStdString());
    return *entry();
}
