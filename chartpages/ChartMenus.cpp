/*
 * Builds the context menus of a chart page and carries out their items. The constructor makes the
 * menus and hands them to the page's pointer object, which also supplies the marker or text that
 * an item acts on. The chart menu and the XY curve menu refresh their item states each time they
 * are about to open. Most curve items ask SelectedPoint for the curve, then call the XY or the
 * Smith chart and repaint the page. Edits made directly on a curve also go through ChartChanged,
 * which marks the page as modified.
 */
#include "chartpages/ChartMenus.h"

#include "chartpages/ChartCommands.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/ChartStatistics.h"
#include "chartpages/CurveEdit.h"
#include "chartpages/EditText.h"
#include "chartpages/FileOpen.h"
#include "chartpages/Indexing.h"
#include "chartpages/InvTimeForm.h"
#include "chartpages/Limits.h"
#include "chartpages/MarkerProps.h"
#include "chartpages/TraceMathForm.h"
#include "chartpages/TrendLine.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"
#include "ui/ShellServices.h"

#include <QMenu>
#include <QSpinBox>

namespace {

// Read from the settings at each use, so a changed factor applies to the next smoothing.
int SmoothingFactor() { return ShellServices().Settings().SmoothFactor; }

void ShowError(const std::exception &e) { UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what())); }

} // namespace

// The caller need not delete the result: the page is its QObject parent and destroys it.
TChartMenus *InstallChartMenus(TChartFrame &page) { return new TChartMenus(page); }

// The order matters: CurveMenu is set by BuildXYCurveMenu or BuildSmithCurveMenu, neither of which
// is called directly here, so the page's kind must have done its part before the pointer object is
// given the menu.
TChartMenus::TChartMenus(TChartFrame &page) : QObject(&page), FPage(page)
{
    setObjectName(QStringLiteral("ChartMenus"));
    BuildChartMenu();
    page.Kind().BuildCurveMenu(*this);
    MarkerMenu = new QMenu(&page);
    MarkerMenu->addAction("Properties", this, &TChartMenus::MarkerPropertiesClick);
    MarkerMenu->addAction("Delete Marker", this, &TChartMenus::DeleteMarkerClick);
    TextMenu = new QMenu(&page);
    TextMenu->addAction("Text Properties", this, &TChartMenus::TextPropertiesClick);
    TextMenu->addAction("Delete Text", this, &TChartMenus::DeleteTextClick);

    // The pointer object receives plain pointers; the menus belong to the page as their parent
    // widget.
    TChartPointer &pointer = page.Control();
    pointer.ChartMenu = ChartMenu;
    pointer.PopupMenu = CurveMenu;
    pointer.MarkerMenu = MarkerMenu;
    pointer.TextMenu = TextMenu;
    // Set for both chart kinds, in spite of the handler's name.
    page.Model().OnDblclick = [this](TChartModel *, int item) { XYChartDblClick(item); };
}

