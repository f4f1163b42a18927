// The project block of a measurement: "Measurement=" ... "EndMeas".
#include "measurements/Measurement.h"

#include "chartpages/ChartFrame.h"
#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "simulator/Sweep.h"
#include "ui/ShellServices.h"

namespace {

QString Bool(bool b)
{
    // The digits are the file's form of a flag; Read takes Enabled and IsdB back through GetBool.
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The value is written with a point; files written in a locale with a
// decimal comma ("0,5") are read as they were meant.
double ReadValue(const QString &line)
{
    // One pair of enclosing quotes is dropped after trimming. The size test keeps a lone quote,
    // which both starts and ends the string, from being cut as a pair.
    QString s = line.trimmed();
    if (s.startsWith(u'"') && s.endsWith(u'"') && s.size() >= 2)
        s = s.mid(1, s.size() - 2);
    double v = 0;
    if (TryStrToFloatC(s, v))
        return v;
    // Only a single comma with no point counts as a decimal comma: "0,5" becomes 0.5 and "1,234"
    // becomes 1.234, while "1,234.5" and "1,2,3" end as 0.
    if (s.count(u',') == 1 && !s.contains(u'.')) {
        s.replace(u',', u'.');
        if (TryStrToFloatC(s, v))
            return v;
    }
    return 0;
}

} // namespace

void Tmeasurement::Write(QStringList &F) const
{
    const QString text = QString::fromStdString(Text);
    // Checked before anything is added to F, so a refused measurement leaves the caller's list as
    // it was.
    if (std::holds_alternative<std::monostate>(Source))
        throw ETrellinError("Measurement " + Text + " cannot be written: it has no source");
    // Numbers are written with a point whatever the user's locale, as they are read.
    QStringList b;
    b.append("Measurement=" + QuoteString(text));
    b.append(" Text=" + QuoteString(text));
    if (Chart)
        b.append(" Chart=" + QuoteString(Chart->Caption));
    b.append(" Source=" + QuoteString(SourceName()));
    // The lines for chart, sweep and X sweep are left out when the pointer is null.
    if (Sweep)
        b.append(" Sweep=" + QuoteString(Sweep->name));
    if (Xsweep)
        b.append(" Xsweep=" + QuoteString(Xsweep->name));
    b.append(" Enabled=" + Bool(enabled));
    b.append(" Group=" + QuoteString(QLatin1String(MeasureGroupInfo(Group).caption)));
    b.append(" SubMeas=" + QuoteString(QLatin1String(MeasureKindInfo(Submeasure).code)));
    b.append(" Comp=" + Comp);
    // Mode and ModFlags are stored as enum numbers, unlike Group and SubMeas, which go by caption
    // and code. Renumbering either enum would change what existing files mean.
    b.append(" Mode=" + QString::number(int(Mode)));
    b.append(" ModFlags=" + QString::number(int(ComplexMod)));
    b.append(" IsdB=" + Bool(IsdB));
    b.append(" LPindex=" + QString::number(LPindex));
    b.append(" Value=" + FloatToStrC(Value));
    b.append(" MText=" + QuoteString(MText));
    b.append(" FromTo=" + QString::number(From) + "," + QString::number(FTo));
    b.append(" MatFromTo=" + QString::number(MatrixFrom) + "," + QString::number(Matrixto));
    b.append("EndMeas");
    F.append(b);
}

void Tmeasurement::Read(TFileParser &F)
{
    TMeasurementServices &project = MeasurementServices();
    // A blank line alone does not end the loop; it stops at ENDMEAS, or when the line is empty and
    // checkend holds. Keys are compared in upper case although Write mixes cases. Unknown keys are
    // skipped, and a key that is absent leaves its member as it was.
    while (!F.GetLine().isEmpty() || !F.checkend()) {
        const QString k = F.nm;
        if (k == "ENDMEAS")
            break;
        if (k == "CHART") {
            Chart = qobject_cast<TChartFrame *>(ShellServices().FindChart(F.GetString()));
        } else if (k == "TEXT") {
            Text = F.GetString().toStdString();
        } else if (k == "SOURCE") {
            // Looked up by name at once, so the source has to be in the project already; otherwise
            // the measurement has no source and Write will refuse it.
            Source = project.FindSource(F.GetString());
        } else if (k == "ENABLED") {
            enabled = F.GetBool();
        } else if (k == "SWEEP") {
            Sweep = project.FindSweep(F.GetString());
        } else if (k == "XSWEEP") {
            Xsweep = project.FindSweep(F.GetString());
        } else if (k == "GROUP") {
            Group = GroupOfCaption(F.GetString().toStdString());
        } else if (k == "SUBMEAS") {
            Submeasure = KindOfCode(F.GetString().toStdString());
        } else if (k == "MODE") {
            const int mode = F.GetInt();
            // The number is checked before the cast, so one outside MM_port to MM_EQ becomes
            // MM_port.
            Mode = mode >= MM_port && mode <= MM_EQ ? Tmeasmode(mode) : MM_port;
        } else if (k == "ISDB") {
            IsdB = F.GetBool();
        } else if (k == "LPINDEX") {
            LPindex = F.GetInt();
        } else if (k == "VALUE") {
            Value = ReadValue(F.Line);
        } else if (k == "COMP") {
            Comp = F.Line.trimmed();
        } else if (k == "MODFLAGS") {
            const int mod = F.GetInt();
            ComplexMod = mod >= CM_linmag && mod <= CM_im ? TcomplexMod(mod) : CM_linmag;
        } else if (k == "MTEXT") {
            MText = F.GetString();
        } else if (k == "FROMTO") {
            // The two calls follow the written order: "FromTo=2,1" gives From 2 and FTo 1.
            From = F.GetInt();
            FTo = F.GetInt();
        } else if (k == "MATFROMTO") {
            MatrixFrom = F.GetInt();
            Matrixto = F.GetInt();
        }
    }
    // Derived from the kind rather than stored, and set after the loop so that it fits the final
    // Submeasure, wherever that key stood in the block.
    MeasFunc = KindHandler(Submeasure);
}
