#include "chartpages/ChartFrame.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartDrops.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageBlock.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/SmithPageBlock.h"
#include "charts/ArbText.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "chartfiles/CsvFile.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "chartfiles/SmithChartFile.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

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
    return page && page != except;
}

} // namespace

TChartFrame::TChartFrame(QWidget *Aowner, const QString &Aname, TgraphType Charttype)
    : TPageFrame(Charttype == gtSmith ? ptsmith : ptxy, Aowner), Caption(Aname), FType(Charttype)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    NumGrid = new QTableWidget(this);
    NumGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NumGrid->horizontalHeader()->setDefaultSectionSize(64);
    NumGrid->hide();
    NoiseGrid = new QTableWidget(this);
    NoiseGrid->setObjectName(QStringLiteral("NoiseGrid"));
    NoiseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NoiseGrid->hide();
    const TChartDefaults &defaults = ChartDefaults();
    if (Charttype == gtXY) {
        FXY = new TXYchart(this);
        FXY->SetShowOptions({SOtitle, SOlegend, SOMarkers, SOlaxis, SOhlines, SOvlines, SOcoltraces, SOSegnames});
        FXY->Editable = true;
        defaults.ApplyStyle(*FXY);
        FXY->DataChanged = false;
        layout->addWidget(FXY, 1);
    } else {
        FSmith = new TSmithChart(this);
        FSmith->SetColouredTraces(true);
        defaults.ApplyStyle(*FSmith);
        layout->addWidget(FSmith, 1);
    }
    layout->addWidget(NumGrid, 1);
    layout->addWidget(NoiseGrid);
    chart()->installEventFilter(this);
    TChartModel &m = Model();
    m.OnDataChanged = [this](TChartModel *) { ChartDataChanged(); };
    m.OnKeypress = [this](TChartModel *, QChar c) { KeyPressed(c); };
    InstallChartMenus(*this);
    InstallChartDrops(*this);
    InstallReadouts();
    if (FSmith) {
        GraphTabs = new TtabbedHeader(this);
        GraphTabs->SetTabPos(tphBottom);
        GraphTabs->SetTabs({"Zsmith", "Ysmith", "Polar", "Log Mag", "Lin Mag", "Tabular", "Phase", " R ", " X ",
                            "Gate"});
        GraphTabs->Onchange = [this] { Setview(GraphTabs->TabIndex()); };
        layout->addWidget(GraphTabs);
        GraphTabs->SetTabIndex(std::clamp(defaults.VectorView, 0, 5));
        FSmith->DataChanged = false;
    }
    DataChanged = false;
}

TChartFrame::~TChartFrame()
{
    if (ActiveFrame == this)
        ActiveFrame = nullptr;
}

TChartModel &TChartFrame::Model() const
{
    if (FSmith)
        return *FSmith;
    return *FXY;
}

QWidget *TChartFrame::chart() const
{
    if (FSmith)
        return FSmith;
    return FXY;
}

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
            auto *box = static_cast<QBoxLayout *>(layout());
            box->insertWidget(box->indexOf(FSmith) + 1, Gating, 1);
        } else {
            Gating->Recompute();
            Gating->Gate();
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
    const auto keepChangeState = qScopeGuard([&] {
        DataChanged = pageChanged;
        FSmith->DataChanged = chartChanged;
        emit EditStateChanged();
    });
    if (value >= 0 && value <= 8 && value != 5) {
        const TViewTitles &v = views[value];
        FSmith->SetChartType(v.type);
        if (v.title) {
            FSmith->SetLeftTitle(QString::fromLatin1(v.title));
            FSmith->LeftUnits = QString::fromLatin1(v.units);
            FSmith->SetRightTitle(FSmith->LeftTitle());
            FSmith->RightUnits = FSmith->LeftUnits;
        }
    }
    Fview = value;
    if (value == 5) {
        NumGrid->show();
        NoiseGrid->setVisible(NoiseGrid->rowCount() > 0);
        FSmith->hide();
    } else {
        NumGrid->hide();
        NoiseGrid->hide();
        FSmith->show();
        FSmith->Initgraph();
        FitViewOnce(value);
        FSmith->Repaint();
    }
}