// The object names given here are the keys by which ChartPopupPopup finds the actions again, so a
// name must be changed in both places.
void TChartMenus::BuildChartMenu()
{
    ChartMenu = new QMenu(&FPage);
    ChartMenu->setObjectName(QStringLiteral("ChartPopup"));
    QMenu *m = ChartMenu;
    m->addAction("Chart Properties", this, &TChartMenus::Properties1Click);
    m->addAction("Apply Style", this, &TChartMenus::ApplyStyleClick);
    m->addAction("Merge File", this, &TChartMenus::MergeFile1Click);
    m->addSeparator();
    m->addAction("Paste", &FPage, &TChartFrame::Paste)->setObjectName("Paste");
    m->addAction("Undo", &FPage, &TChartFrame::Undo)->setObjectName("Undo");
    m->addAction("Redo", &FPage, &TChartFrame::Redo)->setObjectName("Redo");
    m->addAction("Select All", &FPage, &TChartFrame::SelectAll);
    m->addAction("Select Zoom", this, [this] { FPage.Model().SelectZoom(); });
    m->addSeparator();
    // Curves of a Smith page come from data: nothing to draw by hand.
    m->addAction("Add Curve", this, &TChartMenus::AddCurveClick)->setEnabled(FPage.XY() != nullptr);
    m->addAction("Add Text", this, &TChartMenus::AddTextClick);
    m->addAction("Add Vertical Marker", this, &TChartMenus::AddVmarkerClick)->setObjectName("AddVmarker");
    m->addAction("Add Measurement", this, [this] { ChartPageHost().AddMeasurement(FPage); })->setObjectName("AddMeasurement");
    m->addAction("Index Mode", this, &TChartMenus::IndexModeClick);
    m->addAction("Group Selected", this, &TChartMenus::GroupSelectedClick)->setObjectName("GroupSelected");
    // Shown on TDR pages only: it turns their profile back into a reflection.
    QAction *inverse = m->addAction("Inverse Time Transform", this, [this] { ShowInverseTimeTransform(FPage); });
    inverse->setObjectName("InverseTime");
    // Stays hidden until ChartPopupPopup sees the page's TDRflag.
    inverse->setVisible(false);
    m->addSeparator();
    QMenu *capture = m->addMenu("Capture");
    capture->setObjectName(QStringLiteral("Capture"));
    QMenu *vna = capture->addMenu("VNA");
    // Each action carries its TChartCapture as an int in its data and a name starting with
    // "Capture/". ChartPopupPopup uses the prefix to pick these actions out and the data to ask
    // whether the capture is possible. They start disabled until it has asked.
    const auto captureItem = [this](QMenu *menu, TChartCapture item) {
        QAction *a = menu->addAction(ChartCaptureText(item));
        a->setObjectName(QStringLiteral("Capture/") + a->text());
        a->setData(static_cast<int>(item));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, item] { ChartPageHost().Capture(FPage, item); });
    };
    using C = TChartCapture;
    for (const C item : {C::S11, C::S12, C::S21, C::S22, C::Snap, C::Memory, C::Catalog})
        captureItem(vna, item);
    captureItem(capture, C::ScreenSnap);
    m->addSeparator();
    QMenu *statistics = m->addMenu("Statistics");
    statistics->setObjectName(QStringLiteral("Statistics"));
    FillStatisticsMenu(*statistics, &FPage);
    // Follows the page's kind, which is why it is set once here and not at each opening.
    statistics->setEnabled(FPage.XY() != nullptr);
    connect(m, &QMenu::aboutToShow, this, &TChartMenus::ChartPopupPopup);
}

// The items both curve menus begin with. Explode is left out for Smith pages, and its object name
// is there for XYpopupPopup to look up.
void TChartMenus::AddCurveItems(QMenu *m, bool explode)
{
    m->addAction("Curve Properties", this, &TChartMenus::CurvePropertiesClick);
    m->addAction("Copy Curve", &FPage, &TChartFrame::CopySelected);
    m->addAction("Cut Curve", &FPage, &TChartFrame::CutSelected);
    m->addAction("Delete Curve", &FPage, &TChartFrame::DeleteSelected);
    m->addAction("Disable Curve", this, &TChartMenus::DisableCurveClick);
    if (explode)
        m->addAction("Explode Curve", this, &TChartMenus::ExplodeCurveClick)->setObjectName("ExplodeCurve");
    m->addSeparator();
    m->addAction("Thicken line", this, &TChartMenus::ThickenClick);
    m->addAction("Thin line", this, &TChartMenus::ThinClick);
    m->addSeparator();
}

