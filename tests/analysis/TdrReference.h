#pragma once
// The reflectometer's and the time gate's references from scikit-rf
// (tests/fixtures/analysis/tdr_reference.json, written with line75.s2p by
// make_tdr_reference.py beside them): impedance profiles at every whole
// millimetre, and the 30 mm line of 75 ohms gated between given times.
#include "data/TouchstoneFile.h"
#include "numeric/Complex.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

inline QString TdrFixture(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/analysis/") + name; }

struct TdrReference {
    struct Profile {
        std::vector<double> Z; // ohms at 0, 1, 2 ... mm
        double EdgeMm = 0;     // where a falling step passes half way (the line's far end)
        // The profile between whole millimetres.
        double At(double mm) const
        {
            const double x = std::clamp(mm, 0.0, double(Z.size() - 1));
            const auto i = std::min(std::size_t(x), Z.size() - 2);
            return Z[i] + (x - double(i)) * (Z[i + 1] - Z[i]);
        }
    };
    struct Gate {
        double Start = 0, Stop = 0; // ns
        std::vector<Tcomplex> S11;  // at Freq
    };
    std::vector<double> Freq; // Hz, the line's frequencies
    std::map<QString, Profile> Profiles;
    std::vector<Gate> Gates;

    TdrReference()
    {
        QFile f(TdrFixture("tdr_reference.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "tdr_reference.json is missing";
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        for (const auto &v : root["freq_hz"].toArray())
            Freq.push_back(v.toDouble());
        const QJsonObject profiles = root["profiles"].toObject();
        for (auto it = profiles.begin(); it != profiles.end(); ++it) {
            const QJsonObject o = it.value().toObject();
            Profile p;
            for (const auto &z : o["z"].toArray())
                p.Z.push_back(z.toDouble());
            p.EdgeMm = o["edge_mm"].toDouble();
            Profiles[it.key()] = p;
        }
        for (const auto &v : root["gates"].toArray()) {
            const QJsonObject o = v.toObject();
            Gate g{o["start"].toDouble(), o["stop"].toDouble(), {}};
            for (const auto &s : o["s11"].toArray())
                g.S11.push_back(Tcomplex{s.toArray()[0].toDouble(), s.toArray()[1].toDouble()});
            Gates.push_back(g);
        }
        EXPECT_EQ(Freq.size(), 201u);
        EXPECT_EQ(Profiles.size(), 2u);
        EXPECT_EQ(Gates.size(), 3u);
    }
};

// Where a profile sampled at x[i] first falls through level after it has
// risen above it: the far end of a line, by linear interpolation.
inline double FallingThrough(const std::vector<double> &x, const std::vector<double> &z, double level)
{
    bool above = false;
    for (std::size_t i = 1; i < z.size(); ++i) {
        above = above || z[i - 1] > level;
        if (above && z[i - 1] >= level && z[i] < level)
            return x[i - 1] + (z[i - 1] - level) / (z[i - 1] - z[i]) * (x[i] - x[i - 1]);
    }
    return NAN;
}
