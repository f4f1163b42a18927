#pragma once
// The toolbar and tree pictures, drawn by the program: a short glyph on a
// rounded tile of the toolbar's colour.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// The bold face of the window's headings, in which the glyphs are drawn too:
// one font to set up at start, not one for each.
QFont HeadingFont();

QIcon GlyphIcon(const QString &glyph, const QColor &tile);
// The folder picture of the project tree's roots.
QIcon FolderIcon();