void TChartMenus::BuildXYCurveMenu()
{
    CurveMenu = new QMenu(&FPage);
    CurveMenu->setObjectName(QStringLiteral("XYpopup"));
    QMenu *m = CurveMenu;
    AddCurveItems(m, true);
    m->addAction("Add Marker", this, [this] { AddMarkerClick(false); });
    m->addAction("Add delta marker", this, [this] { AddMarkerClick(true); })->setObjectName("AddDeltaMarker");
    QAction *peak = m->addAction("Peak Find");
    peak->setObjectName("XYPeakFind");
    QAction *min = m->addAction("Min Find");
    min->setObjectName("XYMinFind");
    // Both actions share one handler, which tells them apart by object name, not by caption.
    for (QAction *a : {peak, min})
        connect(a, &QAction::triggered, this, [this, a] { XYPeakFindClick(a->objectName()); });
    m->addSeparator();
    QMenu *limits = m->addMenu("Limit Lines");
    // Left empty here: XYpopupPopup fills it from the project's limits at each opening.
    LimitMenu = limits->addMenu("Add Limit Line");
    limits->addAction("Remove Limit", this, &TChartMenus::RemoveLimitClick)->setObjectName("RemoveLimit");
    m->addSeparator();
    QMenu *math = m->addMenu("Math");
    math->addAction("Trace Math", this, &TChartMenus::TraceMathClick);
    math->addAction("Trend line", this, &TChartMenus::TrendLineClick);
    math->addAction("Smooth", this, &TChartMenus::Smooth1Click);
    math->addAction("Edit Curve Data", this, &TChartMenus::EditCurveDataClick);
    connect(m, &QMenu::aboutToShow, this, &TChartMenus::XYpopupPopup);
}

// No aboutToShow handler is connected, so the items are not greyed out by selection; the handlers
// that need a selected point test for one themselves.
void TChartMenus::BuildSmithCurveMenu()
{
    CurveMenu = new QMenu(&FPage);
    CurveMenu->setObjectName(QStringLiteral("SmithPopup"));
    QMenu *m = CurveMenu;
    AddCurveItems(m, false);
    m->addAction("Add marker", this, [this] { AddMarkerClick(false); });
    m->addAction("Add delta marker", this, [this] { AddMarkerClick(true); });
    m->addAction("Peak find", this, [this] { SmithPeakFindClick(true); });
    m->addAction("Min find", this, [this] { SmithPeakFindClick(false); });
    m->addSeparator();
    m->addAction("Insert before", this, &TChartMenus::InsertBeforeClick);
    m->addAction("Add New Point", this, &TChartMenus::AddNewPointClick);
    m->addAction("Delete point", this, &TChartMenus::DeletePointClick);
    m->addSeparator();
    m->addAction("Set Max Freq", this, &TChartMenus::SetMaxFreqClick);
    m->addAction("Set Min Freq", this, &TChartMenus::SetMinFreqClick);
    m->addAction("Smooth", this, &TChartMenus::Smooth2Click);
    m->addAction("Trace Math", this, &TChartMenus::TraceMathClick);
}

// Hides that the two charts return the same three values in a different order: XY gives curve,
// index, segment and Smith gives curve, segment, index. The result says only that the curve
// exists; segment and index are not checked.
bool TChartMenus::SelectedPoint(int &curve, int &seg, int &index) const
{
    if (const TXYchart *xy = FPage.XY())
        xy->GetSelectedPoint(curve, index, seg);
    else
        FPage.Smith()->GetSelectedPoint(curve, seg, index);
    return FPage.Model().CurveAt(curve) != nullptr;
}

// Sets the flag on the chart and on the page, then tells listeners. It does not repaint, so
// callers do that themselves.
void TChartMenus::ChartChanged()
{
    FPage.Model().DataChanged = true;
    FPage.DataChanged = true;
    emit FPage.EditStateChanged();
}

// ---- Chart menu

