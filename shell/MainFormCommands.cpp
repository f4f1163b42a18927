// The main window's commands on the active chart page: the chart toolbar's
// switches and rescales, the Curves menu's "All on", "All off" and its
// per-curve items, "Ref Plane", and the clearing of the stability readouts.
// Each does nothing unless a chart page is active.
#include "shell/MainForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/RefPlaneForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/ShellGlobals.h"
#include "ui/MessagePane.h"

#include <QAction>
#include <QMenu>

namespace {

// The cast gives null both when no page is active and when the active page is of another kind, so
// one null test covers the two cases. The active page can change between commands: fetch it anew
// each time instead of keeping the pointer.
TChartFrame *ActiveChartPage()
{
    return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
}

TChartModel *ActiveChart()
{
    TChartFrame *page = ActiveChartPage();
    return page ? &page->Model() : nullptr;
}

// The Curves menu's items before the per-curve ones: "All on", "All off",
// "Reflections", "Transmissions", "Isolations" and a separator.
constexpr int FirstCurveItem = 6;

} // namespace

// The switch is left to the page's kind, which is handed the page to work on; the repaint has to
// come after it, or the old picture would stay.
void TMainForm::ColTracesButtonClick()
{
    TChartFrame *page = ActiveChartPage();
    if (!page)
        return;
    page->Kind().ToggleColouredTraces(*page);
    page->PaintChart();
}

void TMainForm::TraceMarkersButtonClick()
{
    TChartFrame *page = ActiveChartPage();
    if (!page)
        return;
    page->Kind().ToggleTraceMarkers(*page);
    page->PaintChart();
}

// The axis holds the state here, not the button: the command inverts what the axis says and then
// makes the button agree. With the axis hidden, one click shows it, presses the button and lets
// the right axis be rescaled.
void TMainForm::ShowRaxisButtonClick()
{
    TChartFrame *page = ActiveChartPage();
    if (!page)
        return;
    TChartAxes &axes = page->Control();
    axes.SetAxisShown(TChartAxis::Right, !axes.AxisShown(TChartAxis::Right));
    const bool down = axes.AxisShown(TChartAxis::Right);
    // setChecked emits toggled but not triggered, and the command is bound to triggered, so this
    // does not start the command again.
    if (QAction *button = Action(QStringLiteral("ChartToolBar/Show right axis")))
        button->setChecked(down);
    if (QAction *rescale = Action(QStringLiteral("ChartToolBar/Auto rescale right axis")))
        rescale->setEnabled(down);
    page->PaintChart();
}

// A checkable action flips its check before it emits triggered, so isChecked already gives the
// state the user asked for. The view follows the button here, the reverse of the right axis
// command.
void TMainForm::Show3DBtnClick()
{
    TChartFrame *page = ActiveChartPage();
    QAction *button = Action(QStringLiteral("ChartToolBar/3D view"));
    if (page && button)
        page->Control().SetShow3D(button->isChecked());
}

void TMainForm::Show3DsurfBtnClick()
{
    TChartFrame *page = ActiveChartPage();
    QAction *button = Action(QStringLiteral("ChartToolBar/3D surface"));
    if (page && button)
        page->Control().SetShow3Dsurf(button->isChecked());
}

// XY() is null on a chart page that has no XY chart, and the command then does nothing.
void TMainForm::LogYscalesBtnClick()
{
    TChartFrame *page = ActiveChartPage();
    QAction *button = Action(QStringLiteral("ChartToolBar/Log Y scales"));
    if (!page || !page->XY() || !button)
        return;
    TXYchart &chart = *page->XY();
    // Only switching to the log scale is tested; going back to linear passes with whatever limits.
    // With LYmin at -20 and LYmax at 5, the first test is enough to refuse.
    if (button->isChecked() && (chart.LYmin() < 0 || chart.LYmax() < 0)) {
        // The click has already pressed the button, so it is released before the throw, which
        // skips the rest of the method. The chart keeps its linear scale, and the handler made by
        // bindReporting shows the message.
        button->setChecked(false);
        throw ETrellinError("Log axis invalid on negative scale values !");
    }
    chart.SetYLogScale(button->isChecked());
    page->PaintChart();
}

void TMainForm::PlusdigitsClick()
{
    for (int *digits : {&FreqRes, &DbRES, &OtherRes})
        ++*digits;
}

// Each count stops at zero on its own, so the gaps between them can close: 3, 2 and 0 become 2, 1
// and 0, and a following "+ digits" gives 3, 2 and 1.
void TMainForm::MinusdigitsClick()
{
    for (int *digits : {&FreqRes, &DbRES, &OtherRes})
        if (*digits > 0)
            --*digits;
}

