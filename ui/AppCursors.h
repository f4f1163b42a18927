#pragma once
// The application's numbered cursors. The main window registers its cursor
// resources under their numbers at start-up; controls ask for them by number.
// An unregistered number gives the arrow.

#include <QCursor>

constexpr int crWireTool = 2;
constexpr int crDraw = 5; // the chart controls' zoom-box selection
constexpr int crTune = 11;

void RegisterAppCursor(int Ano, const QCursor &Acursor);
QCursor AppCursor(int Ano);
// The registered cursor, or the standard shape given while none is.
QCursor AppCursor(int Ano, Qt::CursorShape Unregistered);
