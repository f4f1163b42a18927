#pragma once
// The bulk of the program's own keyword files, the long lists of numbers a
// chart page holds, in both directions without a string per number: the
// lines of a whole file as its bytes, and a line of numbers read where it
// stands in the parser's text.

#include <QByteArray>
#include <QStringList>

class TFileParser;

// The lines as UTF-8, each ending in CR LF, encoded straight into one buffer.
QByteArray KeywordTextBytes(const QStringList &lines);

// Reads the parser's next line when it is count plain numbers joined by
// commas ("1E9,0.5,-0.25"), as the writers write lists of points, and
// returns true. Any other line (a comment, a keyword, blanks or quotes
// between the items, "NAN", too few or too many items) is left unread and
// false returned, for the item readers to take as they always have.
bool TakeNumberLine(TFileParser &F, double *values, int count);
