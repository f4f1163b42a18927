#pragma once
// Code pages in the main window: the page maker and opening ".cmf" module
// files into new pages.

#include <QString>

class TMainForm;

void InstallCodePages(TMainForm &form);
// A new page holding the module file, named after it.
void OpenCodeModule(const QString &fn);
