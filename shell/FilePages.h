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
// A page (saver; null for none) is to be saved as fn, which another page
// stands for: that page is closed first, once the user agrees and has
// answered its own save question; a script or schematic of the project is
// not, and the save is refused with a word. True when fn may be written.
bool FreeFileForSave(TMainForm &form, const QString &fn, const TPageFrame *saver);

// Pages of a file that are no project items (geometries, code modules)
// come back with the project by their file: a block "FilePage=" + the
// page's caption and its file, opened again as the project is read. A page
// of no file yet has nothing to come back from, and the project does not
// list it.
void InstallFilePagesOfTheProject(TMainForm &form);
// Whether the project brings the page back: every page but a geometry or
// code module that has no file.
bool ComesBackWithProject(const TPageFrame &page);
