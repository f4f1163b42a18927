// Many dense curves on a Smith or polar chart are drawn last to first under
// a cover, which leaves out what later curves hide: the picture is that of
// every curve drawn in turn, pixel for pixel, for random data that cover the
// plot many times over, for curves that cover part of one another and for
// smooth curves that hardly meet.
#include "charts/CurveCover.h"
#include "charts/PenPos.h"
#include "charts/SmithChart.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

constexpr int Curves = 16;
constexpr int Points = 10001;
static_assert(Curves * Points >= TCurveCover::MinCoverWork);

double Freq(int i) { return 1e9 + 1e5 * i; }

enum class TData {
    Random,  // points anywhere in the unit circle
    Patches, // random points in a patch that moves from curve to curve:
             // each curve covers part of the ones before
    Smooth,  // spirals
};

// Curves of 10,001 points, one colour each as a file's curves get them.
void Fill(TSmithChart &ch, TData data, int curves = Curves)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mag(0.01, 0.99), ang(-M_PI, M_PI), patch(0, 0.4);
    for (int c = 0; c < curves; ++c) {
        const int k = ch.Addcurve(QStringLiteral("S%1").arg(c), QString());
        const Tcomplex centre = CPolar(0.45, 0.7 * c);
        for (int i = 0; i < Points; ++i) {
            const double t = double(i) / (Points - 1);
            Tcomplex z = CPolar(0.9 * (1 - 0.7 * t), 9 * t + c);
            if (data == TData::Random)
                z = CPolar(mag(rng), ang(rng));
            else if (data == TData::Patches) {
                const Tcomplex d = CPolar(patch(rng), ang(rng));
                z = {centre.r + d.r, centre.i + d.i};
            }
            ch.Addpoint(k, Freq(i), z);
        }
    }
    ch.SetXmin(Freq(0));
    ch.SetXmax(Freq(Points - 1));
}

QImage Blank() { return QImage(600, 450, QImage::Format_RGB32); }

QImage Render(TSmithChart &ch)
{
    QImage img = Blank();
    img.fill(Qt::black);
    QPainter p(&img);
    ch.GetCanvas(p, img.width(), img.height(), 0, 0, 0, 0, false);
    return img;
}

// The chart drawn on a recording, played back on the image: no cover (nor
// bands) applies to a recording, so every line and symbol is drawn in turn.
QImage RenderEverySegment(TSmithChart &ch)
{
    QPicture pic;
    {
        QPainter p(&pic);
        ch.GetCanvas(p, 600, 450, 0, 0, 0, 0, false);
    }
    QImage img = Blank();
    img.fill(Qt::black);
    QPainter p(&img);
    p.drawPicture(0, 0, pic);
    return img;
}

int CountDifferent(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += ra[x] != rb[x];
    }
    return n;
}

// How many pixels show each of the chart's curves' colours.
int CountCurvePixels(const QImage &img, const TSmithChart &ch)
{
    std::set<QRgb> colours;
    for (int k = 0; k < ch.CurveCount(); ++k)
        colours.insert(ToQColor(ch.GetCurve(k)->Color).rgb());
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += colours.count(row[x]) > 0;
    }
    return n;
}

} // namespace

TEST(CurveCover, ThePictureIsThatOfEveryCurveDrawnInTurn)
{
    // A recording played back draws as the image's painter does: a chart
    // too small for a cover is the same either way.
    {
        TSmithChart small;
        Fill(small, TData::Random, 2);
        ASSERT_EQ(CountDifferent(Render(small), RenderEverySegment(small)), 0);
    }
    struct Row {
        const char *name;
        TData data;
        Tcharttype type;
        bool markers;
        double zoom;
        bool selected = false; // one curve drawn dotted, as selected
    };
    const Row rows[] = {
        {"random", TData::Random, Zsmith, false, 100},
        {"random, symbols", TData::Random, Zsmith, true, 100},
        {"random, one selected", TData::Random, Zsmith, true, 100, true},
        {"random polar", TData::Random, Polar, true, 100},
        {"random zoomed in", TData::Random, Zsmith, true, 400},
        {"patches", TData::Patches, Zsmith, false, 100},
        {"patches, symbols", TData::Patches, Polar, true, 100},
        {"smooth", TData::Smooth, Zsmith, true, 100},
        {"smooth polar", TData::Smooth, Polar, false, 100},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TSmithChart ch;
        Fill(ch, r.data);
        ch.SetChartType(r.type);
        ch.SetShowmarkers(r.markers);
        ch.SetZoom(r.zoom);
        ch.GetCurve(Curves - 2)->Selected = r.selected;
        const QImage covered = Render(ch);
        const QImage every = RenderEverySegment(ch);
        const int curve = CountCurvePixels(every, ch);
        ASSERT_GT(curve, 10000);
        EXPECT_EQ(CountDifferent(covered, every), 0) << "of " << curve << " curve pixels";
    }
}

TEST(CurveCover, APolylinePartlyUnderLaterCurvesKeepsItsOtherPixels)
{
    // Random polylines under a few opaque boxes drawn later: with the cover
    // the boxes go first and the lines they hide are left out; the picture
    // is that of the polyline drawn whole and the boxes over it.
    std::mt19937 rng(11);
    const QColor line(200, 30, 30), box(30, 30, 200);
    int hidden = 0;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        std::uniform_int_distribution<int> at(0, trial % 2 ? 60 : 380), size(20, 160), corner(0, 380);
        QPolygon run;
        for (int i = 0; i < 40; ++i)
            run << QPoint(10 + at(rng), 10 + at(rng));
        std::vector<QRect> boxes;
        for (int b = 0; b < 6; ++b)
            boxes.emplace_back(corner(rng), corner(rng), size(rng), size(rng));
        const QRect clip(5, 5 + trial % 20, 390, 380);
        const auto drawRun = [&](QPainter &p, TCurveCover *cover) {
            p.setPen(QPen(line, 1));
            TPenPos pen(p);
            pen.SetCover(cover);
            pen.MoveTo(run[0].x(), run[0].y());
            for (const QPoint &q : run)
                pen.LineTo(q.x(), q.y());
        };
        QImage whole(400, 400, QImage::Format_RGB32), covered = whole;
        whole.fill(Qt::white);
        covered.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setClipRect(clip);
            drawRun(p, nullptr);
            for (const QRect &r : boxes)
                p.fillRect(r, box);
        }
        {
            QPainter p(&covered);
            p.setClipRect(clip);
            ASSERT_TRUE(TCurveCover::Applies(p, TCurveCover::MinCoverWork));
            TCurveCover cover(p);
            for (const QRect &r : boxes) {
                cover.Painter().fillRect(r, box);
                cover.Touch(r);
            }
            cover.CurveDone();
            for (int k = 1; k < run.size(); ++k)
                hidden += cover.Covered(run[k - 1], run[k]);
            drawRun(cover.Painter(), &cover);
            cover.CurveDone();
            cover.Finish(p);
        }
        ASSERT_EQ(CountDifferent(covered, whole), 0);
    }
    EXPECT_GT(hidden, 200) << "lines left out";
}
