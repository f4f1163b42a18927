#pragma once
// The recent-file list: full file names, newest first, at most eight, no two
// equal without regard to case. Shown in the File menu after "Exit" and
// under the Open button, kept in the settings file's section [recent].

#include <QString>
#include <QStringList>

class TMainForm;

inline constexpr int MaxFileHistory = 8;

// One file by whatever path it was named: through links, "..", a relative
// name (a file that has gone: its absolute name without "." and "..").
QString FileKey(const QString &fn);
// Moves fn to the top of the list (or adds it there) as its absolute name,
// taking out every other entry of the same file however it was spelled
// (through a link, with "..") and any that differs from it only in case;
// drops entries beyond the eighth; nothing for an empty name.
void AddToHistory(QStringList &history, const QString &fn);
// The image of a recent entry by its extension.
int HistoryImageIndex(const QString &fn);
// Enters a file in the main window's list and rebuilds the menus; nothing
// without a main window.
void UpdateHistory(const QString &filename);
// Rebuilds the File menu's entries after "Exit" and the Open button's menu.
void RebuildHistoryMenus(TMainForm &form);
