#pragma once
// Code pages in the main window: the page maker, opening ".cmf" module
// files into new pages, File > Save and Save As on a code page, and the
// runs the program's close stops.

#include <QString>

class TMainForm;

void InstallCodePages(TMainForm &form);
// A new page holding the module file, named after it; a file that cannot be
// read leaves no page behind and raises its error.
void OpenCodeModule(const QString &fn);
// As the program closes, once every page has had its question: each code
// page's run stops.
void StopCodePrograms(TMainForm &form);
