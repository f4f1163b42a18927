#pragma once
// Reporting from anywhere in the program: the main window's message pane
// lists and status bar. Without a main window (command-line runs, tests of
// model code) lines go to standard error.

#include <QString>

void AddMessageLine(const QString &text);
void AddErrorLine(const QString &text);
void AddOutputLine(const QString &text);
void ClearMessagePane();
void ClearOutputPane();
void SetStatusText(int panel, const QString &text);