void TChartFrame::FitViewOnce(int view)
{
    if (!FSmith || view < 0 || view >= static_cast<int>(FFitted.size()) || FFitted[static_cast<std::size_t>(view)])
        return;
    if (FSmith->CurveCount() == 0)
        return;
    FFitted[static_cast<std::size_t>(view)] = true;
    // The Smith views have fixed scales; the others take their curves' range.
    if (FSmith->ChartType() == Zsmith || FSmith->ChartType() == Ysmith)
        return;
    // Fitting the view is no change to the page's data.
    const bool pageChanged = DataChanged;
    const bool chartChanged = FSmith->DataChanged;
    FSmith->Rescale(LeftScale);
    FSmith->Rescale(RightScale);
    FSmith->RescaleX();
    DataChanged = pageChanged;
    FSmith->DataChanged = chartChanged;
}

void TChartFrame::SetTitlex(const QString &value)
{
    const QString base = ExtractBaseName(value);
    if (base == Caption)
        return;
    QString name = base;
    for (int k = 1; ChartNameTaken(name, this); ++k)
        name = base + "_" + QString::number(k);
    SetCaption(name);
}

void TChartFrame::SetCaption(const QString &name)
{
    Caption = name;
    if (QWidget *sheet = parentWidget())
        sheet->setWindowTitle(name);
    ShellServices().PageRenamed(this, name);
    if (QMdiSubWindow *child = ChildWindow())
        child->setWindowTitle(name);
}

QString TChartFrame::Titler() const { return FSmith ? FSmith->Title() : FXY->Title(); }

void TChartFrame::SetTitler(const QString &value)
{
    if (FSmith)
        FSmith->SetTitle(value);
    else
        FXY->SetTitle(value);
}

QString TChartFrame::XUnits() const { return FSmith ? FSmith->XUnits : FXY->XUnits; }

void TChartFrame::SetXUnits(const QString &value)
{
    if (FSmith)
        FSmith->XUnits = value;
    else
        FXY->XUnits = value;
}

int TChartFrame::AddCurve(const QString &Aname, const QString &Aunits)
{
    if (FSmith)
        return FSmith->Addcurve(Aname, Aunits);
    const int k = FXY->Addcurve(Aname, LeftScale);
    FXY->Getcurve(k)->Units = Aunits;
    return k;
}

