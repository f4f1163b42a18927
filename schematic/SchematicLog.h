#pragma once
// The log of the schematic editor: faults of the program's own logic that it
// reports and survives, where a crash would lose the user's drawing.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSchematic)
