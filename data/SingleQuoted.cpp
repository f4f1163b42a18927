/*
 * Writes and reads text in single quotes, leaving the parser's line at what follows the value.
 */
#include "data/SingleQuoted.h"

#include "data/FileParser.h"

QString SingleQuoted(const QString &s)
{
    QString t = s;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString ReadSingleQuoted(TFileParser &F)
{
    const QString l = F.Line.trimmed();
    if (!l.startsWith(u'\''))
        return F.GetString();
    QString text;
    qsizetype i = 1;
    while (i < l.size()) {
        if (l[i] == u'\'') {
            // A doubled quote gives one and reading goes on; a lone quote ends the value.
            if (i + 1 < l.size() && l[i + 1] == u'\'') {
                text += u'\'';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        text += l[i++];
    }
    F.Line = l.mid(i);
    // Drops one comma, so the next read starts at the next value.
    if (F.Line.startsWith(u','))
        F.Line.remove(0, 1);
    return text;
}