void TMainForm::LeftRescaleButtonClick()
{
    if (TChartFrame *page = ActiveChartPage())
        page->Control().RescaleAxis(TChartAxis::Left);
}

void TMainForm::RightRescaleButtonClick()
{
    if (TChartFrame *page = ActiveChartPage())
        page->Control().RescaleAxis(TChartAxis::Right);
}

void TMainForm::XrescalebuttonClick()
{
    if (TChartFrame *page = ActiveChartPage())
        page->RescaleX();
}

void TMainForm::ClearMarkersClick()
{
    TChartFrame *page = ActiveChartPage();
    if (!page)
        return;
    page->Model().Clearmarkerlist();
    page->PaintChart();
}

namespace {

// Sets the model first, then rebuilds the menu from it, and paints once after the whole loop
// instead of once for each curve.
void AllCurves(TMainForm &form, bool on)
{
    TChartModel *chart = ActiveChart();
    if (!chart)
        return;
    for (int i = 0; i < chart->CurveCount(); ++i)
        chart->EnableCurve(i, on);
    // The rebuild deletes and recreates the per-curve items, so the list of actions below must be
    // fetched after it; pointers taken earlier would dangle.
    form.FillCurvesMenu();
    if (QAction *curves = form.Action(QStringLiteral("Curves")))
        for (QAction *a : curves->menu()->actions().mid(FirstCurveItem))
            a->setChecked(on);
    ActiveChartPage()->PaintChart();
}

} // namespace

void TMainForm::Allon1Click()
{
    AllCurves(*this, true);
}

void TMainForm::Alloff1Click()
{
    AllCurves(*this, false);
}

// Rebuilds the per-curve items from the active chart. It runs whenever the menu is about to open
// and after "All on" or "All off", so it has to give the same result however often it is called.
// With no chart active the old curve items go and none replace them.
void TMainForm::FillCurvesMenu()
{
    QAction *curves = Action(QStringLiteral("Curves"));
    if (!curves)
        return;
    QMenu *menu = curves->menu();
    // A copy of the list, because deleting an action also takes it out of the menu's own list
    // while the loop is running.
    const QList<QAction *> items = menu->actions();
    for (QAction *a : items.mid(FirstCurveItem))
        delete a;
    // BuildMenus adds five items and no separator, so the first call finds 5 < 6 and adds it;
    // later calls find at least six and leave it alone.
    if (items.size() < FirstCurveItem)
        menu->addSeparator();
    TChartModel *chart = ActiveChart();
    // The items for all curves act on a chart page only (not on a schematic).
    for (QAction *a : items.mid(0, FirstCurveItem))
        if (!a->isSeparator())
            a->setEnabled(chart && a->property("trellinCommand").toBool());
    for (int i = 0; chart && i < chart->CurveCount(); ++i) {
        QAction *a = menu->addAction(chart->CurveAt(i)->Legend);
        a->setCheckable(true);
        a->setChecked(chart->CurveEnabled(i));
        // The item keeps the curve's index, not a pointer to the chart or curve, and looks up the
        // active chart when it is clicked. The range test covers a chart that has lost curves
        // since the menu was filled.
        connect(a, &QAction::triggered, this, [i](bool on) {
            if (TChartModel *c = ActiveChart(); c && i < c->CurveCount()) {
                c->EnableCurve(i, on);
                ActiveChartPage()->PaintChart();
            }
        });
    }
}

void TMainForm::RefPlane1Click()
{
    TChartFrame *page = ActiveChartPage();
    if (!page || !page->Smith() || !page->Smith()->isVisible())
        return;
    if (page->Curvecount() == 0) {
        UserPrompt().Show(TPromptKind::Information, QStringLiteral("There is no data loaded !"));
        return;
    }
    TRefPlaneForm dialog(this);
    dialog.Execute(page->Smith());
    page->PaintChart();
    // Tells those who follow the page's edit state that the dialog may have changed it.
    emit page->EditStateChanged();
}

// Returns false, with nothing cleared, while the stop button is enabled, since that is the sign of
// a capture still running. Otherwise it clears the circles and both status texts and returns true.
// The argument is not used.
bool TMainForm::clearTicks(QObject *)
{
    QAction *stop = Action(QStringLiteral("CaptureToolBar/Stop live trace"));
    if (stop && stop->isEnabled()) {
        UserPrompt().Show(TPromptKind::Warning, QStringLiteral("Warning- Stop GPIB first!"));
        return false;
    }
    if (TChartFrame *page = ActiveChartPage(); page && page->Smith())
        page->SetStabCircles(false);
    if (QAction *snapshot = Action(QStringLiteral("ToolsToolBar/Stab circle snapshot")))
        snapshot->setEnabled(false);
    Status(2, QString());
    Status(4, QString());
    return true;
}

