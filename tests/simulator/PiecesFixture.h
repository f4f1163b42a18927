#pragma once
// The circuits that stay in more than one piece and their S-parameters as
// ngspice's S-parameter analysis gives them (tests/fixtures/simulator/
// pieces.txt, made by make_pieces.py beside it). Each circuit comes as its
// element lines (NAME NET... VALUE: P for a port with its impedance, R, L,
// C), in the order they are placed.

#include "numeric/Cmatrix.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <vector>

struct TpiecesCircuit {
    QString Name;
    std::vector<QStringList> Elements;
    std::vector<double> Freqs; // hertz
    std::vector<TCmatrix> S;   // one per frequency
    int Ports() const { return S.empty() ? 0 : S.front().GetRows(); }
};

inline std::vector<TpiecesCircuit> ReadPiecesFixture()
{
    std::vector<TpiecesCircuit> out;
    QFile file(QStringLiteral(TRELLIN_FIXTURES "/simulator/pieces.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "pieces.txt is missing";
    QTextStream in(&file);
    TpiecesCircuit *c = nullptr;
    int ports = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'!'))
            continue;
        if (line.startsWith(QLatin1String("circuit "))) {
            c = &out.emplace_back();
            c->Name = line.mid(8);
            ports = 0;
            continue;
        }
        if (!c || line == QLatin1String("end"))
            continue;
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        if (w[0] == QLatin1String("f")) {
            if (ports == 0)
                for (const QStringList &e : c->Elements)
                    ports += e[0].startsWith(u'P');
            c->Freqs.push_back(w[1].toDouble());
            TCmatrix S(ports);
            for (int r = 0; r < ports; ++r) {
                const QStringList v = in.readLine().split(u' ', Qt::SkipEmptyParts);
                EXPECT_EQ(v.size(), 2 * ports) << c->Name.toStdString();
                for (int k = 0; k < ports && 2 * k + 1 < v.size(); ++k)
                    S(r, k) = Tcomplex(v[2 * k].toDouble(), v[2 * k + 1].toDouble());
            }
            c->S.push_back(S);
            continue;
        }
        c->Elements.push_back(w);
    }
    EXPECT_FALSE(out.empty());
    return out;
}
