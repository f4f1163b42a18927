#pragma once
// A chart page: the project document that shows one chart control, a Smith
// chart (with its view tabs) or an XY chart. Other subsystems call the
// page's operations rather than the control's; the page forwards each to the
// control it holds and keeps the file it belongs to and its change state.

#include "chartpages/GateMarks.h"
#include "data/NoiseData.h"
#include "numeric/Fft.h"
#include "charts/ChartAxes.h"
#include "charts/ChartCurve.h"
#include "ui/PageFrame.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QScrollBar;
class QTableView;
class QTableWidget;
class TNumTable;
class TFileParser;
class TFloatSpinEdit;
class Tfft;
struct TSmithChartPage;
class TSmithChart;
class TXYchart;
class TChartControl;
class TArbtext;
class TChartModel;
class TChartPageKind;
class TtabbedHeader;
class TGatingFrame;

// The chart kinds shipped; a kind of the page kinds table may add its own
// code past these, so the type holds any int.
enum TgraphType : int { gtSmith, gtXY };

// Curves cut or copied on any chart page: XY curves or Smith curves, never both.
std::vector<std::unique_ptr<TChartCurve>> &CurveClipboard();

class TChartFrame : public TPageFrame {
    Q_OBJECT
public:
    // CreateEx: a page named Aname holding a new chart of the given kind.
    TChartFrame(QWidget *Aowner, const QString &Aname, TgraphType Charttype);
    ~TChartFrame() override;

    bool IsChart() const override { return true; }
    TgraphType GraphType() const { return FType; }
    // The control held, and what its kind makes the page do.
    TChartControl &Control() const { return *FChart; }
    const TChartPageKind &Kind() const { return FKind; }
    TChartModel &Model() const;
    QWidget *chart() const;
    // The control as its own kind, for what only that kind has (a Smith
    // page's views, circles and table); exactly one of the two is set.
    TSmithChart *Smith() const { return FSmith; }
    TXYchart *XY() const { return FXY; }

    QString Caption;
    QString Filename;
    // The file name a project gave the page, until the user confirms it in
    // Save As: Save does not write a file the project chose unseen.
    QString ProjectNamedFile;
    bool FilenameConfirmed() const { return Filename.isEmpty() || Filename != ProjectNamedFile; }
    // A file the project named is not the page's until the user confirms it.
    bool HasFile() const override { return !Filename.isEmpty() && FilenameConfirmed(); }
    // The page's hint names the file its Save writes.
    void ShowFilename();
    bool LoadedFromDisk = false;
    bool DataChanged = false;
    int NoPorts = 0;
    bool IsLoadPull = false;
    TnoiseDataList NoiseData;
    TtabbedHeader *GraphTabs = nullptr;
    // The table view: the view, and its cells as a model over the curves.
    QTableView *NumGrid = nullptr;
    TNumTable *NumTable = nullptr;
    // The noise parameters of the page's data under the table view, read only.
    QTableWidget *NoiseGrid = nullptr;
    // Runs when the page's data change (after the page has marked itself changed).
    std::function<void(TChartFrame *)> OnDataChanged;

    // Views of a Smith page: 0 "Zsmith", 1 "Ysmith", 2 "Polar", 3 "Log Mag",
    // 4 "Lin Mag", 5 "Tabular", 6 "Phase", 7 " R ", 8 " X ", 9 "Gate".
    int view() const { return Fview; }
    // The views fitted to the curves so far, kept with the page in the
    // project: a view never fitted is fitted when it is first shown.
    std::array<bool, 10> FittedViews() const { return FFitted; }
    void SetFittedViews(const std::array<bool, 10> &fitted) { FFitted = fitted; }
    void Setview(int value);
    // The "Gate" view (made when first shown) and its upper chart's share
    // of the height, which the page keeps.
    TGatingFrame *Gating = nullptr;
    double GateSplit = 0.5;
    // The Gate view's markers as the project kept them, until the view is
    // made; then the view holds them.
    TGateMarks GateMarks;

    QString Titlex() const { return Caption; }
    // Names the page after a file or text: the base name, made unique among
    // the chart pages with "_1", "_2", ...
    void SetTitlex(const QString &value);
    // Names the page exactly so (a rename in the project tree).
    void SetCaption(const QString &name) override;
    QString Titler() const;
    void SetTitler(const QString &value);
    QString XUnits() const;
    void SetXUnits(const QString &value);