int TChartFrame::Findcurve(const QString &Aname) const
{
    const TChartModel &m = Model();
    for (int k = 0; k < m.CurveCount(); ++k)
        if (m.CurveAt(k)->Legend.compare(Aname, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

int TChartFrame::GetCurve(const QString &Aname)
{
    const int k = Findcurve(Aname);
    return k >= 0 ? k : AddCurve(Aname, QString());
}

void TChartFrame::Deletecurve(const QString &Aname)
{
    const int k = Findcurve(Aname);
    if (k >= 0)
        Model().DeleteCurve(k);
}

void TChartFrame::Clearcurve(int aindex)
{
    if (aindex >= 0 && aindex < Curvecount())
        Model().CurveAt(aindex)->Clear();
}

void TChartFrame::ClearGraph()
{
    if (FSmith)
        FSmith->ClearGraph();
    else
        FXY->ClearGraph();
}

void TChartFrame::SetcurveLegend(int Acrv, const QString &Aname)
{
    if (TChartCurve *c = Model().CurveAt(Acrv)) {
        c->Legend = Aname;
        PaintChart();
    }
}

void TChartFrame::SetcurveUnits(int crv, const QString &Units)
{
    if (FSmith) {
        if (TVectCurve *c = FSmith->GetCurve(crv))
            c->Units = Units;
    } else if (Tcurve *c = FXY->Getcurve(crv)) {
        c->Yunits = Units;
    }
}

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
    if (Acurve < 0 || Acurve >= Curvecount())
        return;
    if (FSmith)
        FSmith->Addpoint(Acurve, Xval, re, im);
    else
        FXY->Addpoint(Acurve, Xval, re);
}

TArbtext *TChartFrame::AddTextBox(const QStringList &lines)
{
    auto text = std::make_unique<TArbtext>();
    text->Text = lines;
    text->Visible = true;
    TArbtext *added = Model().AddText(std::move(text));
    PaintChart();
    return added;
}

void TChartFrame::Addcomment(const QString &s)
{
    if (FSmith)
        FSmith->Comments.append(s);
    else
        FXY->Comments.append(s);
}

int TChartFrame::Curvecount() const { return Model().CurveCount(); }

int TChartFrame::Selcount() const { return Model().Selcount(); }

void TChartFrame::RescaleLeft()
{
    if (FSmith)
        FSmith->Rescale(LeftScale);
    else
        FXY->Rescale(LeftScale);
}

void TChartFrame::RescaleX()
{
    if (FSmith)
        FSmith->RescaleX();
    else
        FXY->RescaleX();
}

void TChartFrame::FitCurveScale(int crv)
{
    if (FSmith) {
        // The Smith and admittance charts have fixed scales; Rescale leaves them.
        if (const TVectCurve *c = FSmith->GetCurve(crv))
            FSmith->Rescale(c->Scale);
    } else if (const Tcurve *c = FXY->Getcurve(crv)) {
        if (!FXY->ScaleFixed(c->YScale))
            FXY->Rescale(c->YScale);
    }
}

bool TChartFrame::CurveEmpty(int crv) const
{
    if (FSmith) {
        const TVectCurve *c = FSmith->GetCurve(crv);
        return c && !c->Hasdata();
    }
    const Tcurve *c = FXY->Getcurve(crv);
    if (!c || c->Points.count() > 0)
        return false;
    for (const Tsegment &s : c->Segments)
        if (!s.data.empty())
            return false;
    return true;
}

void TChartFrame::PaintChart()
{
    FitClientCurves();
    Model().Repaint();
}

void TChartFrame::FollowClientCurves() { FFollowsClient = true; }

void TChartFrame::ClientCurvesChanged()
{
    if (FFollowsClient)
        FClientFitDue = true;
}

void TChartFrame::ClientSetLimit(TChartAxis axis) { FClientLimits[std::size_t(axis)] = true; }

void TChartFrame::FitClientCurves()
{
    if (!FClientFitDue)
        return;
    FClientFitDue = false;
    // Fitting the view to the data is no change of the data.
    const bool pageChanged = DataChanged;
    const bool chartChanged = Model().DataChanged;
    if (!FClientLimits[std::size_t(TChartAxis::X)])
        RescaleX();
    const std::pair<TChartAxis, TYscale> scales[] = {{TChartAxis::Left, LeftScale}, {TChartAxis::Right, RightScale}};
    for (const auto &[axis, scale] : scales) {
        if (FClientLimits[std::size_t(axis)])
            continue;
        if (FSmith)
            FSmith->Rescale(scale);
        else
            FXY->Rescale(scale);
    }
    // The other views of a Smith page fit themselves to the curves as they
    // are when first shown.
    FFitted.fill(false);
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

bool TChartFrame::CanCut() const { return Selcount() > 0 || Model().SelectedCurveBase() != nullptr; }

void TChartFrame::Undo() { Model().undo(); }

void TChartFrame::Redo() { Model().Redo(); }

void TChartFrame::CopySelected()
{
    auto &clip = CurveClipboard();
    clip.clear();
    TChartModel &m = Model();
    const TChartCurve *current = m.SelectedCurveBase();
    for (int k = 0; k < m.CurveCount(); ++k)
        if (m.CurveAt(k)->Selected)
            clip.push_back(m.CurveAt(k)->CloneCurve());
    if (current && !current->Selected)
        clip.push_back(current->CloneCurve());
}

void TChartFrame::DeleteSelected()
{
    TChartModel &m = Model();
    if (TChartCurve *current = m.SelectedCurveBase())
        current->Selected = true;
    m.DeleteSelected();
    PaintChart();
}

void TChartFrame::CutSelected()
{
    CopySelected();
    DeleteSelected();
}

bool TChartFrame::CanPaste() const
{
    const auto &clip = CurveClipboard();
    if (clip.empty())
        return false;
    const bool smithCurve = dynamic_cast<const TVectCurve *>(clip.front().get()) != nullptr;
    return smithCurve == (FSmith != nullptr);
}

void TChartFrame::Paste()
{
    const auto &clip = CurveClipboard();
    if (clip.empty())
        return;
    if (FSmith) {
        FSmith->BeginCompound();
        for (const auto &c : clip)
            if (const auto *v = dynamic_cast<const TVectCurve *>(c.get()))
                FSmith->Addcurve(*v);
        FSmith->EndCompound();
    } else {
        const bool autoUpdate = FXY->AutoUpdate;
        FXY->AutoUpdate = false;
        FXY->BeginCompound();
        for (const auto &c : clip) {
            if (const auto *x = dynamic_cast<const Tcurve *>(c.get())) {
                FXY->Addcurve(*x);
            } else if (const auto *v = dynamic_cast<const TVectCurve *>(c.get())) {
                // A Smith curve arrives as its dB magnitude against frequency.
                const int k = FXY->Addcurve(v->Legend, LeftScale);
                for (const Tvectorpoint &p : v->points)
                    FXY->Addpoint(k, p.Frequency, CdB(p.Data));
            }
        }
        FXY->EndCompound();
        FXY->AutoUpdate = autoUpdate;
    }
    PaintChart();
}

void TChartFrame::SelectAll()
{
    Model().Selectall(true);
    emit EditStateChanged();
}

void TChartFrame::CopyToClipboard()
{
    FSmith ? FSmith->CopyToClipBoard() : FXY->CopyToClipBoard();
}

bool TChartFrame::IsModified() const { return DataChanged || Model().DataChanged; }

void TChartFrame::SetModified(bool modified)
{
    DataChanged = modified;
    Model().DataChanged = modified;
    emit EditStateChanged();
}

bool TChartFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chart() && event->type() == QEvent::Paint)
        FitClientCurves();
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
    if (FXY) {
        if (kind == TFileKind::Csv || kind == TFileKind::Text || kind == TFileKind::Prn) {
            ImportCsvFile(Fn, *FXY, false);
        } else {
            QString read;
            OpenChartFile(Fn, *FXY, read);
            if (Filename.isEmpty())
                Filename = read;
        }
        CheckAxis();
        if (FXY->Title().isEmpty())
            FXY->SetTitle(QFileInfo(Fn).fileName());
    } else {
        QString read;
        switch (kind) {
        case TFileKind::Csv:
        case TFileKind::Text:
            ImportCsvFile(Fn, *FSmith, false);
            break;
        case TFileKind::SmithChart: {
            TSmithChartPage page = SmithPage();
            LoadSmithChartFile(Fn, page, false, read);
            break;
        }
        case TFileKind::Mdif:
            read = LoadMdifChart(Fn, *FSmith, NoiseData);
            break;
        case TFileKind::Touchstone:
            read = LoadTouchstoneChart(Fn, *FSmith, NoiseData, false);
            break;
        default:
            throw ETrellinError(("Files of this kind cannot be opened on a Smith chart page: " + Fn).toStdString());
        }
        if (!read.isEmpty())
            Filename = read;
        if (FSmith->Title().isEmpty())
            FSmith->SetTitle(QFileInfo(Fn).fileName());
        NoPorts = static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(Curvecount()))));
    }
    LoadedFromDisk = true;
    setToolTip(Filename);
    // New curves: every view is fitted to them when it is first shown; a
    // Smith chart file brings the limits it was saved with.
    FFitted.fill(FSmith && kind == TFileKind::SmithChart);
    if (FSmith)
        FitViewOnce(Fview);
    Model().DataChanged = false;
    DataChanged = false;
    PaintChart();
    emit EditStateChanged();
}

