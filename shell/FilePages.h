#pragma once
// Pages that stand for a file of their own (code modules, scripts,
// schematics, geometries): each such file has one page. Opening it again
// shows that page, whichever way it is opened, rather than making a second
// page that would save over the first; a page of another file of the same
// name is told apart as chart pages are, "name (2)".

#include <QString>

class TMainForm;
class TPageFrame;

// The page whose own file fn is, or null.
TPageFrame *PageOfOwnFile(const TMainForm &form, const QString &fn);
// Shows the page of fn when there is one, and puts fn at the top of the
// recent files; false when no page has it.
bool ShowPageOfOwnFile(TMainForm &form, const QString &fn);
// The file's name without folder and last extension, numbered "name (2)",
// "name (3)" ... while another page's tab or a project item has it; page
// (may be null) does not count.
QString NameForFilePage(const TMainForm &form, const QString &fn, const TPageFrame *page);