void TChartMenus::ChartPopupPopup()
{
    const TChartModel &m = FPage.Model();
    // The search goes through submenus too. Its result is used without a test, so each name asked
    // for below must have been set in BuildChartMenu.
    auto action = [this](const char *name) { return ChartMenu->findChild<QAction *>(QString::fromLatin1(name)); };
    action("Paste")->setEnabled(FPage.CanPaste());
    action("Undo")->setEnabled(m.canundo());
    action("Redo")->setEnabled(m.canredo());
    action("AddVmarker")->setEnabled(FPage.Kind().TakesXMarker(FPage));
    action("AddMeasurement")->setEnabled(ChartPageHost().CanAddMeasurement());
    action("InverseTime")->setVisible(FPage.TDRflag);
    // Two selected curves or more of an XY page make a group.
    action("GroupSelected")->setEnabled(FPage.XY() && m.Selcount() >= 2);
    // The capture actions sit in nested menus, which findChildren also searches. The cast undoes
    // the one made when the item was added.
    for (QAction *a : ChartMenu->findChildren<QAction *>())
        if (a->objectName().startsWith(QLatin1String("Capture/")))
            a->setEnabled(ChartPageHost().CanCapture(FPage, static_cast<TChartCapture>(a->data().toInt())));
    FPage.setFocus();
    FPage.chart()->setFocus();
}

void TChartMenus::Properties1Click()
{
    TChartForm form(&FPage);
    form.execute(&FPage, TChartForm::tabColours, 0);
}

void TChartMenus::ApplyStyleClick()
{
    const QString name = UserPrompt().AskOpenFileName("Chart Style", "Chart style files (*.cst)|*.cst|");
    if (name.isEmpty())
        return;
    try {
        LoadChartStyle(FPage, name);
    } catch (const std::exception &e) {
        // There is no return here, unlike in MergeFile1Click: the page is repainted after a failed
        // load as well.
        ShowError(e);
    }
    FPage.PaintChart();
}

void TChartMenus::MergeFile1Click()
{
    const QString name = UserPrompt().AskOpenFileName("Merge File", FPage.Kind().MergeFilter());
    if (name.isEmpty())
        return;
    try {
        MergeFileIntoChart(name, FPage);
    } catch (const std::exception &e) {
        ShowError(e);
        // A failed merge ends here, so the file is not reported as used and no change of edit
        // state is signalled.
        return;
    }
    FPage.PaintChart();
    ShellServices().FileUsed(name);
    emit FPage.EditStateChanged();
}

void TChartMenus::AddCurveClick()
{
    TXYchart *chart = FPage.XY();
    if (!chart)
        return;
    // Not on the chart yet: the editor works on it alone, and the chart takes a copy on OK.
    Tcurve curve(nullptr, "Trace1", clBlue, LeftScale);
    // The new curve starts as a level line through the middle of the left axis over the whole X
    // range: with limits -40 and 0 it lies at -20.
    const double h = (chart->LYmax() + chart->LYmin()) / 2;
    curve.AddPoint(chart->Xmin(), h);
    curve.AddPoint(chart->Xmax(), h);
    TCurveEditForm form(&FPage);
    if (form.execute(chart->XTitle, chart->LeftTitle, &curve) == QDialog::Accepted)
        chart->Addcurve(curve);
    FPage.PaintChart();
}

void TChartMenus::AddTextClick()
{
    // On OK ownership passes to the chart through PlaceText; on Cancel the text is destroyed when
    // the function returns.
    auto text = std::make_unique<TArbtext>();
    TEditTextForm form(&FPage);
    if (form.Execute(text.get()) == QDialog::Accepted)
        FPage.Model().PlaceText(std::move(text));
}

// The marker starts at the arithmetic middle of the X range, whatever the axis scale: a range of 1
// to 100 puts it at 50.5.
void TChartMenus::AddVmarkerClick()
{
    if (TXYchart *xy = FPage.XY())
        xy->AddVmarker((xy->Xmin() + xy->Xmax()) / 2);
    else
        FPage.Smith()->AddVmarker((FPage.Smith()->Xmin() + FPage.Smith()->Xmax()) / 2);
    FPage.PaintChart();
}

