#pragma once
// The MDIF builder's model: a list of two-port Touchstone files, each with
// the value of one swept variable, joined into one MDIF file with one block
// per file (the S rows in an ACDATA part, the noise rows in an NDATA part).
// The dialog shows and edits this list; everything it does to the list and
// the export itself run here, without a window.

#include <QString>
#include <QStringList>

#include <vector>

// One row of the builder's list.
struct Tfilerecord {
    QString Fn0;   // the file's full path
    QString value; // the "Value" cell, as the user left it
};

class TMdifBuilder
{
public:
    std::vector<Tfilerecord> files; // in list order
    QString Varname;                // the swept variable's name

    int Count() const { return static_cast<int>(files.size()); }
    // The "File" cell of a row: the file name without its folder.
    QString FileCell(int row) const;
    // Appends the files; each value is the row's position in the list, from 0.
    void AddFiles(const QStringList &fns);
    // Exchanges the row with the one above or below; returns the row that
    // is then selected (the same row when it cannot move).
    int MoveUp(int row);
    int MoveDown(int row);
    void Delete(int row);
    void Clear() { files.clear(); }

    // The MDIF text of the list. Raises "Nothing to export!", "VAR name must
    // be specified", "Error in file ... # options line missing", or a message
    // naming the file and line of a row that is not a two-port row.
    QStringList BuildText() const;
    // Builds the text, asks for the file name ("Export MDIF file"), asks
    // before replacing an existing file and writes it. Returns the name
    // written, or an empty name when the user cancelled.
    QString Export() const;
};

// Writes the lines through a temporary file that replaces fn only once it is
// complete. When fn exists the user is asked first; false when the answer
// keeps the old file.
bool WriteMdifFile(const QString &fn, const QStringList &lines);
