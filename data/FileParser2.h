#pragma once
// The MDIF token reader: a small tokenizer over the lines of a text that only
// the MDIF readers use. It cuts numbers (with engineering unit suffixes),
// identifiers, quoted strings and single characters from the current line.
//
// The program has two classes named TFileParser: the keyword reader of the
// program's own files (data/FileParser.h, global namespace) and this one,
// which lives in namespace mdif to keep the two apart.

#include <QString>
#include <QStringList>

namespace mdif {

enum TparseType { PTnone, PTchar, PTident, PTFloat, PTint, PTstring, PTeq, PTdot };

class TFileParser {
public:
    // create(fn): loads the lines of the file; raises ETrellinError when it
    // cannot be read.
    explicit TFileParser(const QString &fn);
    // createEx: copies the lines of a list; Filename stays empty.
    explicit TFileParser(const QStringList &f);

    QString Filename;
    int ln = 0; // index of the next line; after a read, the 1-based number of the line read
    int In1 = 1;
    int In2 = 1;
    QString Line; // the part of the current line not yet consumed
    QString nm;
    QString Item; // text of the last token
    QChar CommentChar = u'!';
    bool Eot = false;
    TparseType ParseType = PTnone;
    double floatval = 0;

    int LineCount() const { return static_cast<int>(FLines.size()); }

    // Takes the next line that is neither empty nor a comment, trimmed, into
    // Line; returns whether the text is now used up (also when the line just
    // taken was the last). When no line is left, Line becomes empty.
    bool GetLine();
    // Takes the next line, trimmed, skipping nothing; same result rule.
    bool GetLineX();
    QString GetWholeLine();

    // Cuts one token from the front of Line; with del the token is removed.
    TparseType GetItem(bool del);
    // Looks at the next token without removing it; "." and "=" get kinds of their own.
    TparseType CheckItem();
    // The text up to the first blank, tab or comma, removed with it.
    QString GetString();
    // A number token's value; anything else is a parse error.
    double GetFloat();
    // GetFloat, taking the next line first when Line is used up.
    double GetFloatx();
    int GetInt();
    bool GetBool();
    QString GetIdent();
    void Expect(TparseType T);
    // Consumes a token: false for a token that is not one character, true for
    // ch, a parse error for another character.
    bool GetToken(QChar ch);
    void ExpectItem(const QString &v);
    // The text before the first ch of Line (removed with ch), or empty.
    QString GetItemDelim(QChar ch);
    QString GetLineDelim(QChar d);
    void Back();
    bool checkend();
    // Refuses the current line, naming the file: "<name>, line <ln>: <s>".
    [[noreturn]] void ErrorFunc(const QString &s) const;

private:
    bool ReadLine(bool skip);
    void ScanNumber(const QString &s, int &pos);

    QStringList FLines;
};

} // namespace mdif