    // ---- curve operations; an index or name of no curve changes nothing
    int AddCurve(const QString &Aname, const QString &Aunits);
    int Findcurve(const QString &Aname) const;
    int GetCurve(const QString &Aname);
    void Deletecurve(const QString &Aname);
    void Clearcurve(int aindex);
    void ClearGraph();
    void SetcurveLegend(int Acrv, const QString &Aname);
    void SetcurveUnits(int crv, const QString &Units);
    void ChangeLegend(const QString &oldName, const QString &newName) override;
    void EnableCurve(const QString &s, bool a);
    void AddPoint(int Acurve, double Xval, double re, double im);
    void Addcomment(const QString &s);
    // A text annotation of these lines on the chart, at its top-left corner.
    TArbtext *AddTextBox(const QStringList &lines);
    int Curvecount() const;
    int Selcount() const;
    void RescaleLeft();
    void RescaleX();
    // Fits the Y scale that curve crv is drawn against to the curves on it,
    // unless the user fixed that scale: a curve new on the page is then in view.
    void FitCurveScale(int crv);
    // Whether the Y scale of curve crv shows the curves on it clear of its
    // frame: a curve computed again (a part tuned) that runs out of sight
    // has its scale fitted again.
    bool CurveScaleShowsCurves(int crv) const;
    // Whether curve crv holds no point at all (also in no segment).
    bool CurveEmpty(int crv) const;
    void PaintChart();

    // ---- a page a client fills (a script's Charts.Add)
    // Its scales follow the curves the client gives it: each change makes a
    // fit due, done before the chart is next drawn or read by the client,
    // except on an axis whose limits the client has set itself.
    void FollowClientCurves();
    void ClientCurvesChanged();
    void ClientSetLimit(TChartAxis axis);
    void FitClientCurves();

    // ---- the page's place in the window and the Edit menu
    void SetActive() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool CanCut() const override;
    bool CanPaste() const override;
    void Undo() override;
    void Redo() override;
    void CutSelected() override;
    void CopySelected() override;
    void Paste() override;
    void DeleteSelected() override;
    void SelectAll() override;
    // The chart's picture (SVG and PNG) on the clipboard.
    void CopyToClipboard() override;
    bool CanCopyToClipboard() const override { return true; }
    bool IsModified() const override;
    void SetModified(bool modified) override;

    // Asks "Save Changes to <Caption> ?" when the chart changed; true means
    // the caller must not close the page (Cancel, or Yes with a save that did
    // not happen). Yes runs OnSaveRequest.
    bool CheckChanged() override;
    // Saves the page for the save prompt's Yes; false when nothing was saved.
    std::function<bool(TChartFrame *)> OnSaveRequest;

    // ---- files
    // Reads a file into the page by its extension; the readers' errors pass on.
    void OpenFile(const QString &Fn);
    // Writes the page in the format the name and its kind select: CSV for a
    // ".csv" name and a picture for a ".jpg" one (the page's own file stays
    // in both), else an XY chart file, the program's Smith chart file or,
    // for a Smith page and an ".sNp" name, a Touchstone file with the export
    // options' defaults. A name of another format is refused (ETrellinError,
    // nothing written). Returns the data file written (empty when none was).
    QString SaveToFile(const QString &filename);
    // Writes the page's S-parameter curves as a Touchstone file and records
    // it as the page's file.
    void SaveToFile(const QString &filename, int res, double Z0, const QString &FreqUnits, int ParamType,
                    int points, int Ports, int DataFormat);
    // Sets the X scale to the first curve's frequency range.
    void Initscales();
    // Finishes a page another component has just filled.
    void fileloaded(const QString &fn, int Ports, bool UpdateHistory);
    // Shows an XY chart's right axis when a curve is on the right scale.
    void CheckAxis();
    // The Smith chart with the page's view, for the Smith chart file.
    TSmithChartPage SmithPage();
    // The status-bar readouts of each kind's chart (ChartFrameCircles.cpp).
    void InstallXYReadouts();
    void InstallSmithReadouts();

    // ---- the project file
    // Appends the page's block ("Chart=" ... "EndChart").
    void WriteBlock(QStringList &F) const override;
    // Reads the page's block into this new page; the parser stands on its
    // "Chart=" line. Reader errors pass on.
    void ReadBlock(TFileParser &F) override;