QString TChartFrame::SaveToFile(const QString &filename)
{
    if (FileKindOf(filename).Kind == TFileKind::Csv) {
        // A spreadsheet copy: the page keeps its own file.
        QString written;
        if (FXY) {
            SaveCsvFile(filename, *FXY, written);
        } else {
            QStringList leftOut;
            SaveCsvFile(filename, *FSmith, written, &leftOut);
            if (!leftOut.isEmpty())
                UserPrompt().Show(TPromptKind::Information,
                                  "Not written to " + QFileInfo(filename).fileName() + ": " + leftOut.join(", ") +
                                      ". The table holds the curves on the frequencies of " +
                                      FSmith->GetCurve(0)->Legend + "; these have other frequencies.");
        }
        return written;
    }
    if (FXY) {
        SaveChartFile(filename, QStringLiteral("Trellin"), *FXY);
        DataChanged = false;
        return filename;
    }
    QString written;
    SaveSmithChartFile(filename, SmithPage(), written);
    if (!written.isEmpty()) {
        ShellServices().FileUsed(written);
        SetTitlex(written);
        LoadedFromDisk = true;
        DataChanged = false;
        FSmith->DataChanged = false;
    }
    return written;
}

TSmithChartPage TChartFrame::SmithPage()
{
    TSmithChartPage page;
    page.chart = FSmith;
    page.view = Fview;
    page.IsLoadPull = IsLoadPull;
    page.SetView = [this](int n) {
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

void TChartFrame::WriteBlock(QStringList &F) const
{
    const TPageWindow window = WindowPlace();
    if (FXY) {
        TTdrPageState tdr;
        if (TDRflag && ScrollBar1) {
            tdr.On = true;
            tdr.Parent = ParentChart ? ParentChart->Caption : TdrParentName;
            tdr.Eeff = TdrEeff;
            tdr.StopPerMille = ScrollBar1->value();
            tdr.Range = ScrollBar2->value();
            tdr.RangeMax = ScrollBar2->maximum();
            tdr.StartPerMille = ScrollBar3->value();
            tdr.Start = Start->Value();
            tdr.Stop = Stop->Value();
        }
        WriteXYPageBlock(F, Caption, window, Filename, *FXY, tdr);
        return;
    }
    TSmithPageState state;
    state.IsLoadPull = IsLoadPull;
    state.View = Fview;
    state.Noise = NoiseData;
    state.GateSplit = GateSplit;
    WriteSmithPageBlock(F, Caption, window, Filename, *FSmith, state);
}

void TChartFrame::ReadBlock(TFileParser &F)
{
    TPageWindow window;
    if (FXY) {
        TTdrPageState tdr;
        ReadXYPageBlock(F, window, Filename, LoadedFromDisk, *FXY, tdr);
        // A TDR page comes back with its sliders and its own menu entries;
        // its curves stay as saved until a slider moves.
        if (tdr.On) {
            TDRflag = true;
            TdrEeff = tdr.Eeff;
            TdrParentName = tdr.Parent;
            SetTdrSliders(*this, tdr.StopPerMille, tdr.Range, tdr.RangeMax, tdr.StartPerMille);
            Start->SetValue(tdr.Start);
            Stop->SetValue(tdr.Stop);
        }
    } else {
        TSmithPageState state;
        state.View = Fview;
        ReadSmithPageBlock(F, window, Filename, LoadedFromDisk, *FSmith, state);
        // The project keeps each view's limits as the user left them.
        FFitted.fill(true);
        IsLoadPull = state.IsLoadPull;
        NoiseData = std::move(state.Noise);
        GateSplit = state.GateSplit;
        if (Gating)
            Gating->SetSplitFraction(GateSplit);
        NoPorts = static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(Curvecount()))));
        if (GraphTabs)
            GraphTabs->SetTabIndex(state.View);
        Setview(state.View);
    }
    // Saved while on a tab, the page goes back there.
    SetWindowPlace(window);
    setToolTip(Filename);
    Model().DataChanged = false;
    DataChanged = false;
    PaintChart();
}

