/*
 * Encodes a whole list of lines into one byte buffer, and parses a comma-joined number line in
 * place through string views.
 */
#include "data/KeywordLines.h"

#include "data/CNumber.h"
#include "data/FileParser.h"

#include <QStringEncoder>

#include <algorithm>

QByteArray KeywordTextBytes(const QStringList &lines)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype most = 0;
    // requiredSpace is an upper bound, and 2 covers CR LF, so the unchecked writes below stay
    // inside the buffer; truncate then drops the unused tail.
    for (const QString &l : lines)
        most += utf8.requiredSpace(l.size()) + 2;
    QByteArray bytes(most, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QString &l : lines) {
        out = utf8.appendToBuffer(out, l);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

namespace {

// Blanks and control characters, which the keyword reader trims.
bool Blank(QChar c) { return c.unicode() <= 0x20; }

} // namespace

bool TakeNumberLine(TFileParser &F, double *values, int count)
{
    if (F.ln >= F.size())
        return false;
    QStringView rest(F.at(F.ln));
    while (!rest.isEmpty() && Blank(rest.front()))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && Blank(rest.back()))
        rest.chop(1);
    for (int k = 0; k < count; ++k) {
        // The last item takes all that remains: with count 2, "1,2,3" gives "2,3", which is no
        // number, so surplus items refuse the line.
        const qsizetype comma = k + 1 < count ? rest.indexOf(u',') : rest.size();
        if (comma < 0)
            return false;
        const QStringView item = rest.first(comma);
        // Blanks, tabs and quotes inside are the item readers' to split.
        if (std::any_of(item.begin(), item.end(), [](QChar c) { return Blank(c) || c == u'"' || c == u'\''; }))
            return false;
        if (!TryStrToFloatC(item, values[k]))
            return false;
        rest = rest.sliced(std::min(comma + 1, rest.size()));
    }
    // The line counts as read only here, after every item converted; on false the parser has not
    // moved, though values may be partly overwritten.
    F.Line.clear();
    ++F.ln;
    return true;
}
