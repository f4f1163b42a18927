#include "simulator/ElementDefinitions.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

namespace {

std::vector<Telement> elements;

double Number(const QString &text)
{
    double v = 0;
    if (!TryStrToFloatC(text.trimmed(), v))
        throw EConvertError("'" + text.trimmed().toStdString() + "' is not a valid floating point value");
    return v;
}

// A property line: its fields follow the keyword, separated by ",".
TdefaultProp ReadProperty(TFileParser &F)
{
    TdefaultProp p;
    p.PropKind = F.GetItem(u',').toUpper();
    p.UnitKind = F.GetItem(u',').toUpper();
    p.Name = F.GetItem(u',');
    p.Value = F.GetItem(u',');
    const QString mn = F.GetItem(u',');
    const QString mx = F.GetItem(u',');
    if (!mn.isEmpty())
        p.Minval = Number(mn);
    if (!mx.isEmpty())
        p.Maxval = Number(mx);
    const QString visible = F.GetItem(u',').toUpper();
    p.Visible = visible == QLatin1String("TRUE") || visible == QLatin1String("1");
    p.Description = TrimLine(F.Line);
    return p;
}

} // namespace

void LoadElementDefinitions(const QString &fileName)
{
    TFileParser F(fileName);
    std::vector<Telement> table;
    if (F.GetLine() != QLatin1String("VER") || F.GetString() != QLatin1String("2"))
        throw ETrellinError("Wrong Version of element definitions file");
    while (!F.GetLine().isEmpty()) {
        if (F.nm == QLatin1String("END"))
            break;
        F.Want(QStringLiteral("ELEMENT"));
        Telement e;
        e.Name = F.GetString();
        e.RefDesig = F.GetString();
        e.Kind = F.GetString().toUpper();
        if (e.Kind != QLatin1String("COMP") && e.Kind != QLatin1String("SUBST"))
            throw ETrellinError("Invalid property type in line " + std::to_string(F.ln));
        e.Symbol = F.GetString();
        e.Footprint = F.GetString();
        e.Description = TrimLine(F.Line);
        e.Helpfile = e.Name + QStringLiteral(".htm");
        while (!F.GetLine().isEmpty() && F.nm != QLatin1String("END")) {
            if (F.nm == QLatin1String("HELP")) {
                e.Helpfile = F.GetString();
            } else if (F.nm == QLatin1String("ELEM")) {
                const QString base = F.GetString().toUpper();
                for (const Telement &known : table)
                    if (known.Name.compare(base, Qt::CaseInsensitive) == 0) {
                        e.PList = known.PList;
                        break;
                    }
            } else {
                e.PList.push_back(ReadProperty(F));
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
