// Files written by other tools on a Smith chart page, file by file: each
// opens with the values the data sets' own readers give, or is refused with
// the reader's message and leaves the page as it was.
#include <gtest/gtest.h>

#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "data/FileKinds.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "numeric/Vorntypes.h"

#include <QDir>

#include <map>

namespace {

QStringList CorpusFiles()
{
    QStringList files;
    for (const char *sub : {"touchstone", "touchstone2", "mdif"}) {
        const QDir dir(QString(TRELLIN_FIXTURES "/corpus/") + sub);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

// Files whose content no reader of the program takes, with the reason given.
const std::map<QString, std::string> Refused = {
    // A complex reference impedance is no Touchstone option line.
    {"io_tests_simple_touchstone.s2p", "io_tests_simple_touchstone.s2p, line 2: The option line's reference impedance is not \"R\" and a positive number of ohms."},
    // Fragments of the standard's examples: keywords without data.
    {"ex_1.ts", "ex_1.ts, line 5: The file ends before its [Network Data]."},
    {"ex_2.ts", "ex_2.ts, line 10: The file ends before its [Network Data]."},
    {"ex_3.ts", "ex_3.ts, line 11: The file ends before its [Noise Data]."},
};

// The element of each curve in the order the page lists them.
std::vector<std::pair<int, int>> CurveElements(int n)
{
    if (n == 2)
        return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<std::pair<int, int>> e;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            e.emplace_back(i, j);
    return e;
}

void ExpectPoint(const Tvectorpoint &p, double unit, double freqHz, const Tcomplex &value)
{
    EXPECT_NEAR(p.Frequency * unit, freqHz, 1e-9 * std::max(1.0, freqHz));
    EXPECT_NEAR(p.Data.r, value.r, 1e-9);
    EXPECT_NEAR(p.Data.i, value.i, 1e-9);
}

void ExpectTouchstoneValues(const QString &path, const TSmithChart &chart)
{
    TtouchstoneFile d;
    d.ImportFile(path);
    const auto elements = CurveElements(d.Ports);
    ASSERT_EQ(chart.CurveCount(), static_cast<int>(elements.size()) + (d.Nfreq.empty() ? 0 : 1));
    const double unit = FreqMultiplier(chart.XUnits.toStdString());
    const bool referred = d.MMmode == gmm_se && chart.Impedance != 50;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const auto [i, j] = elements[k];
        const TVectCurve *c = chart.GetCurve(static_cast<int>(k));
        ASSERT_EQ(c->points.size(), d.values.size());
        // Every point of small files, a sample of large ones.
        const std::size_t step = 1 + d.values.size() / 50;
        for (std::size_t r = 0; r < d.values.size(); r += step) {
            const TCmatrix s = referred ? StoS(d.values[r], Cmplx(50), Cmplx(chart.Impedance)) : d.values[r];
            ExpectPoint(c->points[r], unit, d.Frequencies[r], s(i, j));
        }
    }
    if (!d.Nfreq.empty()) {
        const TVectCurve *g = chart.GetCurve(chart.CurveCount() - 1);
        EXPECT_EQ(g->Legend, "Gopt");
        ASSERT_EQ(g->points.size(), d.Nfreq.size());
        EXPECT_NEAR(g->points[0].Frequency * unit, d.Nfreq[0], 1e-9 * d.Nfreq[0]);
    }
}

void ExpectMdifValues(const QString &path, const TSmithChart &chart)
{
    TmdifFile d;
    d.ImportFile(path);
    const auto elements = CurveElements(d.Ports);
    ASSERT_EQ(chart.CurveCount(), static_cast<int>(elements.size()));
    const double unit = FreqMultiplier(chart.XUnits.toStdString());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const auto [i, j] = elements[k];
        const TVectCurve *c = chart.GetCurve(static_cast<int>(k));
        ASSERT_EQ(c->SegmentCount(), d.BlockCount());
        for (int b = 0; b < d.BlockCount(); ++b) {
            const Tdatablock &block = d.Blocks[static_cast<std::size_t>(b)];
            const TvectorpointArray &points = c->FSegments[static_cast<std::size_t>(b)].Values;
            ASSERT_EQ(points.size(), block.Frequencies.size());
            for (std::size_t r = 0; r < points.size(); r += 7)
                ExpectPoint(points[r], unit, block.Frequencies[r], block.Values[r](i, j));
        }
    }
}

} // namespace

TEST(ChartCorpus, EveryFileOpensWithTheDataSetValuesOrIsRefused)
{
    const QStringList files = CorpusFiles();
    ASSERT_GT(files.size(), 70);
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!IsTouchstoneFile(path) && !IsMdifFile(path))
            continue; // the licence and the description
        SCOPED_TRACE(name.toStdString());
        // A page holding another file first: a refusal must leave it as it was.
        TSmithChart chart;
        TnoiseDataList noise;
        LoadTouchstoneChart(QString(TRELLIN_EXAMPLES) + "/amp.s2p", chart, noise, false);
        std::string error;
        try {
            if (IsMdifFile(path))
                LoadMdifChart(path, chart, noise);
            else
                LoadTouchstoneChart(path, chart, noise, false);
        } catch (const ETrellinError &e) {
            error = e.what();
        }
        EXPECT_FALSE(chart.Loading);
        const auto refused = Refused.find(name);
        if (refused != Refused.end()) {
            EXPECT_NE(error.find(refused->second), std::string::npos) << error;
            EXPECT_EQ(chart.CurveCount(), 5);
            EXPECT_EQ(chart.GetCurve(0)->points.size(), 18u);
            EXPECT_EQ(noise.size(), 9u);
            continue;
        }
        ASSERT_EQ(error, "");
        if (IsMdifFile(path))
            ExpectMdifValues(path, chart);
        else
            ExpectTouchstoneValues(path, chart);
    }
}
