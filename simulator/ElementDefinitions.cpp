#include "simulator/ElementDefinitions.h"

#include "numeric/Errors.h"
#include "platform/WholeFile.h"
#include "shell/TraceLists.h"

#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <string>

namespace {

std::vector<Telement> elements;

struct TLineReader {
    QStringList lines;
    int index = 0; // next line, 0-based
    int number = 0; // 1-based number of the line last read

    // The next line that is neither blank nor a comment; false at the end.
    bool Next(QString &keyword, QString &rest)
    {
        while (index < lines.size()) {
            const QString t = lines[index++].trimmed();
            number = index;
            if (t.isEmpty() || t.startsWith(QLatin1Char('!')))
                continue;
            qsizetype end = t.indexOf(QLatin1Char('='));
            if (end < 0)
                end = t.indexOf(QRegularExpression(QStringLiteral("[ \\t]")));
            keyword = (end < 0 ? t : t.left(end)).trimmed().toUpper();
            rest = end < 0 ? QString() : t.mid(end + 1).trimmed();
            return true;
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string &what) const
    {
        throw ETrellinError("Error reading file at line " + std::to_string(number) + "\n" + what);
    }
};

double Number(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size())
        throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

TdefaultProp ReadProperty(const QString &rest)
{
    const QStringList f = rest.split(QLatin1Char(','));
    TdefaultProp p;
    auto field = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
    p.PropKind = field(0).toUpper();
    p.UnitKind = field(1).toUpper();
    p.Name = field(2);
    p.Value = field(3);
    if (f.size() > 4)
        p.Minval = Number(field(4));
    if (f.size() > 5)
        p.Maxval = Number(field(5));
    const QString visible = field(6).toUpper();
    p.Visible = visible == QLatin1String("TRUE") || visible == QLatin1String("1");
    p.Description = f.size() > 7 ? QStringList(f.mid(7)).join(QLatin1Char(',')).trimmed() : QString();
    return p;
}

} // namespace

void LoadElementDefinitions(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ETrellinError("Cannot open file \"" + fileName.toStdString() + "\"");
    TLineReader r{QString::fromUtf8(ReadWholeDevice(file, MaxSettingsFileSize, fileName, "an element definition file"))
                      .split(QLatin1Char('\n'))};
    std::vector<Telement> table;
    QString keyword, rest;
    if (!r.Next(keyword, rest) || keyword != QLatin1String("VER") || rest.trimmed() != QLatin1String("2"))
        throw ETrellinError("Wrong Version of element definitions file");
    while (r.Next(keyword, rest)) {
        if (keyword == QLatin1String("END"))
            break;
        if (keyword != QLatin1String("ELEMENT"))
            r.Fail("\"ELEMENT\" expected.");
        const QStringList f = SplitFields(rest);
        Telement e;
        auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
        e.Name = field(0);
        e.RefDesig = field(1);
        e.Kind = field(2).toUpper();
        if (e.Kind != QLatin1String("COMP") && e.Kind != QLatin1String("SUBST"))
            throw ETrellinError("Invalid property type in line " + std::to_string(r.number));
        e.Symbol = field(3);
        e.Footprint = field(4);
        e.Description = f.size() > 5 ? QStringList(f.mid(5)).join(QLatin1Char(' ')).trimmed() : QString();
        e.Helpfile = e.Name + QStringLiteral(".htm");
        while (r.Next(keyword, rest) && keyword != QLatin1String("END")) {
            if (keyword == QLatin1String("HELP")) {
                e.Helpfile = SplitFields(rest).value(0);
            } else if (keyword == QLatin1String("ELEM")) {
                const QString base = SplitFields(rest).value(0).toUpper();
                for (const Telement &known : table)
                    if (known.Name.compare(base, Qt::CaseInsensitive) == 0) {
                        e.PList = known.PList;
                        break;
                    }
            } else {
                e.PList.push_back(ReadProperty(rest));
            }
        }
        table.push_back(std::move(e));
    }
    elements = std::move(table);
}

Telement FindElement(const QString &keyword)
{
    for (const Telement &e : elements)
        if (e.Name.compare(keyword, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

const std::vector<Telement> &ElementDefinitions()
{
    return elements;
}
