/*
 * Loads a two-port amplifier fixture together with reference results computed outside the program,
 * so that tests can compare its own analysis with them. Constructing one AmpReference does all the
 * work: it imports the Touchstone file, parses the JSON beside it and fills three vectors, one row
 * per JSON entry in file order. The row structs are plain data, and two static helpers turn nested
 * JSON arrays into complex numbers and 2x2 matrices.
 */
#pragma once
// The amplifier of tests/fixtures/analysis/amp.s2p as a data set, with the
// values scikit-rf gives for it (amp_reference.json, written by
// make_amp_reference.py beside it).
#include "data/TouchstoneFile.h"
#include "numeric/Cmatrix.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <vector>

struct AmpPoint {
    double f = 0;
    double K = 0, MSG_dB = 0, MAG_dB = 0, S21_dB = 0;
    double VSWR[2]{};
    Tcomplex Zin[2];
    TCmatrix Y, Z, ABCD, H;
    double GD[2][2]{}; // group delay in seconds, [row][column]
};

// Filled by position from a braced list in the constructor, so the field order must stay in step
// with that list.
struct AmpNoise {
    double f = 0, NF = 0, Fmin = 0, Rn = 0;
    Tcomplex Gopt;
};

struct StablePoint {
    double f = 0;
    TCmatrix S;
    double K = 0, MAG_dB = 0;
};

struct AmpReference {
    TtouchstoneFile file;
    std::vector<AmpPoint> points;
    std::vector<AmpNoise> noise;
    std::vector<StablePoint> stable;

    AmpReference()
    {
        const QString dir = QStringLiteral(TRELLIN_FIXTURES "/analysis/");
        file.ImportFile(dir + "amp.s2p");
        QFile f(dir + "amp_reference.json");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Unreadable JSON yields an empty object here, so the loops add nothing and the counts at
        // the end report it.
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        for (const auto &v : root["points"].toArray()) {
            const QJsonObject o = v.toObject();
            AmpPoint p;
            p.f = o["f"].toDouble();
            p.K = o["K"].toDouble();
            p.MSG_dB = o["MSG_dB"].toDouble();
            p.MAG_dB = o["MAG_dB"].toDouble();
            p.S21_dB = o["S21_dB"].toDouble();
            for (int k = 0; k < 2; ++k) {
                p.VSWR[k] = o["VSWR"].toArray()[k].toDouble();
                p.Zin[k] = Complex(o["Zin"].toArray()[k]);
            }
            p.Y = Matrix(o["Y"]);
            p.Z = Matrix(o["Z"]);
            p.ABCD = Matrix(o["ABCD"]);
            p.H = Matrix(o["H"]);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    p.GD[r][c] = o["GD"].toArray()[r].toArray()[c].toDouble();
            points.push_back(p);
        }
        for (const auto &v : root["noise"].toArray()) {
            const QJsonObject o = v.toObject();
            noise.push_back({o["f"].toDouble(), o["NF"].toDouble(), o["Fmin"].toDouble(), o["Rn"].toDouble(),
                             Complex(o["Gopt"])});
        }
        for (const auto &v : root["stable"].toArray()) {
            const QJsonObject o = v.toObject();
            stable.push_back({o["f"].toDouble(), Matrix(o["S"]), o["K"].toDouble(), o["MAG_dB"].toDouble()});
        }
        // Without these counts, tests looping over an empty vector would pass with nothing
        // compared.
        EXPECT_EQ(points.size(), 18u);
        EXPECT_EQ(noise.size(), 9u);
    }

    // JSON has no complex type, so a value is stored as the pair [real, imaginary].
    static Tcomplex Complex(const QJsonValue &v)
    {
        return {v.toArray()[0].toDouble(), v.toArray()[1].toDouble()};
    }

    // The outer JSON array holds the rows and the inner one the columns.
    static TCmatrix Matrix(const QJsonValue &v)
    {
        TCmatrix m(2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                m(r, c) = Complex(v.toArray()[r].toArray()[c]);
        return m;
    }
};
