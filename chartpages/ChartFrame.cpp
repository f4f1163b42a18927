/*
 * Runs a chart page: it owns the chart control, the number and noise tables and the gating view,
 * and shows the set that fits the chosen view. What differs by chart type is left to FKind, and
 * most commands pass on to the control or its model. Change state sits in two flags, one on the
 * page and one on the model; loading clears both, while switching views and fitting axes put back
 * what they were. Curves fed by a client are fitted late, just before painting, so many added
 * points cost one fit.
 */
#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"

#include "chartpages/ChartDrops.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/NumTable.h"
#include "chartfiles/SmithChartFile.h"
#include "charts/ArbText.h"
#include "charts/ChartPicture.h"
#include "charts/JpegWriter.h"
#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

// One clipboard for all chart pages, which is how curves pass from page to page. It owns clones,
// so the entries survive the deletion of the source curve or page.
std::vector<std::unique_ptr<TChartCurve>> &CurveClipboard()
{
    static std::vector<std::unique_ptr<TChartCurve>> clipboard;
    return clipboard;
}

namespace {

// Whether a chart other than `except` already bears that name in the project.
bool ChartNameTaken(const QString &name, const TChartFrame *except)
{
    const TPageFrame *page = ShellServices().FindChart(name);
    // The page asking is excluded, so it may keep a name it already has.
    return page && page != except;
}

} // namespace

// The order matters: the control must exist before Model() is used, and menus, drops, readouts and
// extra parts are attached to a control that is already in the layout. Widgets get this page as
// parent, so Qt deletes them with it.
TChartFrame::TChartFrame(QWidget *Aowner, const QString &Aname, TgraphType Charttype)
    : TPageFrame(ChartPageKind(Charttype).Row.Page, Aowner), Caption(Aname), FType(Charttype),
      FKind(ChartPageKind(Charttype))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    NumGrid = new QTableView(this);
    NumGrid->setObjectName(QStringLiteral("NumGrid"));
    NumTable = new TNumTable(NumGrid);
    NumGrid->setModel(NumTable);
    NumGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NumGrid->horizontalHeader()->setDefaultSectionSize(64);
    NumGrid->hide();
    NoiseGrid = new QTableWidget(this);
    NoiseGrid->setObjectName(QStringLiteral("NoiseGrid"));
    NoiseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NoiseGrid->hide();
    FChart = FKind.MakeControl(*this);
    // Depending on the kind of control, one of these casts gives null. The rest of the class tests
    // FSmith or FXY to learn which chart it has.
    FSmith = dynamic_cast<TSmithChart *>(FChart);
    FXY = dynamic_cast<TXYchart *>(FChart);
    layout->addWidget(FChart, 1);
    layout->addWidget(NumGrid, 1);
    layout->addWidget(NoiseGrid);
    // The filter lets the page see the control's paint, key and mouse events without subclassing
    // it.
    chart()->installEventFilter(this);
    TChartModel &m = Model();
    m.OnDataChanged = [this](TChartModel *) { ChartDataChanged(); };
    m.OnKeypress = [this](TChartModel *, QChar c) { KeyPressed(c); };
    InstallChartMenus(*this);
    InstallChartDrops(*this);
    FKind.InstallReadouts(*this);
    FKind.AddPageParts(*this);
    // Building the parts may have raised the flag through the callbacks above; a new page starts
    // unchanged.
    DataChanged = false;
}

TChartFrame::~TChartFrame()
{
    // Leaves no pointer to a destroyed page behind for code that asks for the active one.
    if (ActiveFrame == this)
        ActiveFrame = nullptr;
}

TChartModel &TChartFrame::Model() const { return FChart->ChartModel(); }

QWidget *TChartFrame::chart() const { return FChart; }

