/*
 * Counts the automation calls and script runs under way, raised and lowered by scope objects so
 * that an exception also lowers the count.
 */
#include "automation/CallsInside.h"

namespace {
int Inside = 0; // main thread only: calls are dispatched there
}

int AutomationCallsInside()
{
    return Inside;
}

TAutomationCallScope::TAutomationCallScope()
{
    ++Inside;
}

TAutomationCallScope::~TAutomationCallScope()
{
    --Inside;
}

QString CallsInsideMessage()
{
    return QStringLiteral("A script or an automation client is running a command. "
                          "Try again when it has ended.");
}
