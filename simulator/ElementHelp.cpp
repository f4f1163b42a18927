/*
 * Makes the HTML help page of a schematic element from its definition. The installed callback
 * looks the requested keyword up and hands the definition to the page builder, which writes a
 * heading, the designator, a property table and an example sentence. Nothing is stored between
 * requests, so a page reflects the definitions loaded at that time.
 */
#include "simulator/ElementHelp.h"

#include "simulator/ElementDefinitions.h"
#include "ui/HelpTopics.h"

#include <QLocale>
#include <QStringList>

namespace {

// A property without a unit gets an empty cell.
QString UnitKind(TUnitType u)
{
    switch (u) {
    case UTFreq: return QStringLiteral("frequency");
    case UTRes: return QStringLiteral("resistance");
    case UTCap: return QStringLiteral("capacitance");
    case UTind: return QStringLiteral("inductance");
    case UTvoltage: return QStringLiteral("voltage");
    case UTcurrent: return QStringLiteral("current");
    case UTtime: return QStringLiteral("time");
    case UTLength: return QStringLiteral("length");
    case UTpower: return QStringLiteral("power");
    case UTangle: return QStringLiteral("angle");
    case UTtemp: return QStringLiteral("temperature");
    case UTgain: return QStringLiteral("gain");
    case UTadm: return QStringLiteral("admittance");
    default: return QString();
    }
}

QString Limits(const TdefaultProp &p)
{
    if (p.PropType != PT_Float && p.PropType != PT_Int)
        return QString();
    // Both limits at 0 is how a definition without limits arrives, since empty fields in the file
    // leave them at 0.
    if (p.Minval == 0 && p.maxval == 0)
        return QString();
    // The C locale keeps the decimal point whatever the user's settings, so limits read as "0.5 to
    // 100".
    const QLocale c = QLocale::c();
    return c.toString(p.Minval, 'g', 6) + QStringLiteral(" to ") + c.toString(p.maxval, 'g', 6);
}

QString Page(const Telement &e)
{
    // Text from the definitions is escaped wherever it enters the page, so a "<" or "&" in a
    // description shows as written and does not break the markup.
    const QString title = (e.Description.isEmpty() ? e.Name : e.Description).toHtmlEscaped();
    QString html = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><h1>") +
                   title + QStringLiteral(" (") + e.Name.toHtmlEscaped() + QStringLiteral(")</h1>");
    html += e.Etype == et_subst
                ? QStringLiteral("<p>A substrate: it places nothing in the circuit; the elements that name it "
                                 "in their SUBST property take its height, permittivity, metal and losses.</p>")
                : QStringLiteral("<p>An element of the schematic, placed from the schematic tool bar's palette "
                                 "or its menus. Double-click it (or choose <b>Properties</b>) to edit the "
                                 "values below; a property marked visible is written beside the symbol.</p>");
    html += QStringLiteral("<p>Designator: <b>") + e.RefDesig.toHtmlEscaped() + QStringLiteral("</b>");
    // A footprint of "NONE" counts as no footprint, as an empty one does.
    if (!e.Footprint.isEmpty() && e.Footprint != u"NONE")
        html += QStringLiteral(" &middot; layout footprint: ") + e.Footprint.toHtmlEscaped();
    html += QStringLiteral("</p>");
    QStringList example;
    if (!e.PList.empty()) {
        html += QStringLiteral("<h2>Properties</h2><table border=\"1\" cellpadding=\"3\"><tr><th>Name</th>"
                               "<th>Default</th><th>Kind</th><th>Limits (base unit)</th><th>Meaning</th></tr>");
        for (const TdefaultProp &p : e.PList) {
            html += QStringLiteral("<tr><td>") + p.Name.toHtmlEscaped() + QStringLiteral("</td><td>") +
                    p.Value.toHtmlEscaped() + QStringLiteral("</td><td>") + UnitKind(p.UnitType) +
                    QStringLiteral("</td><td>") + Limits(p) + QStringLiteral("</td><td>") +
                    p.Description.toHtmlEscaped() + QStringLiteral("</td></tr>");
            // The example shows the first three visible properties at most, in list order, for
            // instance "R=50". They are escaped here, so the joined text goes into the page as it
            // is.
            if (p.visible && example.size() < 3)
                example << p.Name.toHtmlEscaped() + QLatin1Char('=') + p.Value.toHtmlEscaped();
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h2>Example</h2><p>Placed on a schematic, the first one is named <b>") +
            e.RefDesig.toHtmlEscaped() + QStringLiteral("1</b>");
    // Without a visible property the sentence ends after the designator; the full stop comes with
    // the next piece in both cases.
    if (!example.isEmpty())
        html += QStringLiteral(" and shows ") + example.join(QStringLiteral(", "));
    html += QStringLiteral(". Change a value in its properties and the schematic's measurements are "
                           "simulated again.</p>");
    return html + QStringLiteral("<p><a href=\"../html/Schematics_overview.htm\">Schematics</a> &middot; "
                                 "<a href=\"../index.htm\">Contents</a></p></body></html>");
}

} // namespace

void InstallElementHelp()
{
    // The lookup ignores case and runs at each request. An unknown keyword gives a null string in
    // place of a page.
    AddHelpPages(QStringLiteral("elements"), [](const QString &page) {
        const Telement e = FindElement(page);
        return e.Name.isEmpty() ? QString() : Page(e);
    });
}
