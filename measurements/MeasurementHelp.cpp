/*
 * Builds the measurement help as HTML strings on request, from the tables of groups and kinds
 * together with the group texts kept here. The installed handler receives a page name and returns
 * either the overview, which lists the groups with links to their pages, or the page of the kinds
 * that carry that name. Small helpers turn the table's enum values and port numbers into phrases.
 * Nothing is cached, and the group texts must stay in the order of the group enum, because both
 * page builders index them by group.
 */
#include "measurements/MeasurementHelp.h"

#include "analysis/MeasureKinds.h"
#include "ui/HelpTopics.h"

#include <QString>
#include <QStringList>

namespace {

// What each group is for, in the user's words; the groups' order.
const char *const GroupText[MeasureGroupCount] = {
    // Port
    "Network parameters of a data file, a schematic or an instrument's data, read or converted from its "
    "S-parameters: S, Y and Z for any number of ports; T, ABCD, H and G for two-ports. Choose the ports in "
    "\"To Port\" and \"From Port\"; the modifier picks what an XY chart shows of the complex value "
    "(magnitude, angle, real or imaginary part).",
    // Stability
    "Stability factors of a two-port from its S-parameters. A device is unconditionally stable at a "
    "frequency when K is above 1 and |D| below 1, or when either geometric factor (MU1, MU2) is above 1.",
    // Gain
    "Power gains of a two-port from its S-parameters, as ratios, or in dB with the dB box ticked. The maximum "
    "stable and available gains tell how much gain a matched design can reach.",
    // Linear
    "Quantities of a line or a port: VSWR and port impedance from a reflection, group delay from the phase "
    "of a transmission, even and odd mode impedances of a coupled pair. The impedances are complex: an XY "
    "chart shows the part the modifier picks.",
    // Noise
    "Noise parameters of a two-port whose data file carries a noise table (Touchstone noise rows or MDIF "
    "noise blocks): noise figure and temperature for the source the ports see, and the device's own "
    "minimum noise figure, optimum source reflection and noise resistance. Noise figures are referred to "
    "the standard T0 = 290 K and the noise temperature is (F - 1) x 290 K. Beyond the frequencies of the "
    "noise table nothing is drawn, and the Errors list names the points left out.",
    // Circle
    "Circles on a Smith chart, one per frequency: the input and output stability circles, constant noise "
    "circles for a noise figure and constant gain circles for a gain you type as the level, a ratio or, "
    "with the dB box ticked, in dB.",
    // Time
    "Time-domain views of a reflection or transmission: impulse and step responses and the impedance "
    "profile (TDR) against time or distance, through an inverse transform of the swept data.",
    // Load Pull
    "Contours of a measured load-pull data set: a quantity (output power, gain, efficiency) at constant "
    "levels over the Smith chart, or the values along the load points.",
    // Mixed mode
    "Mixed-mode S-parameters of a four-port made of two differential pairs: differential (Sdd), common "
    "(Scc) and the conversions between them (Sdc, Scd).",
    // Equation
    "The result of an output equation of the project: any expression of the other measurements' values, "
    "plotted like a measurement.",
};

// Turns a kind's sweep type into the words of the "Sweep" row. A type without a case of its own
// reads "any sweep", so a new type that is more specific needs its own line here.
QString SweepText(TsweepType s)
{
    switch (s) {
    case st_freq: return QStringLiteral("frequency");
    case st_time: return QStringLiteral("time");
    case st_level: return QStringLiteral("power level");
    case st_parameter: return QStringLiteral("a parameter");
    case st_none: return QStringLiteral("none (one value)");
    default: return QStringLiteral("any sweep");
    }
}

// The default covers plain ratios, and also a unit type that has no case. A new unit with a
// dimension must be added here, or its page will say that the result has no unit.
QString UnitText(TUnitType u)
{
    switch (u) {
    case UTRes: return QStringLiteral("ohms");
    case UTtime: return QStringLiteral("seconds");
    case UTgain: return QStringLiteral("a power ratio, or dB with the dB box ticked");
    case UTtemp: return QStringLiteral("kelvin");
    case UTvoltage: return QStringLiteral("volts");
    case UTpower: return QStringLiteral("watts or dBm");
    case UTangle: return QStringLiteral("degrees");
    default: return QStringLiteral("a ratio (no unit)");
    }
}

// The number is a code more than a count: 1 stands for any number of ports and 4 for at least
// four. Other values, such as 0 or 3, read "not given by ports".
QString PortText(int ports)
{
    switch (ports) {
    case 1: return QStringLiteral("any number of ports: choose the port or the pair of ports");
    case 2: return QStringLiteral("a two-port (stimulus and response differ)");
    case 4: return QStringLiteral("four ports at least (two differential pairs)");
    default: return QStringLiteral("not given by ports");
    }
}

// Table and group texts pass through here before they enter the markup, so that characters such as
// "<" and "&" show as text. The bytes are read as Latin-1, so a UTF-8 accent in a literal would
// come out as two characters.
QString Escaped(const char *text) { return QString::fromLatin1(text).toHtmlEscaped(); }

QString Overview()
{
    QString html = QStringLiteral("<html><head><title>Measurements</title></head><body><h1>Measurements</h1>"
                                  "<p>A measurement turns a source (a data file, a schematic, an instrument's "
                                  "data or a load-pull set) into a curve on a chart page. Add one from the chart "
                                  "page's menu (<b>Add Measurement</b>) or the chart's node in the project tree; "
                                  "double-click the measurement's node to change it. The dialog's fields are "
                                  "<b>Group</b> and <b>Kind</b> (what is measured), <b>Source</b>, the ports, "
                                  "the modifier and the sweep.</p><p><b>Example:</b> to plot the gain of "
                                  "amp.s2p, choose group Port, kind S, source amp, To Port 2, From Port 1, "
                                  "modifier dB.</p>");
    // Runs on across the groups and is not reset: if the first group had 3 kinds, the second would
    // start at kind 3. The kinds' table must therefore be sorted by group, and each group's count
    // must match its entries.
    int kind = 0;
    for (int g = 0; g < MeasureGroupCount; ++g) {
        const TmeasureGroupInfo &group = MeasureGroupInfo(TmeasureGroup(g));
        html += QStringLiteral("<h2>") + Escaped(group.caption) + QStringLiteral("</h2><p>") +
                Escaped(GroupText[g]) + QStringLiteral("</p><ul>");
        // Starts empty for each group, so kinds that share a page give one link within the group.
        QStringList pages;
        for (int k = 0; k < group.kinds; ++k, ++kind) {
            const TmeasureKindInfo &info = MeasureKindInfo(TSubmeasure(kind));
            const QString page = QString::fromLatin1(info.helpPage);
            // Skipping still advances kind, because both counters step in the loop header.
            if (pages.contains(page))
                continue;
            pages << page;
            // The link text is the status of the first kind met with this page. The ".htm" is
            // added only here; the table holds the bare name, which is also what KindPage compares
            // with.
            html += QStringLiteral("<li><a href=\"") + page + QStringLiteral(".htm\">") + Escaped(info.status) +
                    QStringLiteral("</a></li>");
        }
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("<p><a href=\"../index.htm\">Contents</a></p></body></html>");
}

// Gathers the kinds whose help page has this name, ignoring case. The codes of all of them are
// listed, but title, group, sweep, source, result and modifier come from the first one in the
// table, so kinds that share a page should agree in these.
QString KindPage(const QString &page)
{
    QString html;
    QStringList codes;
    const TmeasureKindInfo *first = nullptr;
    for (int k = 0; k < MeasureKindCount; ++k) {
        const TmeasureKindInfo &info = MeasureKindInfo(TSubmeasure(k));
        if (page.compare(QString::fromLatin1(info.helpPage), Qt::CaseInsensitive) != 0)
            continue;
        if (!first)
            first = &info;
        codes << QString::fromLatin1(info.code);
    }
    // No kind has this page: the result is an empty string instead of a page without content.
    if (!first)
        return {};
    const QString title = Escaped(first->status);
    const QString group = Escaped(MeasureGroupInfo(first->group).caption);
    html = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><h1>") + title +
           QStringLiteral("</h1><p>") + Escaped(GroupText[first->group]) + QStringLiteral("</p>");
    html += QStringLiteral("<h2>In the measurement dialog</h2><table border=\"1\" cellpadding=\"3\">");
    // Appends to html directly, so the order of the calls is the order of the rows. Values are
    // inserted as markup without escaping, which is why group was escaped beforehand.
    const auto row = [&html](const QString &field, const QString &value) {
        html += QStringLiteral("<tr><td><b>") + field + QStringLiteral("</b></td><td>") + value +
                QStringLiteral("</td></tr>");
    };
    row(QStringLiteral("Group"), group);
    row(codes.size() > 1 ? QStringLiteral("Kinds") : QStringLiteral("Kind"), codes.join(QStringLiteral(", ")));
    row(QStringLiteral("Sweep"), SweepText(first->sweep));
    // The mode is asked before the ports: a load-pull or equation kind is described by its kind of
    // source, and its port number is not looked at.
    row(QStringLiteral("Source"), first->mode == MM_LP   ? QStringLiteral("a load-pull data set")
                                  : first->mode == MM_EQ ? QStringLiteral("an output equation")
                                                         : PortText(first->ports));
    row(QStringLiteral("Result"), UnitText(first->unit));
    row(QStringLiteral("Modifier"), first->modifier ? QStringLiteral("offered: magnitude, dB, angle, real, imaginary")
                                                    : QStringLiteral("none: the value is plotted as it is"));
    // codes has at least one entry here, since the first match sets first and adds its code in the
    // same pass.
    html += QStringLiteral("</table><h2>Example</h2><p>On a chart page, <b>Add Measurement</b>; choose group ") +
            group + QStringLiteral(" and kind ") + codes.first() +
            QStringLiteral(", pick a data file or schematic as the source and press OK: the curve \"") +
            codes.first() + QStringLiteral("\" of that source is drawn over the sweep.</p>");
    return html + QStringLiteral("<p><a href=\"MeasOverview.htm\">All measurements</a> &middot; "
                                 "<a href=\"../index.htm\">Contents</a></p></body></html>");
}

} // namespace

void InstallMeasurementHelp()
{
    // The handler captures nothing, so it can be called long after this function has returned.
    AddHelpPages(QStringLiteral("measurements"), [](const QString &page) {
        // Tested before the kinds, so a kind whose help page were named "MeasOverview" would not
        // get a page of its own.
        if (page.compare(QLatin1String("MeasOverview"), Qt::CaseInsensitive) == 0)
            return Overview();
        return KindPage(page);
    });
}
