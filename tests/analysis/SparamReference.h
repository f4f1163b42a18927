/*
 * Constructing the struct parses the JSON reference once and converts its points into complex
 * matrices, so a test builds one object and compares against it. File() names the network file the
 * same points belong to. Load problems show up as non-fatal gtest failures, so build it inside a
 * test.
 */
#pragma once
// The 4-port of tests/fixtures/analysis/agilent_e5071b.s4p (75 ohms) with the
// values scikit-rf gives for it (sparam_tools_reference.json, written by
// make_sparam_tools_reference.py beside it): mixed-mode matrices and the
// matrices renormalised to 50 and 25 ohms at three frequencies.
#include "numeric/Cmatrix.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <vector>

struct SparamReferencePoint {
    // Position in the network file's frequency list; f repeats the frequency found there as a
    // cross-check.
    int index = 0;
    double f = 0;
    TCmatrix mixed, renorm50, renorm25;
};

struct SparamReference {
    static QString File() { return QStringLiteral(TRELLIN_FIXTURES "/analysis/agilent_e5071b.s4p"); }

    double z0 = 0;
    std::vector<SparamReferencePoint> points;

    SparamReference()
    {
        QFile f(QStringLiteral(TRELLIN_FIXTURES "/analysis/sparam_tools_reference.json"));
        // The ASSERT macros can't be used in a constructor, so a missing file carries on: the root
        // comes out empty, z0 is 0 and the size check below fails too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        z0 = root["z0"].toDouble();
        for (const auto &v : root["points"].toArray()) {
            const QJsonObject o = v.toObject();
            points.push_back({o["index"].toInt(), o["f"].toDouble(), Matrix(o["mixed"]), Matrix(o["renorm50"]),
                              Matrix(o["renorm25"])});
        }
        EXPECT_EQ(points.size(), 3u);
    }

    // The row count also serves as the column count, so the JSON must be square. An element [0.5,
    // -0.1] becomes Tcomplex(0.5, -0.1).
    static TCmatrix Matrix(const QJsonValue &v)
    {
        const QJsonArray rows = v.toArray();
        TCmatrix m(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows.size()); ++c) {
                const QJsonArray z = rows[r].toArray()[c].toArray();
                m(r, c) = Tcomplex(z[0].toDouble(), z[1].toDouble());
            }
        return m;
    }
};