// Switches a Smith page between its views; an XY page ignores the call. Values 0 to 8 choose a
// chart type, except 5, which is the number table, and 9 is the gating view. Leaving the table
// comes first, since it can refuse and must then leave everything as it was. Gating returns early,
// and the other views share the code below it.
void TChartFrame::Setview(int value)
{
    if (!FSmith)
        return;
    struct TViewTitles {
        Tcharttype type;
        const char *title;
        const char *units;
    };
    // The R and X views draw the impedance normalised to the chart's reference.
    static const TViewTitles views[9] = {
        {Zsmith, nullptr, nullptr}, {Ysmith, nullptr, nullptr}, {Polar, nullptr, nullptr},
        {Logmag, "|S|", "dB"},      {LinMag, "|S|", ""},        {Zsmith, nullptr, nullptr},
        {ct_phase, "Phase", "deg"}, {GridR, "R/Z0", ""},        {GridX, "X/Z0", ""},
    };
    if (value == 5 && Fview == 5 && FGridShown)
        return; // the table stays as the user left it
    // The table is written back before any other view, and refused when the
    // curves do not fit one table: the view then stays as it was.
    if (!LeaveOrEnterTable(value))
        return;
    if (value == 9) {
        FSmith->hide();
        NumGrid->hide();
        NoiseGrid->hide();
        Fview = 9;
        // Made the first time it is shown; later it follows the curves as they are now.
        if (!Gating) {
            Gating = new TGatingFrame(this, *FSmith);
            Gating->SetSplitFraction(GateSplit);
            Gating->OnSplitMoved = [this](double fraction) { GateSplit = fraction; };
            // The constructor installs a QVBoxLayout, which makes this cast valid. The gating view
            // goes right after the Smith chart, taking its space while that is hidden.
            auto *box = static_cast<QBoxLayout *>(layout());
            box->insertWidget(box->indexOf(FSmith) + 1, Gating, 1);
            // What the project kept of the view is put back on it.
            Gating->PlaceMarks(GateMarks);
        } else {
            // Made again from the curves as they are now; the gate and the
            // markers the user placed stay.
            const TGateMarks kept = Gating->Marks();
            // The marks are taken before the curves are recomputed and put back after, and the
            // response is fitted last.
            Gating->Recompute();
            Gating->PlaceMarks(kept);
            Gating->FitResponse();
        }
        Gating->show();
        return;
    }
    if (Gating)
        Gating->hide();
    // Showing another view changes nothing the page would save: its data
    // stay unchanged, whatever the view's titles and limits do.
    const bool pageChanged = DataChanged;
    const bool chartChanged = FSmith->DataChanged;
    // Runs on every way out of the function from here, an exception included. Setting titles,
    // limits and chart type below may raise both flags, and the guard puts back the earlier values
    // before the signal tells listeners to look.
    const auto keepChangeState = qScopeGuard([&] {
        DataChanged = pageChanged;
        FSmith->DataChanged = chartChanged;
        emit EditStateChanged();
    });
    if (value >= 0 && value <= 8 && value != 5) {
        const TViewTitles &v = views[value];
        FSmith->SetChartType(v.type);
        // Views without a title keep the titles they find. View 3 gives both value axes "|S|" and
        // "dB"; the right axis is copied from the left once that is set.
        if (v.title) {
            FSmith->SetLeftTitle(QString::fromLatin1(v.title));
            FSmith->LeftUnits = QString::fromLatin1(v.units);
            FSmith->SetRightTitle(FSmith->LeftTitle());
            FSmith->RightUnits = FSmith->LeftUnits;
            FSmith->LabelRealScale();
        }
    }
    Fview = value;
    if (value == 5) {
        NumGrid->show();
        // The noise table takes up room just when it has rows.
        NoiseGrid->setVisible(NoiseGrid->rowCount() > 0);
        FSmith->hide();
    } else {
        NumGrid->hide();
        NoiseGrid->hide();
        FSmith->show();
        FSmith->Initgraph();
        // Comes after the chart type is set and the graph initialised, since the fit depends on
        // the type now shown.
        FitViewOnce(value);
        FSmith->Repaint();
    }
}

