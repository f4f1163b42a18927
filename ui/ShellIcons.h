#pragma once
// The toolbar and tree pictures, drawn by the program: a short glyph on a
// rounded tile of the toolbar's colour.

#include <QColor>
#include <QIcon>
#include <QString>

QIcon GlyphIcon(const QString &glyph, const QColor &tile);
// The folder picture of the project tree's roots.
QIcon FolderIcon();
