#pragma once
// The geometry editor's keyword text: view, box, grid, the layer blocks with
// their object blocks, de-embedding, ports and the active layer, numbers
// always with a point. A file starts with two "!" comment lines; a host that
// embeds the text in its own file gets the same lines without the comments,
// each indented by two blanks.
//
// Reading parses the whole text into a fresh geometry and only then replaces
// the editor's: a broken text leaves the editor as it was and names the line.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TGeometryModel;
class TLayerStack;

// File extension of geometry files, point included.
inline constexpr const char *GeometryFileExt = ".geo";

// The word "Object=" names a kind with.
QString GeometryKindWord(int kind);

// The lines of the geometry: for a file (comment lines with the stamp's date
// and time first) or for a host's list (indented, no comments).
QStringList GeometryLines(const TGeometryModel &m, bool asFile,
                          const QDateTime &stamp = QDateTime::currentDateTime());
// Writes the file whole through a temporary file that replaces the old one
// only when complete; raises ETrellinError on failure.
void SaveGeometryFile(const TGeometryModel &m, const QString &fileName,
                      const QDateTime &stamp = QDateTime::currentDateTime());

// Replaces the geometry with the one the lines hold (a file's or a host's).
// Layer mappings ("map=") are looked up in stack; a name it lacks is kept as
// text. Raises ETrellinError "Error reading file at line N" with the reason,
// leaving m unchanged.
void ReadGeometry(TGeometryModel &m, const QStringList &lines, const TLayerStack *stack);
// The same for a file; the message names the file.
void LoadGeometryFile(TGeometryModel &m, const QString &fileName, const TLayerStack *stack);
