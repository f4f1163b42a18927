#pragma once
// The positioned name box of the project tree's New and Rename commands.

#include <QString>

// Shows a small box at (left, top) on the screen with the prompt and an edit
// holding value, all selected. OK sets value and returns true; otherwise
// value is left as it was.
bool InputQueryEx(const QString &caption, const QString &prompt, QString &value, int left, int top);