void TChartFrame::SaveToFile(const QString &filename, int res, double Z0, const QString &FreqUnits, int ParamType,
                             int points, int Ports, int DataFormat)
{
    if (!FSmith)
        throw ETrellinError("Only Smith chart pages are saved as Touchstone files");
    SaveTouchstoneChart(filename, *FSmith, res, Z0, FreqUnits, ParamType, points, Ports, DataFormat, &NoiseData);
    ShellServices().FileUsed(filename);
    SetTitlex(filename);
    Filename = filename;
    LoadedFromDisk = true;
    DataChanged = false;
    FSmith->DataChanged = false;
    emit EditStateChanged();
}

void TChartFrame::Initscales()
{
    if (!FSmith)
        return;
    if (const TVectCurve *c = FSmith->GetCurve(0)) {
        FSmith->SetXmin(c->Minfreq());
        FSmith->SetXmax(c->Maxfreq());
    }
}

void TChartFrame::fileloaded(const QString &fn, int Ports, bool UpdateHistory)
{
    LoadedFromDisk = UpdateHistory;
    NoPorts = Ports;
    if (!fn.isEmpty()) {
        SetTitlex(QFileInfo(fn).fileName());
        Filename = fn;
    }
    if (FSmith) {
        Initscales();
        if (!fn.isEmpty())
            FSmith->SetTitle(QFileInfo(fn).fileName());
        FSmith->Autoupdate = true;
        FSmith->Clearmarkerlist();
        FSmith->ShowLegend = true;
        FSmith->DataChanged = false;
    } else {
        if (!fn.isEmpty())
            FXY->SetTitle(QFileInfo(fn).fileName());
        FXY->AutoUpdate = true;
        FXY->Clearmarkerlist();
        TShowoptions o = FXY->ShowOptions();
        o.include(SOlegend);
        FXY->SetShowOptions(o);
    }
    PaintChart();
}