// Fits a view's axes the first time it is shown with curves, so limits the user sets later survive
// switching back and forth.
void TChartFrame::FitViewOnce(int view)
{
    if (!FSmith || view < 0 || view >= static_cast<int>(FFitted.size()) || FFitted[static_cast<std::size_t>(view)])
        return;
    // Returns before the flag is set, so an empty page still gets its fit once curves arrive.
    if (FSmith->CurveCount() == 0)
        return;
    FFitted[static_cast<std::size_t>(view)] = true;
    // The Smith views have fixed scales; the others take their curves' range.
    if (FSmith->ChartType() == Zsmith || FSmith->ChartType() == Ysmith)
        return;
    // Fitting the view is no change to the page's data.
    const bool pageChanged = DataChanged;
    const bool chartChanged = FSmith->DataChanged;
    for (TChartAxis axis : {TChartAxis::Left, TChartAxis::Right, TChartAxis::X})
        FitAxisToCurves(*FSmith, axis);
    DataChanged = pageChanged;
    FSmith->DataChanged = chartChanged;
}

// Names the page after a file, adding a number while another chart has the name: with "amp" and
// "amp_1" taken elsewhere the page becomes "amp_2". Numbering starts from the bare name each time,
// so suffixes do not pile up.
void TChartFrame::SetTitlex(const QString &value)
{
    const QString base = PageNameOfFile(value);
    if (base == Caption)
        return;
    QString name = base;
    for (int k = 1; ChartNameTaken(name, this); ++k)
        name = base + "_" + QString::number(k);
    SetCaption(name);
}

// The name shows in several places, and all are updated together: the enclosing sheet, the shell
// and the MDI window.
void TChartFrame::SetCaption(const QString &name)
{
    Caption = name;
    if (QWidget *sheet = parentWidget())
        sheet->setWindowTitle(name);
    ShellServices().PageRenamed(this, name);
    if (QMdiSubWindow *child = ChildWindow())
        child->setWindowTitle(name);
}

QString TChartFrame::Titler() const { return FChart->Title(); }

void TChartFrame::SetTitler(const QString &value) { FChart->SetTitle(value); }

QString TChartFrame::XUnits() const { return FChart->AxisUnits(TChartAxis::X); }

void TChartFrame::SetXUnits(const QString &value) { FChart->SetAxisUnits(TChartAxis::X, value); }

int TChartFrame::AddCurve(const QString &Aname, const QString &Aunits) { return FChart->AddPageCurve(Aname, Aunits); }

