#pragma once
// The circuit of tests/fixtures/schematic/stub_line.txt and its reference
// tables (made by scikit-rf, see make_stub_line.py there): P1 (50 ohms) with
// a shorted 50 ohm stub of 45 degrees at 1 GHz across it, then a 70.71 ohm
// line of 90 degrees at 1 GHz to P2 (100 ohms).

#include "numeric/Cmatrix.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicDoc.h"
#include "simulator/NetList.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Draws the circuit on the page.
inline void DrawStubLine(TSchemFrame &page)
{
    const auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *line = page.Addcomponent("TLIN", 0, 40, 0);
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 100, 0);
    schem::Tsymbol *stub = page.Addcomponent("TLIN", 1, 20, 40);
    schem::Tsymbol *g = page.Addcomponent("GND", 0, 20, 100);
    p2->Circuit->Properties->find("Z")->Value = 100;
    line->Circuit->Properties->find("Z")->Value = 70.71;
    stub->Circuit->Properties->find("EL")->Value = 45;
    for (const auto &[a, b] : {std::pair{pin(p1, 0), pin(line, 0)}, std::pair{pin(line, 1), pin(p2, 0)},
                               std::pair{pin(p1, 0), pin(stub, 0)}, std::pair{pin(stub, 1), pin(g, 0)}})
        EXPECT_TRUE(page.Diagram().Newconnection(a, b)) << "no wire between the pins";
}

// The tables by name, each a 2 x 2 matrix at 0.5, 1, ... 3 GHz: S at "50",
// "75" and the ports' "own" 50 and 100 ohms; "z", "y" and "a" (ABCD) of the
// circuit; "zin", on the diagonal, the impedance into each port with the
// other terminated in its own impedance.
inline std::map<QString, std::vector<TCmatrix>> StubLineTables()
{
    std::map<QString, std::vector<TCmatrix>> tables;
    QFile ref(QStringLiteral(TRELLIN_FIXTURES "/schematic/stub_line.txt"));
    EXPECT_TRUE(ref.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString &l : QString::fromUtf8(ref.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (l.startsWith('!'))
            continue;
        const QStringList v = l.split(' ');
        EXPECT_EQ(v.size(), 2 + 8) << l.toStdString();
        TCmatrix s(2);
        for (int e = 0; e < 4 && 3 + 2 * e < v.size(); ++e)
            s(e % 2, e / 2) = Tcomplex(v[2 + 2 * e].toDouble(), v[3 + 2 * e].toDouble());
        tables[v[0]].push_back(s);
    }
    return tables;
}
