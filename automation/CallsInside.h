#pragma once
// Automation calls and script runs under way. A member may pump events (a
// search, a capture, DoEvents), and so may a running script between its
// statements; a command that clears the project or closes the program
// would pull the pages from under that call. Such commands ask here first
// and refuse while anything is inside.

#include <QString>

// How many calls and runs are inside now (nested ones each count).
int AutomationCallsInside();

// Holds one call or run inside for its lifetime.
class TAutomationCallScope {
public:
    TAutomationCallScope();
    ~TAutomationCallScope();
    TAutomationCallScope(const TAutomationCallScope &) = delete;
    TAutomationCallScope &operator=(const TAutomationCallScope &) = delete;
};

// The message of a command refused while a call is inside.
QString CallsInsideMessage();
