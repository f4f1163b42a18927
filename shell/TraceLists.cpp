/*
 * Reads a text file into four tables of trace names, one per instrument family. The file is first
 * reduced to its meaningful lines, which keep their original numbers, and that list is then
 * searched from the top once per family. Sections may therefore stand in any order, and a missing
 * one leaves its table empty.
 */
#include "shell/TraceLists.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QFile>

namespace {

struct TLine {
    // Skipped lines make an index in the list differ from the place in the file, which is what an
    // error has to name.
    int number; // 1-based line number in the file
    QString text;
};

// The keyword of a section line, and its value in rest, both trimmed.
QString Keyword(const QString &line, QString *rest)
{
    QString keyword;
    SplitKeywordLine(line, keyword, *rest);
    *rest = rest->trimmed();
    return keyword.trimmed();
}

} // namespace

TTraceLists ReadTraceLists(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ETrellinError("Unable to open " + fileName.toStdString());
    std::vector<TLine> lines;
    int number = 0;
    const QString text = QString::fromUtf8(ReadWholeDevice(f, MaxSettingsFileSize, fileName, "a trace list"));
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString t = raw.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('!')))
            lines.push_back({number, t});
    }

    TTraceLists r;
    const std::pair<const char *, TTraceTable *> sections[] = {
        {"Specana", &r.Specana}, {"Scalar", &r.Scalar}, {"Scope", &r.Scope}, {"NFmeter", &r.NFmeter}};
    for (auto [name, table] : sections) {
        for (size_t i = 0; i < lines.size(); ++i) {
            QString rest;
            if (Keyword(lines[i].text, &rest).compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const QStringList fields = SplitFields(rest);
            const int count = fields.isEmpty() ? 0 : fields.front().toInt(&ok);
            if (!ok)
                throw EReadError(fileName, int(lines[i].number),
                                 QStringLiteral("A row count is expected after \"") + QLatin1String(name) + "\".");
            // Rows come from the lines that follow; a count past the end of the file gets no more rows.
            const size_t rows = std::min<size_t>(std::max(count, 0), lines.size() - i - 1);
            // With 6 kept lines and "Scope=3" at index 4, rows is min(3, 1) = 1; a negative count
            // becomes 0. Blank and comment lines between rows are already gone and use up none of
            // the count.
            for (size_t k = 0; k < rows; ++k)
                table->push_back(SplitFields(lines[i + 1 + k].text));
            // The first line with the keyword wins; a repeated section is not read.
            break;
        }
    }
    return r;
}
