#pragma once
// The application's style with the standard icons the first window shows
// (the tree's folders, the extension buttons of the menu bar and tool bars,
// the buttons of dialogs) read from the style's own pictures by the built-in
// PNG reader. The style itself reads them through the image reader, which
// asks every image-format plugin first: it loaded them all, and with them
// the SVG library, at start.

#include <QString>

class QStyle;

// The style named base (as QStyleFactory names it) with those icons.
QStyle *NewShellStyle(const QString &base);
// Wraps the application's present style; call once the application exists.
void InstallShellStyle();