// Needs the menus, toolbars and status bar built first, because it finds the actions by their
// registered names and silently passes over a name it does not find. Run it once only: a second
// run would connect each command twice, and a toggle would then undo itself on each click.
void InstallMainCommands(TMainForm &form)
{
    const auto bind = [&form](const QString &name, void (TMainForm::*command)()) {
        if (QAction *a = form.Action(name)) {
            QObject::connect(a, &QAction::triggered, &form, [&form, command] { (form.*command)(); });
            // Without this mark SetCommandEnabled would grey the action again at the next update
            // of the menus, whatever is set here.
            a->setProperty("trellinCommand", true);
            a->setEnabled(true);
        }
    };
    bind(QStringLiteral("ChartToolBar/Coloured traces"), &TMainForm::ColTracesButtonClick);
    bind(QStringLiteral("ChartToolBar/Trace markers on/off"), &TMainForm::TraceMarkersButtonClick);
    bind(QStringLiteral("ChartToolBar/Show right axis"), &TMainForm::ShowRaxisButtonClick);
    bind(QStringLiteral("ChartToolBar/Auto rescale Left axis"), &TMainForm::LeftRescaleButtonClick);
    bind(QStringLiteral("ChartToolBar/Auto rescale right axis"), &TMainForm::RightRescaleButtonClick);
    bind(QStringLiteral("ChartToolBar/Auto Rescale X axis"), &TMainForm::XrescalebuttonClick);
    bind(QStringLiteral("ChartToolBar/Clear all markers"), &TMainForm::ClearMarkersClick);
    // Printing's failures ("Nothing to print", the printer's) are shown.
    const auto bindReporting = [&form](const QString &name, void (TMainForm::*command)()) {
        // As bind, but exceptions end here: the text goes to the message pane and to a prompt, and
        // does not escape into Qt's event loop, which is not made to carry exceptions out of a
        // slot.
        if (QAction *a = form.Action(name)) {
            QObject::connect(a, &QAction::triggered, &form, [&form, command] {
                try {
                    (form.*command)();
                } catch (const std::exception &e) {
                    const QString why = QString::fromUtf8(e.what());
                    AddErrorLine(why);
                    UserPrompt().Show(TPromptKind::Error, why);
                }
            });
            a->setProperty("trellinCommand", true);
            a->setEnabled(true);
        }
    };
    bindReporting(QStringLiteral("File/Print"), &TMainForm::Print1Click);
    bindReporting(QStringLiteral("SystemToolBar/Print Chart"), &TMainForm::Print1Click);
    bindReporting(QStringLiteral("File/Print All"), &TMainForm::PrintAll1Click);
    bindReporting(QStringLiteral("File/Page Setup"), &TMainForm::Pgsetup1Click);
    bindReporting(QStringLiteral("File/Print Preview"), &TMainForm::PrintPreview1Click);
    bindReporting(QStringLiteral("ChartToolBar/Log Y scales"), &TMainForm::LogYscalesBtnClick);
    bind(QStringLiteral("StatusBar/+ digits"), &TMainForm::PlusdigitsClick);
    bind(QStringLiteral("StatusBar/- digits"), &TMainForm::MinusdigitsClick);
    bind(QStringLiteral("ChartToolBar/3D view"), &TMainForm::Show3DBtnClick);
    bind(QStringLiteral("ChartToolBar/3D surface"), &TMainForm::Show3DsurfBtnClick);
    bind(QStringLiteral("Curves/All on"), &TMainForm::Allon1Click);
    bind(QStringLiteral("Curves/All off"), &TMainForm::Alloff1Click);
    bind(QStringLiteral("Tools/Ref Plane"), &TMainForm::RefPlane1Click);
    bind(QStringLiteral("ToolsToolBar/Ref Plane"), &TMainForm::RefPlane1Click);
    // These four must be checkable, as their commands or ChartButtonsFollowPage read or set the
    // check; on a plain action isChecked would stay false.
    for (const char *name :
         {"ChartToolBar/Show right axis", "ChartToolBar/Log Y scales", "ChartToolBar/3D view", "ChartToolBar/3D surface"})
        if (QAction *button = form.Action(QString::fromLatin1(name)))
            button->setCheckable(true);
    if (QAction *curves = form.Action(QStringLiteral("Curves")))
        QObject::connect(curves->menu(), &QMenu::aboutToShow, &form, [&form] { form.FillCurvesMenu(); });
}