void TChartMenus::IndexModeClick()
{
    TIndexform form(&FPage);
    form.Execute(FPage.Model());
}

void TChartMenus::GroupSelectedClick()
{
    if (TXYchart *xy = FPage.XY()) {
        xy->GroupSelected();
        FPage.PaintChart();
    }
}

// ---- Curve menus

void TChartMenus::XYpopupPopup()
{
    // Connected by BuildXYCurveMenu alone, so the page must have an XY chart. The selected curve
    // may be null, which disables the explode and remove items.
    const TXYchart *chart = FPage.XY();
    const Tcurve *current = chart->SelectedCurve();
    CurveMenu->findChild<QAction *>("AddDeltaMarker")->setEnabled(chart->MarkerCount() > 0);
    CurveMenu->findChild<QAction *>("ExplodeCurve")->setEnabled(current && current->SegmentCount() > 0);
    CurveMenu->findChild<QAction *>("RemoveLimit")->setEnabled(current && current->Limit);
    // The project's limit lines as they are now.
    LimitMenu->clear();
    const TLimits &limits = ProjectLimits();
    LimitMenu->setEnabled(limits.Count() > 0);
    for (int i = 0; i < limits.Count(); ++i) {
        // The caption is the only link back to the limit: AddLimitClick looks it up by this name
        // when the item is chosen. Since the menu is rebuilt at each opening, no index or pointer
        // is kept.
        QAction *a = LimitMenu->addAction(limits.MItems(i)->Name());
        a->setObjectName("LL" + QString::number(i));
        connect(a, &QAction::triggered, this, [this, a] { AddLimitClick(a->text()); });
    }
}

void TChartMenus::CurvePropertiesClick()
{
    // Starting values for SelectedPoint to overwrite; this handler uses only the curve, to open
    // the dialog at its row.
    int curve = 0, seg = -1, index = 0;
    if (!SelectedPoint(curve, seg, index))
        return;
    TChartForm form(&FPage);
    form.execute(&FPage, TChartForm::tabCurves, curve);
}

void TChartMenus::DisableCurveClick()
{
    ToggleCurves(FPage.Model());
    FPage.PaintChart();
}

void TChartMenus::ExplodeCurveClick()
{
    if (TXYchart *xy = FPage.XY())
        ExplodeCurve(*xy, xy->CPCurve);
}

void TChartMenus::ThickenClick()
{
    // ThickenLine is given the curve and not the chart, so marking the change and repainting are
    // done here. Without a selected curve nothing happens.
    if (TChartCurve *c = FPage.Model().SelectedCurveBase()) {
        ThickenLine(*c);
        ChartChanged();
        FPage.PaintChart();
    }
}

void TChartMenus::ThinClick()
{
    if (TChartCurve *c = FPage.Model().SelectedCurveBase()) {
        ThinLine(*c);
        ChartChanged();
        FPage.PaintChart();
    }
}

void TChartMenus::AddMarkerClick(bool delta)
{
    int curve = 0, seg = -1, index = 0;
    if (!SelectedPoint(curve, seg, index))
        return;
    // The XY call takes no segment from the selection and passes -1 instead; the Smith call needs
    // the segment, as its index goes with it.
    if (TXYchart *xy = FPage.XY())
        xy->AddMarker(curve, index, -1, delta);
    else
        FPage.Smith()->AddMarker(curve, seg, index, delta);
    FPage.PaintChart();
}

void TChartMenus::XYPeakFindClick(const QString &name)
{
    int curve = 0, seg = -1, index = 0;
    // The name is compared without '&' and in capitals, so "XYPeakFind" means peak, and any other
    // name, such as "XYMinFind", means minimum.
    if (FPage.XY() && SelectedPoint(curve, seg, index))
        XYPeakFind(*FPage.XY(), curve, QString(name).remove('&').toUpper() == u"XYPEAKFIND");
}

