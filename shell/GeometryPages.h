#pragma once
// Geometry editor pages of the main window: File > New > Geometry makes an
// empty one, File > Open and File > Save (As) take its ".geo" files.

#include <QString>

class TMainForm;

void InstallGeometryPages(TMainForm &form);
// Reads the file whole, then shows it on a new page; a broken file raises
// ETrellinError and makes no page.
void OpenGeometryFile(const QString &fn);
