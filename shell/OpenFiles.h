#pragma once
// Opening files from the main window: the open routine that decides by
// extension what a file becomes, the Open and Open Merged commands, and the
// chart pages' place in the window (page makers, project hooks, commands).

#include <QString>
#include <QStringList>

class TMainForm;

// Makes the chart page kinds, connects the file commands and reads the
// default chart settings and the recent-file menus.
void InstallChartPages(TMainForm &form);

// The open routine by the upper-cased extension; raises the readers' errors
// (no page is made then) and then leaves the recent list alone. ownCalls is
// how many of the automation calls inside are the caller's own (1 for an
// automation member opening a file, 0 for the user).
void OpenDataFile(const QString &fn, int ownCalls = 0);
// Replaces the project by a project file, after asking when the project holds
// anything. A file that cannot be read leaves the project as it was and
// raises; so does a project opened while another automation call or a
// script run is inside (its pages would go from under it).
void OpenProjectFile(const QString &fn, int ownCalls = 0);
// OpenDataFile with failures shown on the Errors list ("<message>: <file>")
// and in a message box; a cancelled read says nothing. Any failure, a lack
// of memory included, is reported rather than passed on.
void OpenFileReporting(const QString &fn);
// The Open dialog's choice: each file opened, or with merged the first
// opened and the others merged into its page. Failures are reported (one
// message box for all of them).
void OpenFiles(const QStringList &names, bool merged);
void ShowOpenDialog(bool merged);
