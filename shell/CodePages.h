#pragma once
// Code pages in the main window: the page maker, opening ".cmf" module
// files into new pages, File > Save and Save As on a code page, and what
// the program's close asks of every code page.

#include <QString>

class TMainForm;

void InstallCodePages(TMainForm &form);
// A new page holding the module file, named after it; a file that cannot be
// read leaves no page behind and raises its error.
void OpenCodeModule(const QString &fn);
// As the program closes: each code page asks about its unsaved edits and
// stops its run. False when the user cancelled the close.
bool CloseCodePages(TMainForm &form);
