/*
 * Turns a reader's raw message into one finished sentence with the file and line in front.
 */
#include "data/ReadFault.h"

#include <QFileInfo>

QString ReadFaultText(const QString &file, int line, const QString &what)
{
    static const QLatin1String heading("Error reading file at line "); // RaiseReadError's
    QString sentence = what.trimmed();
    // The line break marks where the heading ends, so this must run before simplified() turns it
    // into a blank.
    if (sentence.startsWith(heading) && sentence.contains(u'\n'))
        sentence = sentence.mid(sentence.indexOf(u'\n') + 1).trimmed();
    sentence = sentence.simplified();
    if (!sentence.isEmpty() && sentence.front().isLower())
        sentence.front() = sentence.front().toUpper();
    if (!sentence.endsWith(u'.') && !sentence.endsWith(u'!') && !sentence.endsWith(u'?'))
        sentence += u'.';
    const QString name = QFileInfo(file).fileName();
    // A line of 0 or less means none; with no name either, the sentence stands alone.
    const QString where = line > 0 ? (name.isEmpty() ? "Line " : name + ", line ") + QString::number(line) : name;
    return where.isEmpty() ? sentence : where + ": " + sentence;
}
