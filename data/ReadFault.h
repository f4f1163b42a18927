#pragma once
// A reader's refusal as the user is told it.

#include <QString>

// "<file name>, line <line>: <sentence>", the file by its name alone
// (without a file "Line <line>: <sentence>"; without a line, no line), the
// sentence with its capital and full stop. what is the reader's failure; a
// RaiseReadError message loses its heading, which names the line again.
QString ReadFaultText(const QString &file, int line, const QString &what);
