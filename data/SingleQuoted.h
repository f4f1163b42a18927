#pragma once
// Names written in single quotes, the older form of the program's blocks
// ("Component='...'", old "Limit=" lines): a single quote inside is doubled.

#include <QString>

class TFileParser;

// The text in single quotes, each single quote inside it doubled.
QString SingleQuoted(const QString &s);
// The next value of F's line: a single-quoted text in which a doubled quote
// stands for one, or any other value as TFileParser::GetString reads it.
QString ReadSingleQuoted(TFileParser &F);
