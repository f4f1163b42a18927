// Every chart a command makes, made as a user makes it: from the Functions
// menu, the Tools and Signal Integrity menus' dialogs, the Statistics menu
// and the Gate view. Each opens with its curves on scale and clear of the
// frame, its axes saying what they show, and the pointer away from the
// curves reads the axes under it.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/TDRForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "ui/ModalDialog.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

QString Example(const char *name)
{
    return QString(TRELLIN_EXAMPLES) + "/" + name;
}

TChartFrame *Active()
{
    return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
}

void Press(QDialog &d, const QString &caption)
{
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->text() == caption) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

void MoveTo(QWidget &w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The number at the head of a status text ("-2,03dB" in the user's locale).
double Leading(const QString &text)
{
    QString n;
    for (const QChar c : text.trimmed()) {
        if (c == QLocale().groupSeparator()[0])
            continue;
        if (!(c.isDigit() || c == u'-' || c == QLocale().decimalPoint()[0]))
            break;
        n += c;
    }
    bool ok = false;
    const double v = QLocale().toDouble(n, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

struct TRange {
    double lo = 1e300, hi = -1e300;
    void Take(double v)
    {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    bool Any() const { return lo <= hi; }
};

// The curves' values on a scale lie inside it, off the frame; where the
// command's preset gives way to its curves they fill half of it.
void ExpectOnScale(const TRange &curves, double a, double b, bool fills, const char *scale)
{
    if (!curves.Any())
        return;
    const double lo = std::min(a, b), hi = std::max(a, b);
    EXPECT_GT(curves.lo, lo) << scale << " curves " << curves.lo << " .. " << curves.hi << " on " << lo << " .. " << hi;
    EXPECT_LT(curves.hi, hi) << scale << " curves " << curves.lo << " .. " << curves.hi << " on " << lo << " .. " << hi;
    if (fills)
        EXPECT_GE((curves.hi - curves.lo) / (hi - lo), 0.5)
            << scale << " curves " << curves.lo << " .. " << curves.hi << " on " << lo << " .. " << hi;
}

// The pointer at (x, y) of a chart, where no curve is near, reads x after
// the X axis' title and y: moved along the lines at a quarter, half and
// three quarters of the height until a place without a curve is found.
void ExpectReadout(TMainForm &form, QWidget &chart, const bool &onCurve, const QString &xTitle,
                   const std::function<bool(double, double, int &, int &)> &toPixel, double x0, double x1, double y0,
                   double y1)
{
    for (double share : {0.75, 0.25, 0.5}) {
        const double y = y0 + share * (y1 - y0);
        for (int step = 1; step < 40; ++step) {
            const double x = x0 + (x1 - x0) * step / 40;
            int X = 0, Y = 0, X2 = 0, Y2 = 0;
            if (!toPixel(x, y, X, Y) || !toPixel(x + (x1 - x0) / 100, y + (y1 - y0) / 100, X2, Y2))
                continue;
            MoveTo(chart, QPoint(X, Y));
            if (onCurve)
                continue;
            const QString at = form.StatusText(3), value = form.StatusText(4);
            SCOPED_TRACE(at.toStdString() + " | " + value.toStdString());
            ASSERT_TRUE(at.startsWith(xTitle));
            EXPECT_FALSE(at.contains(QStringLiteral("  "))) << "one space between the title and the value";
            // Within a pixel and a half of where the pointer is.
            EXPECT_NEAR(Leading(at.mid(xTitle.size())), x,
                        1.5 * std::fabs(x1 - x0) / 100 / std::max(1, std::abs(X2 - X)));
            EXPECT_NEAR(Leading(value), y, 1.5 * std::fabs(y1 - y0) / 100 / std::max(1, std::abs(Y2 - Y)));
            return;
        }
    }
    ADD_FAILURE() << "no place off the curves on " << chart.width() << " x " << chart.height() << ", "
                  << chart.isVisible();
}

void ExpectShownRight(TMainForm &form, TXYchart &xy, const QString &xTitle, bool fills)
{
    EXPECT_EQ(xy.XTitle.trimmed(), xTitle);
    EXPECT_FALSE(xy.LeftTitle.isEmpty()) << "the left axis says what it shows";
    if (xy.ShowOptions().contains(SOraxis))
        EXPECT_FALSE((xy.RightTitle + xy.RightUnits).isEmpty());
    TRange left, right;
    for (int k = 0; k < xy.CurveCount(); ++k) {
        const Tcurve &c = *xy.Getcurve(k);
        if (!c.Enabled)
            continue;
        TRange &r = c.YScale == RightScale ? right : left;
        // Values past what a curve can tell (a TDR profile's open) are not fitted.
        const auto take = [&](double y) {
            if (y > c.FitLow && y < c.FitHigh)
                r.Take(y);
        };
        for (const Tfpoint &p : c.Points.Points())
            take(p.y);
        for (const Tsegment &s : c.Segments)
            for (const Tfpoint &p : s.data)
                take(p.y);
    }
    ExpectOnScale(left, xy.LYmin(), xy.LYmax(), fills, "left");
    ExpectOnScale(right, xy.RYmin(), xy.RYmax(), fills, "right");
    QCoreApplication::processEvents();
    xy.repaint();
    ExpectReadout(
        form, xy, xy.CPMatch, xy.XTitle,
        [&xy](double x, double y, int &X, int &Y) {
            return xy.ValueToPixel(x, y, LeftScale, X, Y) && X > 0 && Y > 0 && X < xy.width() && Y < xy.height();
        },
        xy.Xmin(), xy.Xmax(), xy.LYmin(), xy.LYmax());
}

// A rectangular view of a Smith chart: its values in the view's quantity.
void ExpectShownRight(TMainForm &form, TSmithChart &smith, const QString &xTitle)
{
    EXPECT_EQ(smith.XTitle().trimmed(), xTitle);
    EXPECT_FALSE(smith.LeftTitle().isEmpty());
    TRange left;
    for (int k = 0; k < smith.CurveCount(); ++k)
        for (const Tvectorpoint &p : smith.GetCurve(k)->points)
            left.Take(smith.GetDataValue(p.Data));
    // A view is fitted to its curves' extremes, as a Smith page's views are.
    const double a = smith.LYmin(), b = smith.LYmax(), within = 1e-9 * std::fabs(b - a);
    EXPECT_GE(left.lo, std::min(a, b) - within) << left.lo << " .. " << left.hi << " on " << a << " .. " << b;
    EXPECT_LE(left.hi, std::max(a, b) + within) << left.lo << " .. " << left.hi << " on " << a << " .. " << b;
    QCoreApplication::processEvents();
    smith.repaint();
    ExpectReadout(
        form, smith, smith.CPMatch, smith.XTitle().trimmed(),
        [&smith](double x, double y, int &X, int &Y) {
            smith.Map.ValueToPixel(false, x, y, X, Y);
            return X > 0 && Y > 0 && X < smith.width() && Y < smith.height();
        },
        smith.Xmin(), smith.Xmax(), a, b);
}

// The entry of a menu bar's submenu, by the texts along its path.
QAction *MenuEntry(TMainForm &form, const QString &menu, const QString &entry)
{
    auto *m = form.findChild<QMenu *>(menu);
    if (!m)
        return nullptr;
    emit m->aboutToShow();
    for (QAction *a : m->actions())
        if (a->text() == entry)
            return a;
    return nullptr;
}

} // namespace

TEST(CommandPages, EveryCommandsPageOpensOnScaleLabelledAndReadsTheAxes)
{
    TMainForm form;
    form.resize(1400, 1000);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    ASSERT_NE(ImportDataFile(Example("coupler.s4p")), nullptr);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_TRUE(amp && amp->Smith());

    const auto menu = [&form](const char *path) { return [&form, path] { form.Action(path)->trigger(); }; };
    const auto dialog = [&form](const char *path, std::function<void(QDialog &)> fill) {
        return [&form, path, fill] {
            TModalHookScope hook(fill);
            form.Action(path)->trigger();
        };
    };
    const struct {
        const char *command;
        std::function<void()> make;
        const char *xTitle;
        bool fills; // the preset range gives way to curves that fill less than half of it
    } rows[] = {
        {"Functions/Stability", menu("Functions/Stability"), "Freq", true},
        {"Functions/Power Gain", menu("Functions/Power Gain"), "Freq", true},
        {"Functions/VSWR", menu("Functions/VSWR"), "Freq", true},
        {"Functions/Group Delay", menu("Functions/Group Delay"), "Freq", true},
        {"Functions/TDR", menu("Functions/TDR"), "Distance", false},
        {"Functions/U-V grid", menu("Functions/U-V grid"), "Freq", false},
        {"Functions/R-X grid", menu("Functions/R-X grid "), "Freq", false},
        {"Functions/Log Mag", menu("Functions/Log Mag"), "Freq", false},
        {"Functions/Phase", menu("Functions/Phase"), "Freq", false},
        {"Functions/Phase (Unwrap)", menu("Functions/Phase (Unwrap)"), "Freq", true},
        {"TDR Analyser",
         dialog("Signal Integrity/TDR Analyser",
                [](QDialog &d) {
                    auto *tdr = qobject_cast<TTDRform *>(&d);
                    ASSERT_NE(tdr, nullptr);
                    tdr->CurveList->item(0)->setSelected(true);
                    Press(d, "Start");
                }),
         "Distance", false},
        {"Eye Diagrams", dialog("Signal Integrity/Eye Diagrams", [](QDialog &d) { Press(d, "Start"); }), "Time", true},
        {"Window Plot", dialog("Tools/Window Plot", [](QDialog &d) { Press(d, "Start"); }), "Sample", false},
        {"Window Plot's Sine", dialog("Tools/Window Plot", [](QDialog &d) { Press(d, "Sine"); }), "Sample", false},
        {"Mixed Mode",
         dialog("Signal Integrity/Mixed Mode",
                [](QDialog &d) {
                    Press(d, "All DD's");
                    Press(d, "Start");
                }),
         "Freq", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.command);
        amp->SetActive();
        prompt.shown.clear();
        row.make();
        ASSERT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page != amp && page->XY());
        ExpectShownRight(form, *page->XY(), row.xTitle, row.fills);
    }

    // The distribution of a Log Mag page's values: X is what the page shows.
    amp->SetActive();
    form.Action("Functions/Log Mag")->trigger();
    TChartFrame *logMag = Active();
    ASSERT_TRUE(logMag && logMag->XY());
    QAction *distribution = MenuEntry(form, QStringLiteral("Statistics"), QStringLiteral("Distribution"));
    ASSERT_NE(distribution, nullptr);
    distribution->trigger();
    ASSERT_NE(Active(), logMag);
    {
        SCOPED_TRACE("Statistics/Distribution");
        ExpectShownRight(form, *Active()->XY(), logMag->XY()->LeftTitle, true);
    }

    // The Gate view: the gated response and the impulse, each on its scale.
    // The amplifier's page brought to the front by its tab.
    QTabBar *bar = form.Pages()->tabBar();
    for (int i = 0; i < form.Pages()->count(); ++i)
        if (form.Pages()->widget(i) == amp || form.Pages()->widget(i)->isAncestorOf(amp))
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(amp->isVisible());
    const int gate = int(amp->GraphTabs->Tabs().indexOf(QStringLiteral("Gate")));
    ASSERT_GE(gate, 0);
    const std::vector<int> edges = amp->GraphTabs->TabEdges();
    QTest::mouseClick(
        amp->GraphTabs, Qt::LeftButton, {},
        QPoint((edges[std::size_t(gate)] + edges[std::size_t(gate) + 1]) / 2, amp->GraphTabs->height() / 2));
    ASSERT_EQ(amp->GraphTabs->TabIndex(), gate);
    ASSERT_NE(amp->Gating, nullptr);
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("Gated response");
        ExpectShownRight(form, *amp->Gating->SmithChart1, QStringLiteral("Freq"));
    }
    {
        SCOPED_TRACE("Impulse response");
        ExpectShownRight(form, *amp->Gating->ImpulseChart, QStringLiteral("Time"), true);
    }
}