void TChartMenus::SmithPeakFindClick(bool peak)
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index))
        SmithPeakFind(*FPage.Smith(), curve, seg, peak);
}

void TChartMenus::AddLimitClick(const QString &caption)
{
    TXYchart *xy = FPage.XY();
    Tcurve *current = xy ? xy->SelectedCurve() : nullptr;
    // Menu text can contain '&' as a shortcut mark, so it is removed before the search by name.
    const TLimit *limit = ProjectLimits().find(QString(caption).remove('&'));
    if (!current || !limit)
        return;
    // The curve gets a clone, which leaves the project's own limit out of later changes to this
    // one.
    xy->Addlimit(current, limit->clone());
    FPage.PaintChart();
    ChartChanged();
}

void TChartMenus::RemoveLimitClick()
{
    TXYchart *xy = FPage.XY();
    Tcurve *current = xy ? xy->SelectedCurve() : nullptr;
    // The menu item is greyed out in this case too, but the handler does not rely on that.
    if (!current || !current->Limit)
        return;
    xy->RemoveLimit(current);
    FPage.PaintChart();
    ChartChanged();
}

void TChartMenus::TrendLineClick()
{
    // Only the curve number is used: the form works on the whole curve, not on the selected point.
    int curve = 0, seg = -1, index = 0;
    if (!FPage.XY() || !SelectedPoint(curve, seg, index))
        return;
    TTrendLineForm form(&FPage);
    form.execute(FPage.XY(), FPage.XY()->Getcurve(curve));
}

void TChartMenus::Smooth1Click()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.XY() && SelectedPoint(curve, seg, index)) {
        FPage.XY()->SmoothCurve(curve, SmoothingFactor());
        FPage.PaintChart();
    }
}

void TChartMenus::EditCurveDataClick()
{
    int curve = 0, seg = -1, index = 0;
    TXYchart *xy = FPage.XY();
    if (!xy || !SelectedPoint(curve, seg, index))
        return;
    Tcurve *c = xy->Getcurve(curve);
    TCurveEditForm form(&FPage);
    // Unlike in AddCurveClick, the form is given the chart's own curve, so nothing has to be added
    // afterwards. The value column is titled after the axis the curve belongs to, and the page is
    // repainted whatever the form returns.
    form.execute(xy->XTitle, c->YScale == RightScale ? xy->RightTitle : xy->LeftTitle, c);
    FPage.PaintChart();
}

void TChartMenus::InsertBeforeClick()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index)) {
        FPage.Smith()->InsertPoint(curve, index);
        FPage.PaintChart();
    }
}

void TChartMenus::AddNewPointClick()
{
    if (FPage.Smith())
        AddNewPoint(*FPage.Smith());
}

void TChartMenus::DeletePointClick()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index)) {
        FPage.Smith()->DeletePoint(curve, index);
        FPage.PaintChart();
    }
}

// Takes the frequency of the selected point as the chart's upper X limit: a point at 6 makes Xmax
// 6. The index counts within the segment, so both are needed to find the point.
void TChartMenus::SetMaxFreqClick()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index)) {
        FPage.Smith()->SetXmax(FPage.Smith()->GetCurve(curve)->GetSegmentPoint(seg, index).Frequency);
        FPage.PaintChart();
    }
}

// The counterpart of SetMaxFreqClick: the selected point's frequency becomes the lower limit.
void TChartMenus::SetMinFreqClick()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index)) {
        FPage.Smith()->SetXmin(FPage.Smith()->GetCurve(curve)->GetSegmentPoint(seg, index).Frequency);
        FPage.PaintChart();
    }
}

void TChartMenus::Smooth2Click()
{
    int curve = 0, seg = -1, index = 0;
    if (FPage.Smith() && SelectedPoint(curve, seg, index))
        FPage.Smith()->SmoothCurve(curve, SmoothingFactor());
}

