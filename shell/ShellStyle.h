#pragma once
// The application's style with the standard icons the first window shows
// (the tree's folders, the extension buttons of the menu bar and tool bars,
// the buttons of dialogs) read from the style's own pictures by the built-in
// PNG reader, each picture when a size needing it is first painted. The
// style itself reads them through the image reader, which asks every
// image-format plugin first: it loaded them all, and with them the SVG
// library, at start. Tool bar backgrounds and tab page frames are drawn so
// that the raster painter starts no threads for them, pixel for pixel as
// the wrapped style draws them.

#include <QString>

class QStyle;

// The style named base (as QStyleFactory names it), so wrapped.
QStyle *NewShellStyle(const QString &base);
// Wraps the application's present style; call once the application exists.
void InstallShellStyle();
