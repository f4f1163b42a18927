#pragma once
// Parts of the program kept in libraries of the program folder and loaded on
// first use, so that a start does not pay for the Qt modules only they need:
// the SVG writer (QtSvg) and the serial ports (QtSerialPort). A module is
// loaded once, by its full path in the module folder, never through a search
// path, and stays loaded.

#include <QString>

// The folder modules are loaded from: the program folder unless set (test
// programs, which run elsewhere, set the build's program folder).
QString ModuleFolder();
void SetModuleFolder(const QString &folder);
// The entry point name of the module file (as "libtrellin_svg.so"), loading
// the module the first time; nullptr, with the reason in error, when the
// module or its entry point cannot be had.
void *ModuleEntry(const QString &file, const char *name, QString *error = nullptr);