// ---- Marker and text menus

void TChartMenus::MarkerPropertiesClick()
{
    TChartModel &chart = FPage.Model();
    const TChartPointer *pointer = &FPage.Control();
    const int k = pointer->SelectedMarker;
    // A type other than 0 means SelectedMarker counts among the vertical markers, 0 among the
    // curve markers. The two lists have separate counts, so the range check has to follow the
    // type.
    if (pointer->SelMarkertype != 0) {
        if (k < 0 || k >= chart.MarkerVcount())
            return;
        // The dialog edits a copy, and ReplaceVmarker puts it in on OK; Cancel leaves the chart's
        // marker as it was.
        TVmarker copy = chart.GetVmarker(k);
        TMarkerVpropsForm form(&FPage);
        if (form.Execute(copy) == QDialog::Accepted)
            ReplaceVmarker(chart, k, copy);
    } else {
        // Also catches the -1 that DeleteMarkerClick leaves behind.
        if (k < 0 || k >= chart.MarkerCount())
            return;
        TMarkerPropsForm form(&FPage);
        form.Execute(chart.MarkerItem(k));
    }
    FPage.PaintChart();
}

void TChartMenus::DeleteMarkerClick()
{
    TChartModel &chart = FPage.Model();
    TChartPointer *pointer = &FPage.Control();
    const int k = pointer->SelectedMarker;
    if (pointer->SelMarkertype != 0) {
        if (k >= 0 && k < chart.MarkerVcount())
            chart.DeleteVMarker(k);
    } else if (k >= 0 && k < chart.MarkerCount()) {
        chart.DeleteMarker(k);
    }
    // After a deletion the old number could name a different marker, so the selection is cleared,
    // even when nothing was in range to delete.
    pointer->SelectedMarker = -1;
    FPage.PaintChart();
}

void TChartMenus::TextPropertiesClick()
{
    TChartModel &chart = FPage.Model();
    const TChartPointer *pointer = &FPage.Control();
    // SelectedMarker doubles as the number of the selected text here. If there is no such text the
    // dialog is skipped.
    if (TArbtext *t = chart.GetText(pointer->SelectedMarker)) {
        TEditTextForm form(&FPage);
        form.Execute(t, &chart);
    }
    FPage.PaintChart();
}

void TChartMenus::DeleteTextClick()
{
    TChartPointer *pointer = &FPage.Control();
    FPage.Model().DeleteText(pointer->SelectedMarker);
    // Cleared for the same reason as in DeleteMarkerClick, as the number is shared by markers and
    // texts.
    pointer->SelectedMarker = -1;
    FPage.PaintChart();
}

// Item says what was double-clicked: 1, 2 and 3 open the settings dialog at titles, scales and
// curves, 4 opens the marker's properties and 5 the text's. Other values do nothing.
void TChartMenus::XYChartDblClick(int Item)
{
    // The entry for 0 is a filler that lets Item index the table directly; the range test below
    // keeps it from being used.
    const int tabs[4] = {-1, TChartForm::tabTitles, TChartForm::tabScales, TChartForm::tabCurves};
    if (Item >= 1 && Item <= 3) {
        TChartForm form(&FPage);
        form.execute(&FPage, tabs[Item], 0);
    } else if (Item == 4) {
        MarkerPropertiesClick();
    } else if (Item == 5) {
        TextPropertiesClick();
    }
}

void TChartMenus::TraceMathClick()
{
    int curve = 0, seg = 0, index = 0;
    if (!SelectedPoint(curve, seg, index))
        return;
    TMathForm form(&FPage);
    // The form is given the model and the curve number, so it serves both chart kinds. The page is
    // marked as changed only when the dialog is accepted.
    if (form.Execute(&FPage.Model(), curve) == QDialog::Accepted)
        ChartChanged();
}