    // ---- design circles and sliders (ChartFrameCircles.cpp)
    // Switching on needs the four S-parameter curves of a two-port ("Function
    // Requires 2-Port Data Set !"); the noise circles need noise rows
    // ("Function requires Noise Data Set !", raised).
    bool StabCircles() const { return FStabCircles; }
    void SetStabCircles(bool value);
    bool GainCircles() const { return FGainCircles; }
    void SetGainCircles(bool value);
    bool NoiseCircles() const { return FNoiseCircles; }
    void SetNoiseCircles(bool value);
    // The frequency slider (a point of the first curve; on a TDR page the
    // stop edge), the distance range in mm, and the gain or noise level (on a
    // TDR page the start edge). Made when first shown.
    QScrollBar *ScrollBar1 = nullptr;
    QScrollBar *ScrollBar2 = nullptr;
    QScrollBar *ScrollBar3 = nullptr;
    QWidget *SliderPanel = nullptr; // the bottom panel with ScrollBar2, Start and Stop
    TFloatSpinEdit *Start = nullptr;
    TFloatSpinEdit *Stop = nullptr;
    void ShowSliders(bool side, bool level, bool bottom);
    // The scroll bars' shared change event.
    void ScrollBar1Change();

    // ---- TDR pages (TDRPage.cpp)
    bool TDRflag = false;
    double TdrEeff = 1; // the effective permittivity the page was made with
    // The distance range in mm: the one the page was made with (2133.33 mm
    // for an 18 GHz band), the range bar's whole millimetres once it moves.
    double TdrRange = 1000;
    QPointer<TChartFrame> ParentChart;
    // The parent's name as a reloaded page knows it until it first looks
    // the page up (it may be read after this one).
    QString TdrParentName;
    std::unique_ptr<Tfft> fft;
    // Recomputes the TDR curves from the parent page's curves with the
    // sliders' band and range; an error hides the sliders and shows itself
    // on the status bar, as does a curve whose data give no profile in that
    // band (it keeps its last values) and the word on profiles held to the
    // open and short bounds.
    void TDRUpdate();
    // A band edge typed into Start or Stop (GHz) moves its bar there (to the
    // bar's step of a thousandth of the band) and recomputes; also on a page
    // read back whose parent is looked up for the first time.
    void TdrEdgeTyped();

    // ---- the table view (ChartFrameGrid.cpp)
    // 0 magnitude/angle, 1 dB/angle, 2 real/imaginary, 3 normalised R/X.
    int Numformat() const { return FNumformat; }
    void SetNumformat(int value);
    // Writes the table back into the chart as one undo step; a cell that is
    // no number raises and leaves the chart as it was. False when the user
    // cancelled a long write-back (the table stays as it is).
    bool CopyGridToChart();
    // The table popup's commands on data row r (1-based, row 0 is the captions).
    void InsertBefore(int r);
    void InsertAfter(int r);
    void DeleteRow(int r);

protected:
    // Keys and clicks on the chart may change its selection or undo state.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fits a rectangular or polar view to the curves the first time it is
    // shown after the page was filled; later the user's own limits stay.
    void FitViewOnce(int view);
    void ChartDataChanged();
    void ShowNumeric();
    void ShowNoiseTable();
    void KeyPressed(QChar c);

    TgraphType FType;
    const TChartPageKind &FKind;
    TChartControl *FChart = nullptr;
    TSmithChart *FSmith = nullptr;
    TXYchart *FXY = nullptr;
    int Fview = 0;
    std::array<bool, 10> FFitted{}; // per view: fitted to the present curves
    bool FFollowsClient = false;
    bool FClientFitDue = false;
    std::array<bool, 3> FClientLimits{}; // per TChartAxis: set by the client
    bool FStabCircles = false;
    bool FGainCircles = false;
    bool FNoiseCircles = false;
    int FNumformat = 0;
    bool FGridShown = false; // the table shows the chart's points (written back on leaving it when edited)
    // The curve readout of either kind: the curve's name and colour.
    void InstallCurveReadout(bool quietWhileTimed, bool clearsPanel5);
    void CircleSlidersChanged();
    void SetupGridMenu();
    // False (after showing why) when the table cannot be left or entered.
    bool LeaveOrEnterTable(int value);
};
