#pragma once
// The words of VBScript source: names, numbers (always with the point as
// decimal separator, whatever the locale), strings, operators and the two
// statement ends (a line break and ':'). Comments, Rem and the " _" line
// continuation never reach the parser.

#include "automation/vbscript/VbsValue.h"

#include <QString>
#include <QStringList>

#include <vector>

enum class TVbsTok { Name, Number, Text, Op, Newline, Colon, End };

struct TVbsToken {
    TVbsTok Kind = TVbsTok::End;
    QString Text;  // the name as written, the operator, the string's contents
    QString Key;   // names lower-cased, for keywords and lookups
    TVbsValue Number;
    int Line = 0;
    int Column = 0;
    bool SpaceBefore = false; // "f (a)" passes a parenthesized argument, "f(a)" calls
};

// Splits the code into tokens; a fault raises EVbsSyntax at its place.
std::vector<TVbsToken> VbsTokens(const QString &code);
// The code's lines, as errors quote them.
QStringList VbsLines(const QString &code);