// Compares legends without regard to case and gives the first match, or -1. The methods taking a
// curve name build on this, so with equal legends they reach the first curve alone.
int TChartFrame::Findcurve(const QString &Aname) const
{
    const TChartModel &m = Model();
    for (int k = 0; k < m.CurveCount(); ++k)
        if (m.CurveAt(k)->Legend.compare(Aname, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// Adds the curve, without units, when there is none of that name.
int TChartFrame::GetCurve(const QString &Aname)
{
    const int k = Findcurve(Aname);
    return k >= 0 ? k : AddCurve(Aname, QString());
}

void TChartFrame::Deletecurve(const QString &Aname)
{
    const int k = Findcurve(Aname);
    if (k < 0)
        return;
    Model().DeleteCurve(k);
    // A measurement deleted from the tree takes its curve off the page at once.
    Model().Repaint();
}

void TChartFrame::Clearcurve(int aindex)
{
    if (aindex >= 0 && aindex < Curvecount())
        Model().CurveAt(aindex)->Clear();
}

void TChartFrame::ClearGraph() { FChart->ClearGraph(); }

void TChartFrame::SetcurveLegend(int Acrv, const QString &Aname)
{
    if (TChartCurve *c = Model().CurveAt(Acrv)) {
        c->Legend = Aname;
        PaintChart();
    }
}

void TChartFrame::SetcurveUnits(int crv, const QString &Units) { FChart->SetCurveUnits(crv, Units); }

void TChartFrame::ChangeLegend(const QString &oldName, const QString &newName)
{
    const int k = Findcurve(oldName);
    if (k >= 0)
        SetcurveLegend(k, newName);
}

void TChartFrame::EnableCurve(const QString &s, bool a)
{
    const int k = Findcurve(s);
    if (k >= 0) {
        Model().EnableCurve(k, a);
        PaintChart();
    }
}

void TChartFrame::AddPoint(int Acurve, double Xval, double re, double im)
{
    // Samples for a curve that does not exist are dropped without a message.
    if (Acurve < 0 || Acurve >= Curvecount())
        return;
    FChart->AddSample(Acurve, Xval, re, im);
}

TArbtext *TChartFrame::AddTextBox(const QStringList &lines)
{
    auto text = std::make_unique<TArbtext>();
    text->Text = lines;
    text->Visible = true;
    // Ownership moves to the model here; the returned pointer is for access and must not be
    // deleted by the caller.
    TArbtext *added = Model().AddText(std::move(text));
    PaintChart();
    return added;
}

void TChartFrame::Addcomment(const QString &s) { Model().Comments.append(s); }

int TChartFrame::Curvecount() const { return Model().CurveCount(); }

int TChartFrame::Selcount() const { return Model().Selcount(); }

void TChartFrame::RescaleLeft() { FChart->RescaleAxis(TChartAxis::Left); }

void TChartFrame::RescaleX() { FChart->RescaleAxis(TChartAxis::X); }

void TChartFrame::FitCurveScale(int crv)
{
    // The Smith and admittance charts have fixed scales; a fit leaves them.
    if (const TChartCurve *c = Model().CurveAt(crv)) {
        const TChartAxis axis = ValueAxis(c->ValueScale());
        if (!FChart->AxisFixed(axis))
            FitAxisToCurves(*FChart, axis);
    }
}

bool TChartFrame::CurveScaleShowsCurves(int crv) const
{
    const TChartCurve *c = Model().CurveAt(crv);
    // A curve that does not exist counts as shown, so a caller has no cause to rescale for it.
    return !c || AxisShowsCurves(*FChart, ValueAxis(c->ValueScale()));
}

bool TChartFrame::CurveEmpty(int crv) const
{
    const TChartCurve *c = Model().CurveAt(crv);
    return c && !c->Hasdata();
}

// Fits a due client change first, so the repaint already shows the new limits.
void TChartFrame::PaintChart()
{
    FitClientCurves();
    Model().Repaint();
}

void TChartFrame::FollowClientCurves() { FFollowsClient = true; }

// Merely notes that a fit is due, and just on pages that follow a client. After 200 changes in a
// row the next paint fits the axes once.
void TChartFrame::ClientCurvesChanged()
{
    if (FFollowsClient)
        FClientFitDue = true;
}

// An axis marked here is left out of the automatic fit, so the client's own limit stands.
void TChartFrame::ClientSetLimit(TChartAxis axis) { FClientLimits[std::size_t(axis)] = true; }

void TChartFrame::FitClientCurves()
{
    if (!FClientFitDue)
        return;
    // Cleared before the work, so a paint that arrives during the fit does not start another.
    FClientFitDue = false;
    // Fitting the view to the data is no change of the data.
    const bool pageChanged = DataChanged;
    const bool chartChanged = Model().DataChanged;
    for (TChartAxis axis : {TChartAxis::X, TChartAxis::Left, TChartAxis::Right})
        if (!FClientLimits[std::size_t(axis)])
            FitAxisToCurves(*FChart, axis);
    // The other views of a Smith page fit themselves to the curves as they
    // are when first shown.
    FFitted.fill(false);
    // The view on screen has just been fitted, so it alone is marked as done.
    FFitted[std::size_t(Fview)] = true;
    DataChanged = pageChanged;
    Model().DataChanged = chartChanged;
}

void TChartFrame::SetActive()
{
    TPageFrame::SetActive();
}

bool TChartFrame::CanUndo() const { return Model().canundo(); }

bool TChartFrame::CanRedo() const { return Model().canredo(); }

// The current curve can be cut even when nothing is selected, matching CopySelected and
// DeleteSelected.
bool TChartFrame::CanCut() const { return Selcount() > 0 || Model().SelectedCurveBase() != nullptr; }

void TChartFrame::Undo() { Model().undo(); }

void TChartFrame::Redo() { Model().Redo(); }

void TChartFrame::CopySelected()
{
    auto &clip = CurveClipboard();
    // The old content goes first, so copying with nothing selected and no current curve leaves the
    // clipboard empty.
    clip.clear();
    TChartModel &m = Model();
    const TChartCurve *current = m.SelectedCurveBase();
    for (int k = 0; k < m.CurveCount(); ++k)
        if (m.CurveAt(k)->Selected)
            clip.push_back(m.CurveAt(k)->CloneCurve());
    // The current curve counts as chosen too. It is added here just when the loop has not already
    // taken it, so it is not copied twice.
    if (current && !current->Selected)
        clip.push_back(current->CloneCurve());
}

void TChartFrame::DeleteSelected()
{
    TChartModel &m = Model();
    // Marks the current curve as selected, so the model's deletion takes it along.
    if (TChartCurve *current = m.SelectedCurveBase())
        current->Selected = true;
    m.DeleteSelected();
    PaintChart();
}

void TChartFrame::CutSelected()
{
    // Copying must come first, as the clones are made from the curves about to be deleted.
    CopySelected();
    DeleteSelected();
}

bool TChartFrame::CanPaste() const
{
    const auto &clip = CurveClipboard();
    // Asking the first curve is enough, since CopySelected fills the clipboard from a single page.
    return !clip.empty() && FChart->OwnCurveKind(*clip.front());
}

void TChartFrame::Paste()
{
    const auto &clip = CurveClipboard();
    if (clip.empty())
        return;
    FChart->PasteCurves(clip);
    PaintChart();
}

void TChartFrame::SelectAll()
{
    Model().Selectall(true);
    emit EditStateChanged();
}

void TChartFrame::CopyToClipboard() { FChart->CopyToClipBoard(); }

// Either flag makes the page count as modified, so SetModified has to write both.
bool TChartFrame::IsModified() const { return DataChanged || Model().DataChanged; }

void TChartFrame::SetModified(bool modified)
{
    DataChanged = modified;
    Model().DataChanged = modified;
    emit EditStateChanged();
}

bool TChartFrame::eventFilter(QObject *watched, QEvent *event)
{
    // An event filter runs before the widget's own handler, so axes are fitted even when the
    // control repaints without PaintChart. The event then goes on as usual.
    if (watched == chart() && event->type() == QEvent::Paint)
        FitClientCurves();
    // A finished key or click may have changed the selection, on which the cut and copy commands
    // depend.
    if (watched == chart() && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease))
        emit EditStateChanged();
    return TPageFrame::eventFilter(watched, event);
}

void TChartFrame::KeyPressed(QChar c)
{
    switch (c.unicode()) {
    case 3: CopySelected(); break;
    case 22: Paste(); break;
    case 24: CutSelected(); break;
    case 9: DeleteSelected(); break;
    default: break;
    }
}

void TChartFrame::ChartDataChanged()
{
    DataChanged = true;
    if (OnDataChanged)
        OnDataChanged(this);
    emit EditStateChanged();
}

// True means the page has to stay open: the user cancelled, or chose to save and the save did not
// succeed. An unchanged page and the answer No both give false. With no save handler installed,
// Yes also keeps the page.
bool TChartFrame::CheckChanged()
{
    if (!Model().DataChanged && !DataChanged)
        return false;
    const TPromptButton b = UserPrompt().Ask(TPromptKind::Warning, "Save Changes to " + Caption + " ?",
                                             pbYes | pbNo | pbCancel);
    if (b == pbYes)
        // A save that failed or was cancelled keeps the page.
        return !OnSaveRequest || !OnSaveRequest(this);
    return b != pbNo;
}

void TChartFrame::OpenFile(const QString &Fn)
{
    const TFileKind kind = FileKindOf(Fn).Kind;
    FKind.OpenFile(*this, Fn, kind);
    if (FChart->Title().isEmpty())
        FChart->SetTitle(QFileInfo(Fn).fileName());
    LoadedFromDisk = true;
    ProjectNamedFile.clear();
    ShowFilename();
    // New curves: every view of a Smith page is fitted to them when it is
    // first shown; a Smith chart file brings the limits it was saved with.
    FFitted.fill(kind == TFileKind::SmithChart);
    // Does nothing for a Smith chart file, whose views were all marked as fitted just above.
    FitViewOnce(Fview);
    // Cleared after loading and titling, which may raise the flags. The paint that follows can
    // still fit axes, but FitClientCurves leaves the flags as it finds them.
    Model().DataChanged = false;
    DataChanged = false;
    PaintChart();
    emit EditStateChanged();
}

QString TChartFrame::SaveToFile(const QString &filename)
{
    switch (FileKindOf(filename).Kind) {
    // The file name's kind decides the format; a kind not named here goes to the page's own chart
    // format.
    case TFileKind::Csv:
        // A spreadsheet copy: the page keeps its own file.
        return FKind.SaveCsv(*this, filename);
    case TFileKind::Jpeg:
        // A picture: the page keeps its own file, and no data file was written.
        SaveJpeg(ChartPicture(*FChart), filename, 100);
        return {};
    default:
        return FKind.SaveChartFile(*this, filename);
    }
}

TSmithChartPage TChartFrame::SmithPage()
{
    TSmithChartPage page;
    page.chart = FSmith;
    page.view = Fview;
    page.IsLoadPull = IsLoadPull;
    page.SetView = [this](int n) {
        // Goes through the tabs where there are any, so that the marked tab and the view shown
        // agree. The callback holds this page, so the result must not be used after the page is
        // gone.
        if (GraphTabs)
            GraphTabs->SetTabIndex(n);
        else
            Setview(n);
    };
    return page;
}

void TChartFrame::CheckAxis()
{
    if (!FXY)
        return;
    // One curve on the right scale is enough to show the right axis; without one it is hidden, and
    // the toolbar button follows.
    bool right = false;
    for (int k = 0; k < FXY->CurveCount(); ++k)
        right = right || FXY->Getcurve(k)->YScale == RightScale;
    TShowoptions o = FXY->ShowOptions();
    if (right)
        o.include(SOraxis);
    else
        o.exclude(SOraxis);
    FXY->SetShowOptions(o);
    if (QAction *a = ShellServices().Action(QStringLiteral("ChartToolBar/Show right axis"))) {
        a->setCheckable(true);
        a->setChecked(right);
    }
}

void TChartFrame::WriteBlock(QStringList &F) const { FKind.WriteBlock(*this, F); }

void TChartFrame::ReadBlock(TFileParser &F)
{
    // The project keeps each view's limits as the user left them.
    FFitted.fill(true);
    FKind.ReadBlock(*this, F);
    // Remembers the file named by the project, then refreshes the tooltip, which depends on
    // whether that name is confirmed.
    ProjectNamedFile = Filename;
    ShowFilename();
    Model().DataChanged = false;
    DataChanged = false;
    PaintChart();
}

void TChartFrame::ShowFilename()
{
    setToolTip(FilenameConfirmed() ? Filename : SavedFileText(Filename, false));
}

void TChartFrame::SaveToFile(const QString &filename, int res, double Z0, const QString &FreqUnits, int ParamType,
                             int points, int Ports, int DataFormat)
{
    if (!FSmith)
        throw ETrellinError("Only Smith chart pages are saved as Touchstone files");
    // Everything after this line assumes the file was written: if saving raises an error, the page
    // keeps its name, file and change flags.
    SaveTouchstoneChart(filename, *FSmith, res, Z0, FreqUnits, ParamType, points, Ports, DataFormat, &NoiseData);
    ShellServices().FileUsed(filename);
    SetTitlex(filename);
    Filename = filename;
    ShowFilename();
    LoadedFromDisk = true;
    DataChanged = false;
    FSmith->DataChanged = false;
    emit EditStateChanged();
}

void TChartFrame::Initscales()
{
    if (!FSmith)
        return;
    // Takes the X range from the first curve alone; without curves the limits stay.
    if (const TVectCurve *c = FSmith->GetCurve(0)) {
        FSmith->SetXmin(c->Minfreq());
        FSmith->SetXmax(c->Maxfreq());
    }
}

void TChartFrame::fileloaded(const QString &fn, int Ports, bool UpdateHistory)
{
    LoadedFromDisk = UpdateHistory;
    NoPorts = Ports;
    // An empty name leaves the caption, file name and chart title as they are, while the scales
    // and markers are still reset below.
    if (!fn.isEmpty()) {
        SetTitlex(QFileInfo(fn).fileName());
        Filename = fn;
    }
    Initscales();
    if (!fn.isEmpty())
        FChart->SetTitle(QFileInfo(fn).fileName());
    FChart->AutoUpdate = true;
    // Old markers go before the page kind finishes the load, so those it may place itself are
    // kept.
    Model().Clearmarkerlist();
    FKind.FileLoaded(*this, fn);
    PaintChart();
}
