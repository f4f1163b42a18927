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

// The most lines a message list keeps (past 100 the oldest gives way) and
// the most characters one line of it shows, and a message box.
constexpr int MaxListLines = 101;
constexpr qsizetype MaxShownLine = 10000;
constexpr qsizetype MaxShownMessage = 4000;
// text cut to at most `most` characters (and, for a message box, lines),
// saying how much was left out; shorter text unchanged. What a script or a
// client prints costs what the shown part costs, however long it was.
QString CutShownText(const QString &text, qsizetype most, qsizetype mostLines = -1);
