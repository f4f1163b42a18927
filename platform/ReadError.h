#pragma once
// A reader's refusal of a file, in one wording for every reader:
// "<file>, line <N>: <sentence>", the file by its name alone, the line
// counted from 1 and one sentence a user can act on (what is wrong there
// and what is expected). A fault of the whole file names no line:
// "<file>: <sentence>". A reader that is handed text, not a file, raises
// it without a file, and the routine that opened the file names it
// (NameReadErrors).

#include "numeric/Errors.h"

#include <QString>

#include <exception>

// The message: "<file>, line <line>: <sentence>"; "<file>: <sentence>" with
// line 0; "Line <line>: <sentence>" without a file; the sentence alone
// without either. file may be a path: its name alone is shown.
QString ReadErrorText(const QString &file, int line, const QString &sentence);

class EReadError : public ETrellinError {
public:
    // file may be a path: its name alone is kept. The sentence is put on one
    // line and gets its capital and full stop when it has none.
    EReadError(const QString &file, int line, const QString &sentence);
    // The same refusal, naming file when it names none yet.
    EReadError InFile(const QString &file) const;

    QString File; // empty when the reader was handed text
    int Line = 0; // from 1; 0 for the whole file
    QString Sentence;
};

// Raises the refusal of line of a text whose file the reader does not know.
[[noreturn]] void RaiseReadError(int line, const QString &sentence);

// A failure while file was read, as its refusal: a read error keeps its
// line (and its file, when it names one); any other failure, its message the
// sentence, is placed at line (0: the whole file).
EReadError ReadErrorOf(const std::exception &e, const QString &file, int line);

// Runs read (a reader of file); a refusal that names no file names file.
template <class F> decltype(auto) NameReadErrors(const QString &file, F &&read)
{
    try {
        return read();
    } catch (const EReadError &e) {
        if (!e.File.isEmpty())
            throw;
        throw e.InFile(file);
    }
}
