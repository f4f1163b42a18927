/*
 * Connects view commands to the main window's named actions and keeps the state of some buttons in
 * line with the active chart page. Commands look up the active page when they run, and do nothing
 * if it is of the wrong kind. FollowPage derives the button states from that page, on page changes
 * and after the commands that alter them. Installation ends with one such pass, which replaces the
 * enabled state that Bind gave.
 */
#include "shell/ViewCommands.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Null when no page is active or the active one is not a chart, so callers must test the result.
TChartFrame *ActiveChartPage()
{
    return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
}

// An action the form does not have is skipped silently, so a misspelt name shows only as a dead
// button.
void Bind(TMainForm &form, const QString &name, const std::function<void()> &command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, command);
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
    }
}

enum class TCurveKind { Reflections, Transmissions, Isolations };

void ShowCurvesOfKind(TCurveKind kind)
{
    TChartFrame *page = ActiveChartPage();
    if (!page)
        return;
    TChartModel &chart = page->Model();
    for (int k = 0; k < chart.CurveCount(); ++k) {
        // Curves whose legend names no ports keep their present state; the others are switched on
        // or off.
        const auto ports = CurvePorts(chart.CurveAt(k)->Legend);
        if (!ports)
            continue;
        const auto [i, j] = *ports;
        // "S11" is a reflection (1 = 1), "S21" a transmission (1 < 2) and "S12" an isolation.
        const bool on = kind == TCurveKind::Reflections ? i == j : kind == TCurveKind::Transmissions ? j < i : i < j;
        chart.EnableCurve(k, on);
    }
    page->PaintChart();
}

// The buttons that show the active page's state.
void FollowPage(TMainForm &form)
{
    TChartFrame *page = ActiveChartPage();
    if (QAction *log = form.Action(QStringLiteral("ChartToolBar/Log Scales"))) {
        log->setEnabled(page && page->XY());
        log->setChecked(page && page->XY() && page->XY()->XLogScale());
    }
    const bool circles = page && page->Smith() && page->StabCircles();
    if (QAction *stab = form.Action(QStringLiteral("ToolsToolBar/Stability Circles"))) {
        // Needed before setChecked, which has no effect on an action that is not checkable.
        stab->setCheckable(true);
        stab->setChecked(circles);
    }
    if (QAction *snapshot = form.Action(QStringLiteral("ToolsToolBar/Stab circle snapshot")))
        snapshot->setEnabled(circles);
}

} // namespace

// "S[2,1]" has its bracket at 1, comma at 3 and closing bracket at 5, so the pieces "2" and "1"
// give (2, 1). Only this form allows ports above 9. In the short form, characters after the second
// digit are ignored.
std::optional<std::pair<int, int>> CurvePorts(const QString &name)
{
    const QString u = name.toUpper();
    if (!u.startsWith(QLatin1Char('S')))
        return std::nullopt;
    const qsizetype open = u.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const qsizetype comma = u.indexOf(QLatin1Char(','), open);
        const qsizetype close = u.indexOf(QLatin1Char(']'), comma);
        if (comma < 0 || close < 0)
            return std::nullopt;
        bool ok1 = false, ok2 = false;
        const int i = u.mid(open + 1, comma - open - 1).trimmed().toInt(&ok1);
        const int j = u.mid(comma + 1, close - comma - 1).trimmed().toInt(&ok2);
        if (!ok1 || !ok2)
            return std::nullopt;
        return std::pair{i, j};
    }
    if (u.size() < 3 || !u.at(1).isDigit() || !u.at(2).isDigit())
        return std::nullopt;
    return std::pair{u.at(1).digitValue(), u.at(2).digitValue()};
}

void InstallViewCommands(TMainForm &form)
{
    if (QAction *log = form.Action(QStringLiteral("ChartToolBar/Log Scales")))
        log->setCheckable(true);
    Bind(form, QStringLiteral("ChartToolBar/Log Scales"), [&form] {
        TChartFrame *page = ActiveChartPage();
        if (!page || !page->XY())
            return;
        page->XY()->SetXLogScale(!page->XY()->XLogScale());
        page->PaintChart();
        // Qt has already flipped the check mark on the click; this sets it from the chart's real
        // scale.
        FollowPage(form);
    });
    // "Create new file" drops down the File menu's New items.
    if (QAction *newItems = form.Action(QStringLiteral("New")); newItems && newItems->menu()) {
        QMenu *menu = newItems->menu();
        // popup returns at once, so the command does not wait for a choice.
        Bind(form, QStringLiteral("SystemToolBar/Create new file"), [menu] { menu->popup(QCursor::pos()); });
    }
    Bind(form, QStringLiteral("ToolsToolBar/Load Pull"), [] { ShowLoadPull(nullptr); });
    Bind(form, QStringLiteral("Curves/Reflections"), [] { ShowCurvesOfKind(TCurveKind::Reflections); });
    Bind(form, QStringLiteral("Curves/Transmissions"), [] { ShowCurvesOfKind(TCurveKind::Transmissions); });
    Bind(form, QStringLiteral("Curves/Isolations"), [] { ShowCurvesOfKind(TCurveKind::Isolations); });
    Bind(form, QStringLiteral("ToolsToolBar/Stab circle snapshot"), [] {
        TChartFrame *page = ActiveChartPage();
        if (!page || !page->Smith() || !page->ScrollBar1)
            return;
        page->Smith()->AddStabMarker(page->ScrollBar1->value());
        page->PaintChart();
    });
    // Enabled by the circles alone, never with the other tool buttons.
    if (QAction *snapshot = form.Action(QStringLiteral("ToolsToolBar/Stab circle snapshot")))
        snapshot->setProperty("trellinCommand", false);
    // The circle switches run their command first; the buttons follow.
    for (const char *name : {"Tools/Stab Circles", "ToolsToolBar/Stability Circles"})
        if (QAction *a = form.Action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, &form, [&form] { FollowPage(form); });
    // Switching tabs changes the active page without any command running, so the buttons need this
    // trigger of their own.
    QObject::connect(form.Pages(), &QTabWidget::currentChanged, &form, [&form] { FollowPage(form); });
    FollowPage(form);
}
