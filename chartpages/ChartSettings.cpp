/*
 * Edits the look of a chart page on a working copy, FLook, and puts it on the chart when the user
 * presses Apply or OK. execute binds the page and runs Activate, which notes the undo count and
 * changed flags, reads the look and fills the controls; ReadControls later builds a new look from
 * FLook and the controls for the page's kind to apply. Moving and deleting curves act on the chart
 * at once. The first change to the chart opens a compound undo step, which done closes and, unless
 * the dialog was accepted, takes back. FLoading keeps Apply off while code fills the controls.
 */
#include "chartpages/ChartSettings.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "charts/PointShape.h"
#include "charts/ScaleRange.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"
#include "ui/FloatEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char *const StyleNames[4] = {"Lines", "Points", "Log Hist", "Lin Hist"};
const char *const ColourNames[3] = {"Border", "Background", "Graph"};
const char *const FontNames[5] = {"Title Font", "X Title Font", "Y Titles Font", "Marker Font", "Annot Font"};

QIcon ShapeIcon(int shape)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // Centred at 7, 7 in the 14 by 14 pixmap; with a size of 4 there is room left around the
    // shape.
    DrawShape(p, Tshape(shape), 7, 7, 4);
    return QIcon(pm);
}

QIcon ColourIcon(TColor c)
{
    QPixmap pm(40, 12);
    pm.fill(ToQColor(c));
    return QIcon(pm);
}

// A scale box as a number in the user's format; the class library's
// conversion message when it is none.
bool ScaleValue(const QLineEdit *edit, double &v, QString &error)
{
    bool ok = false;
    // Reads by the default locale, so under a German one "1,5" gives 1.5. An empty box fails like
    // any other text that is no number, and v is then 0, so callers must go by the result.
    v = QLocale().toDouble(edit->text().trimmed(), &ok);
    if (!ok)
        error = "'" + edit->text() + "' is not a valid floating point value";
    return ok;
}

} // namespace

TChartForm::TChartForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Chart Settings");
    auto *layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    layout->addWidget(Tabs);
    // These three helpers tie a control to Changed. toggled and valueChanged also fire when code
    // sets a value, which is why LoadControls needs FLoading; textEdited fires only when the user
    // types.
    auto check = [this](const char *caption, QWidget *owner) {
        auto *b = new QCheckBox(QString::fromLatin1(caption), owner);
        connect(b, &QCheckBox::toggled, this, &TChartForm::Changed);
        return b;
    };
    auto spin = [this](int lo, int hi, QWidget *owner) {
        auto *s = new QSpinBox(owner);
        s->setRange(lo, hi);
        connect(s, &QSpinBox::valueChanged, this, &TChartForm::Changed);
        return s;
    };
    auto edit = [this](QWidget *owner) {
        auto *e = new QLineEdit(owner);
        connect(e, &QLineEdit::textEdited, this, &TChartForm::Changed);
        return e;
    };

    // ---- Colours
    auto *colours = new QWidget;
    auto *cl = new QGridLayout(colours);
    GridStyle = new QComboBox(colours);
    GridStyle->addItems({"Dotted", "Dashed", "Solid"});
    connect(GridStyle, &QComboBox::activated, this, &TChartForm::Changed);
    TraceWidth = spin(1, 10, colours);
    cl->addWidget(new QLabel("Grid Style", colours), 0, 0);
    cl->addWidget(GridStyle, 0, 1);
    cl->addWidget(new QLabel("Trace width", colours), 1, 0);
    cl->addWidget(TraceWidth, 1, 1);
    // The index i stands for the same colour in ColourNames, ColourButtons and FColours: 0 border,
    // 1 background, 2 graph. The handlers capture it by value because they outlive the loop.
    for (int i = 0; i < 3; ++i) {
        ColourButtons[i] = new QPushButton(colours);
        ColourButtons[i]->setIconSize(QSize(40, 12));
        connect(ColourButtons[i], &QPushButton::clicked, this, [this, i] { PickColour(i); });
        cl->addWidget(new QLabel(QString::fromLatin1(ColourNames[i]), colours), 2 + i, 0);
        cl->addWidget(ColourButtons[i], 2 + i, 1);
    }
    auto *white = new QPushButton("White Scheme", colours);
    auto *def = new QPushButton("Def Scheme", colours);
    connect(white, &QPushButton::clicked, this, &TChartForm::WhiteScheme);
    connect(def, &QPushButton::clicked, this, &TChartForm::DefScheme);
    cl->addWidget(white, 5, 0);
    cl->addWidget(def, 5, 1);
    BWmarkers = check("B/W markers", colours);
    ShowLegend = check("Show Legend", colours);
    ShowTitle = check("Show Title", colours);
    ShowStartStop = check("Show Start/Stop", colours);
    ShowMarkers = check("Show Markers", colours);
    ShowSegNames = check("Show Segment names", colours);
    int row = 0;
    for (QCheckBox *b : {BWmarkers, ShowLegend, ShowTitle, ShowStartStop, ShowMarkers, ShowSegNames})
        cl->addWidget(b, row++, 2);
    // The six check boxes fill rows 0 to 5; the empty row 6 takes the spare height, so the rows
    // above stay together.
    cl->setRowStretch(6, 1);
    Tabs->addTab(colours, "Colours");

    // ---- Curves
    auto *curves = new QWidget;
    auto *vl = new QVBoxLayout(curves);
    Curves = new QTableWidget(0, 9, curves);
    Curves->setHorizontalHeaderLabels({"Legend", "Enable", "Colour", "Style", "Marker", "Scale", "XUnits", "YUnits",
                                       "Info"});
    Curves->setSelectionBehavior(QAbstractItemView::SelectRows);
    Curves->setSelectionMode(QAbstractItemView::SingleSelection);
    Curves->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    const QFontMetrics fm(font());
    Curves->setColumnWidth(colEnable, fm.horizontalAdvance("Enable") + 12);
    Curves->setColumnWidth(colColour, 80);
    Curves->setColumnWidth(colStyle, 80);
    Curves->setColumnWidth(colMarker, fm.horizontalAdvance("Marker") + 40);
    Curves->setColumnWidth(colScale, 60);
    Curves->setColumnWidth(colXUnits, 45);
    Curves->setColumnWidth(colYUnits, 45);
    Curves->setColumnWidth(colInfo, 300);
    // The size of the pixmap ColourIcon paints; a smaller icon size would shrink the swatches.
    Curves->setIconSize(QSize(40, 12));
    connect(Curves, &QTableWidget::cellClicked, this, &TChartForm::CellClicked);
    // itemChanged also fires when code sets a check state or an icon, as LoadTable does, so
    // loading has to be told from the user's edits.
    connect(Curves, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *) {
        if (!FLoading)
            Changed();
    });
    vl->addWidget(Curves, 1);
    auto *cb = new QHBoxLayout;
    // Captures by reference, which holds only because it is called before the constructor returns.
    // The slots handed to it capture nothing but this, so they stay valid afterwards.
    auto button = [&](const char *caption, auto slot) {
        auto *b = new QPushButton(QString::fromLatin1(caption), curves);
        connect(b, &QPushButton::clicked, this, slot);
        cb->addWidget(b);
    };
    button("Trans", [this] { PortRuleClick(TPortRule::Trans); });
    button("Isol", [this] { PortRuleClick(TPortRule::Isol); });
    button("Reflect", [this] { PortRuleClick(TPortRule::Reflect); });
    button("All on", [this] { AllEnabled(true); });
    button("All off", [this] { AllEnabled(false); });
    button("Move Up", [this] { MoveClick(-1); });
    button("Move Down", [this] { MoveClick(1); });
    button("Delete", [this] { DeleteClick(); });
    vl->addLayout(cb);
    Tabs->addTab(curves, "Curves");

    // ---- Scales
    auto *scales = new QWidget;
    auto *sl = new QVBoxLayout(scales);
    auto *grid = new QGroupBox("Grid Chart Scales", scales);
    auto *gl = new QGridLayout(grid);
    gl->addWidget(new QLabel("Max", grid), 0, 1);
    gl->addWidget(new QLabel("Min", grid), 0, 2);
    const char *rows[3] = {"Left", "Right", "X"};
    // The order of the six boxes is shared with LoadControls and ReadControls: left max, left min,
    // right max, right min, X min, X max. Changing it in one place swaps limits in the others.
    for (int i = 0; i < 6; ++i) {
        Scale[i] = new TFloatEdit(grid);
        Scale[i]->SetDigits(3);
        Scale[i]->ErrorMessage = QStringLiteral("A scale limit must be a number");
        connect(Scale[i], &QLineEdit::textEdited, this, &TChartForm::Changed);
    }
    for (int r = 0; r < 3; ++r)
        gl->addWidget(new QLabel(QString::fromLatin1(rows[r]), grid), r + 1, 0);
    // Left and right rows hold max then min; the X row min then max.
    gl->addWidget(Scale[0], 1, 1);
    gl->addWidget(Scale[1], 1, 2);
    gl->addWidget(Scale[2], 2, 1);
    gl->addWidget(Scale[3], 2, 2);
    // Column 1 is headed Max, so the X row takes Scale[5] there and Scale[4] under Min.
    gl->addWidget(Scale[5], 3, 1);
    gl->addWidget(Scale[4], 3, 2);
    LeftVisible = check("visible", grid);
    RightVisible = check("visible", grid);
    gl->addWidget(LeftVisible, 1, 3);
    gl->addWidget(RightVisible, 2, 3);
    LogY = check("Log Y Scale", grid);
    LogX = check("Log X Scale", grid);
    // A second connection beside the one to Changed: flipping the box must also switch the right
    // scale's boxes on or off.
    connect(LogY, &QCheckBox::toggled, this, &TChartForm::UpdateLogControls);
    gl->addWidget(LogY, 4, 1);
    gl->addWidget(LogX, 4, 2);
    sl->addWidget(grid);
    auto *intervals = new QGroupBox("Grid Intervals", scales);
    auto *il = new QFormLayout(intervals);
    Horiz = spin(0, 50, intervals);
    Vert = spin(0, 50, intervals);
    il->addRow("Horiz", Horiz);
    il->addRow("Vert", Vert);
    sl->addWidget(intervals);
    auto *polar = new QGroupBox(" Polar Scale", scales);
    // Activate finds the box by this name and uses the result without a null test, so both places
    // must change together.
    polar->setObjectName("PolarBox");
    auto *pl = new QHBoxLayout(polar);
    PolarScale = spin(1, 1000, polar);
    pl->addWidget(PolarScale);
    sl->addWidget(polar);
    sl->addStretch(1);
    Tabs->addTab(scales, "Scales");

    // ---- Titles
    auto *titles = new QWidget;
    auto *tl = new QGridLayout(titles);
    const char *titleNames[4] = {"Title", "Left Axis", "Right Axis", "X Axis"};
    for (int i = 0; i < 4; ++i) {
        Titles[i] = edit(titles);
        tl->addWidget(new QLabel(QString::fromLatin1(titleNames[i]), titles), i, 0);
        tl->addWidget(Titles[i], i, 1);
        // The chart title has no units, so Units runs one behind Titles: the left axis is
        // Titles[1] and Units[0].
        if (i > 0) {
            Units[i - 1] = edit(titles);
            Units[i - 1]->setMaximumWidth(80);
            tl->addWidget(new QLabel("Units", titles), i, 2);
            tl->addWidget(Units[i - 1], i, 3);
        }
    }
    tl->setRowStretch(4, 1);
    Tabs->addTab(titles, "Titles");

    // ---- Fonts
    auto *fonts = new QWidget;
    auto *fl = new QVBoxLayout(fonts);
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(FontNames[i]), fonts);
        connect(b, &QPushButton::clicked, this, [this, i] { PickFont(i); });
        fl->addWidget(b);
    }
    fl->addStretch(1);
    Tabs->addTab(fonts, "Fonts");

    // ---- Misc
    auto *misc = new QWidget;
    auto *ml = new QFormLayout(misc);
    MarkerResolution = spin(0, 10, misc);
    // Emits valueChanged while the dialog is still being built; the test of ApplyButton in Changed
    // is there for such calls.
    MarkerResolution->setValue(3);
    ml->addRow("Marker Resolution", MarkerResolution);
    Normalised = check("Normalised Markers", misc);
    ml->addRow(Normalised);
    auto *exportBox = new QGroupBox(" Export chart settings", misc);
    auto *el = new QVBoxLayout(exportBox);
    auto *exportButton = new QPushButton("Export", exportBox);
    connect(exportButton, &QPushButton::clicked, this, &TChartForm::ExportClick);
    // Made without the check helper, since these two boxes steer only the export: ticking them
    // changes nothing on the chart and must not enable Apply.
    IncludeScales = new QCheckBox("Include scale settings ", exportBox);
    IncludeScales->setChecked(true);
    IncludeAnnotations = new QCheckBox("Include annotations", exportBox);
    el->addWidget(exportButton);
    el->addWidget(IncludeScales);
    el->addWidget(IncludeAnnotations);
    ml->addRow(exportBox);
    Tabs->addTab(misc, "Misc");

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                             QDialogButtonBox::Help,
                                         this);
    ApplyButton = buttons->button(QDialogButtonBox::Apply);
    connect(ApplyButton, &QPushButton::clicked, this, &TChartForm::ApplyClick);
    // An enabled Apply button means edits are pending. OK applies those first and stays open when
    // a value is refused; with nothing pending it closes at once.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        if (!ApplyButton->isEnabled() || ApplyClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TChartForm::ShowHelp);
    layout->addWidget(buttons);
    resize(760, 420);
}

// Runs the dialog for Achart, or for the active page when that is null, and returns Rejected
// without showing it if there is no chart page. An index outside the tabs goes to the nearest one,
// so 9 opens the last of the six.
int TChartForm::execute(TChartFrame *Achart, int Aindex, int Acurve)
{
    Chartframe = Achart;
    Activecurve = Acurve;
    Tabs->setCurrentIndex(std::clamp(Aindex, 0, Tabs->count() - 1));
    Activate();
    if (!Chartframe)
        return QDialog::Rejected;
    const int result = ExecModal(*this);
    // Cleared only after the modal run, because done still needs the page to close or take back
    // the undo step. The next call then starts without a leftover page.
    Chartframe = nullptr;
    return result;
}

void TChartForm::Activate()
{
    // Switched off before the early return too, so Apply stays off when no page is found.
    ApplyButton->setEnabled(false);
    // Null also when the active page is not a chart page, since qobject_cast checks the type.
    if (!Chartframe)
        Chartframe = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    if (!Chartframe)
        return;
    TChartModel &chart = Chartframe->Model();
    // What done needs to take the dialog back: the undo count and both changed flags as they were
    // before any edit. They must be noted before anything here can touch the chart.
    FStepOpen = false;
    FUndoCount = chart.UndoBuffer()->Count();
    FChartChanged = chart.DataChanged;
    FPageChanged = Chartframe->DataChanged;
    setWindowTitle("Chart Settings - " + Chartframe->Caption);
    // The log scales are the XY chart's own, the polar scale the Smith chart's.
    LogY->setVisible(Chartframe->XY() != nullptr);
    LogX->setVisible(Chartframe->XY() != nullptr);
    findChild<QWidget *>("PolarBox")->setVisible(Chartframe->Smith() != nullptr);
    FLook = Chartframe->Kind().ReadLook(*Chartframe);
    LoadControls();
    // Activecurve may lie outside the table: with three curves, -1 selects row 0 and 7 selects row
    // 2. The test for an empty table is needed because clamp requires an upper bound not below the
    // lower one.
    if (!FLook.Curves.empty())
        Curves->setCurrentCell(std::clamp(Activecurve, 0, int(FLook.Curves.size()) - 1), colLegend);
    ApplyButton->setEnabled(false);
}

// Fills the controls from FLook; ReadControls is its counterpart, and a field added to one needs
// its line in the other.
void TChartForm::LoadControls()
{
    FLoading = true;
    const TChartLook &l = FLook;
    FColours[0] = l.BorderColor;
    FColours[1] = l.BackgroundColor;
    FColours[2] = l.GraphColor;
    for (int i = 0; i < 3; ++i)
        ShowColour(i);
    BWmarkers->setChecked(l.BWmarkers);
    TraceWidth->setValue(l.LineWidth);
    // A stored value outside the list shows as the nearest entry, and the next Apply writes that
    // entry: 5 shows as Solid and becomes 2.
    GridStyle->setCurrentIndex(std::clamp(l.GridType, 0, 2));
    ShowLegend->setChecked(l.ShowLegend);
    ShowTitle->setChecked(l.ShowTitle);
    ShowStartStop->setChecked(l.ShowStartStop);
    ShowMarkers->setChecked(l.ShowMarkers);
    ShowSegNames->setChecked(l.ShowSegNames);
    const QString titles[4] = {l.Title, l.LeftTitle, l.RightTitle, l.XTitle};
    const QString units[3] = {l.LeftUnits, l.RightUnits, l.XUnits};
    for (int i = 0; i < 4; ++i)
        Titles[i]->setText(titles[i]);
    for (int i = 0; i < 3; ++i)
        Units[i]->setText(units[i]);
    FFonts[0] = l.TitleFont;
    FFonts[1] = l.XTitleFont;
    FFonts[2] = l.YTitleFont;
    FFonts[3] = l.MarkerFont;
    FFonts[4] = l.AnnotFont;
    const double scales[6] = {l.LYmax, l.LYmin, l.RYmax, l.RYmin, l.Xmin, l.Xmax};
    for (int i = 0; i < 6; ++i)
        Scale[i]->SetValue(scales[i]);
    // Horiz goes with Yinterval and Vert with Xinterval; ReadControls pairs them the same way.
    Horiz->setValue(l.Yinterval);
    Vert->setValue(l.Xinterval);
    MarkerResolution->setValue(l.MarkerDigits);
    LeftVisible->setChecked(l.ShowLeftAxis);
    RightVisible->setChecked(l.ShowRightAxis);
    Normalised->setChecked(l.NormalisedMarkers);
    // The spin box takes whole numbers from 1 to 1000, so 2.5 shows as 3 and 0.2 as 1.
    // ReadControls takes the value from the box, so an Apply stores the rounded number even if the
    // user left it alone.
    PolarScale->setValue(int(std::lround(std::clamp(l.PolarScale, 1.0, 1000.0))));
    LogY->setChecked(l.LogY);
    LogX->setChecked(l.LogX);
    // setChecked emits toggled only when the box flips. The direct call covers a box that keeps
    // its state, for instance when the dialog moves between an XY page and another kind.
    UpdateLogControls();
    LoadTable();
    FLoading = false;
}

void TChartForm::LoadTable()
{
    // Keeps the caller's value: LoadControls calls this with FLoading already set, the curve
    // buttons without it. Putting back a plain false would end the outer load early.
    const bool loading = FLoading;
    FLoading = true;
    const bool xy = Chartframe && Chartframe->XY();
    const auto &rows = FLook.Curves;
    // Rows that stay are filled anew below; the table owns its items and cell widgets and deletes
    // the ones that are replaced.
    Curves->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TcurveInfo &c = rows[std::size_t(r)];
        auto text = [&](int col, const QString &s, bool editable) {
            auto *item = new QTableWidgetItem(s);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Curves->setItem(r, col, item);
        };
        text(colLegend, c.Legend, true);
        text(colEnable, QString(), false);
        Curves->item(r, colEnable)->setCheckState(c.enabled ? Qt::Checked : Qt::Unchecked);
        text(colColour, QString(), false);
        Curves->item(r, colColour)->setIcon(ColourIcon(c.Color));
        auto *style = new QComboBox;
        // An XY chart offers all four styles, another kind only Lines and Points.
        for (int k = 0; k < (xy ? 4 : 2); ++k)
            style->addItem(QString::fromLatin1(StyleNames[k]));
        // Clamps only what is shown. A style of 3 on a chart with two styles shows as Points,
        // while FLook keeps 3 until the user picks an entry.
        style->setCurrentIndex(std::clamp(c.Linestyle, 0, style->count() - 1));
        // The combo boxes write straight into FLook by row number, which is why ReadTable leaves
        // them out. A row number holds until rows move or go; MoveClick and DeleteClick then call
        // LoadTable, which makes new boxes with new numbers.
        connect(style, &QComboBox::activated, this, [this, r](int k) {
            FLook.Curves[std::size_t(r)].Linestyle = k;
            Changed();
        });
        Curves->setCellWidget(r, colStyle, style);
        auto *marker = new QComboBox;
        for (int k = 0; k <= int(Pline); ++k)
            marker->addItem(ShapeIcon(k), QString());
        marker->setCurrentIndex(std::clamp(c.MarkerStyle, 0, int(Pline)));
        connect(marker, &QComboBox::activated, this, [this, r](int k) {
            FLook.Curves[std::size_t(r)].MarkerStyle = k;
            Changed();
        });
        Curves->setCellWidget(r, colMarker, marker);
        auto *scale = new QComboBox;
        scale->addItems({"Left", "Right"});
        // Only 1 means the right scale; any other value shows as Left.
        scale->setCurrentIndex(c.scale == 1 ? 1 : 0);
        connect(scale, &QComboBox::activated, this, [this, r](int k) {
            FLook.Curves[std::size_t(r)].scale = k;
            Changed();
        });
        Curves->setCellWidget(r, colScale, scale);
        text(colXUnits, c.Units, true);
        text(colYUnits, c.Yunits, xy);
        text(colInfo, c.info, true);
    }
    FLoading = loading;
}

// Copies back just what lives in the table's cells: legend, enabled, units and info. Colour,
// style, marker and scale are already in FLook through their own handlers. Code that reorders
// FLook.Curves or calls LoadTable must run this first, or text the user has typed is lost.
void TChartForm::ReadTable(std::vector<TcurveInfo> &rows) const
{
    for (int r = 0; r < int(rows.size()) && r < Curves->rowCount(); ++r) {
        TcurveInfo &c = rows[std::size_t(r)];
        c.Legend = Curves->item(r, colLegend)->text();
        c.enabled = Curves->item(r, colEnable)->checkState() == Qt::Checked;
        c.Units = Curves->item(r, colXUnits)->text();
        c.Yunits = Curves->item(r, colYUnits)->text();
        c.info = Curves->item(r, colInfo)->text();
    }
}

// Builds the look to apply without touching FLook. On false, error holds the message and look is
// only partly filled, so the caller must drop it.
bool TChartForm::ReadControls(TChartLook &look, QString &error) const
{
    // Starts from the working copy, so fields without a control, such as each row's Curve, come
    // through unchanged.
    look = FLook;
    double scales[6];
    // All six boxes must hold a number, even a disabled one or those of a page without an XY
    // chart; only the order test below passes over these.
    for (int i = 0; i < 6; ++i)
        if (!ScaleValue(Scale[i], scales[i], error))
            return false;
    look.LYmax = scales[0];
    look.LYmin = scales[1];
    look.RYmax = scales[2];
    look.RYmin = scales[3];
    look.Xmin = scales[4];
    look.Xmax = scales[5];
    // A grid scale whose ends are the wrong way round draws nothing: refused
    // here, the same rule automation keeps. A field the page does not use
    // (the right scale under a log Y) is not checked.
    const struct {
        // max and min are positions in Scale, not limits. The X row is 5, 4 because its minimum
        // comes first there, so its check gets scales[4] as lower and scales[5] as upper end.
        const char *name;
        int max, min;
    } ranges[] = {{"Left", 0, 1}, {"Right", 2, 3}, {"X", 5, 4}};
    for (const auto &r : ranges) {
        if (!Chartframe || !Chartframe->XY() || !Scale[r.max]->isEnabled())
            continue;
        error = ScaleRangeError(QString::fromLatin1(r.name), scales[r.min], scales[r.max]);
        if (!error.isEmpty()) {
            Scale[r.max]->setFocus();
            return false;
        }
    }
    look.BorderColor = FColours[0];
    look.BackgroundColor = FColours[1];
    look.GraphColor = FColours[2];
    look.BWmarkers = BWmarkers->isChecked();
    look.LineWidth = TraceWidth->value();
    look.GridType = GridStyle->currentIndex();
    look.ShowLegend = ShowLegend->isChecked();
    look.ShowTitle = ShowTitle->isChecked();
    look.ShowStartStop = ShowStartStop->isChecked();
    look.ShowMarkers = ShowMarkers->isChecked();
    look.ShowSegNames = ShowSegNames->isChecked();
    look.Title = Titles[0]->text();
    look.LeftTitle = Titles[1]->text();
    look.RightTitle = Titles[2]->text();
    look.XTitle = Titles[3]->text();
    look.LeftUnits = Units[0]->text();
    look.RightUnits = Units[1]->text();
    look.XUnits = Units[2]->text();
    look.TitleFont = FFonts[0];
    look.XTitleFont = FFonts[1];
    look.YTitleFont = FFonts[2];
    look.MarkerFont = FFonts[3];
    look.AnnotFont = FFonts[4];
    look.Yinterval = Horiz->value();
    look.Xinterval = Vert->value();
    look.MarkerDigits = MarkerResolution->value();
    look.ShowLeftAxis = LeftVisible->isChecked();
    look.ShowRightAxis = RightVisible->isChecked();
    look.NormalisedMarkers = Normalised->isChecked();
    look.PolarScale = PolarScale->value();
    look.LogY = LogY->isChecked();
    look.LogX = LogX->isChecked();
    // Works on the copy in look, so cell texts reach FLook only after a successful apply.
    ReadTable(look.Curves);
    return true;
}

void TChartForm::Changed()
{
    // The controls report their first values while the dialog is being built.
    if (!FLoading && ApplyButton)
        ApplyButton->setEnabled(true);
}

void TChartForm::UpdateLogControls()
{
    // A logarithmic Y axis has no right scale of its own.
    const bool log = LogY->isChecked() && Chartframe && Chartframe->XY();
    // ReadControls goes by this enabled state when it decides whether to check the right scale's
    // order.
    Scale[2]->setEnabled(!log);
    Scale[3]->setEnabled(!log);
}

// Opens the compound undo step before the dialog's first change to the chart; later calls do
// nothing. So several applies, moves and deletes share one step, and the single EndCompound in
// done matches it.
void TChartForm::BeginChange()
{
    if (FStepOpen || !Chartframe)
        return;
    Chartframe->Model().BeginCompound();
    FStepOpen = true;
}

// Puts the controls' state on the chart; false when there is no page or a value was refused, which
// keeps OK from closing the dialog.
bool TChartForm::ApplyClick()
{
    ApplyButton->setEnabled(false);
    if (!Chartframe)
        return false;
    TChartLook look;
    QString error;
    // Read before BeginChange, so refused input neither opens an undo step nor touches the chart.
    // Apply comes back on because the edits are still pending.
    if (!ReadControls(look, error)) {
        ApplyButton->setEnabled(true);
        UserPrompt().Show(TPromptKind::Error, error);
        return false;
    }
    BeginChange();
    Chartframe->Kind().ApplyLook(*Chartframe, look);
    // Takes the look back from the chart, so the next apply builds on what the kind really set and
    // not on what was asked for.
    FLook = Chartframe->Kind().ReadLook(*Chartframe);
    // A curve moved to another scale may have shown its axis.
    FLoading = true;
    LeftVisible->setChecked(FLook.ShowLeftAxis);
    RightVisible->setChecked(FLook.ShowRightAxis);
    FLoading = false;
    Chartframe->DataChanged = true;
    emit Chartframe->EditStateChanged();
    return true;
}

void TChartForm::PortRuleClick(TPortRule rule)
{
    ReadTable(FLook.Curves);
    // A result of 1 enables the curve and 0 disables it; a negative one leaves it as it is. Only
    // FLook changes here, the chart follows on Apply.
    for (TcurveInfo &c : FLook.Curves)
        if (const int s = PortRuleState(c.Legend, rule); s >= 0)
            c.enabled = s == 1;
    LoadTable();
    Changed();
}

void TChartForm::AllEnabled(bool on)
{
    ReadTable(FLook.Curves);
    for (TcurveInfo &c : FLook.Curves)
        c.enabled = on;
    LoadTable();
    Changed();
}

// Moves the selected curve by delta rows, on the chart at once and without waiting for Apply;
// Cancel still takes it back through the undo step.
void TChartForm::MoveClick(int delta)
{
    // Only the XY chart keeps its curves in an order the user sees.
    if (!Chartframe || !Chartframe->XY())
        return;
    const int r = Curves->currentRow();
    const int to = r + delta;
    auto &rows = FLook.Curves;
    // Both ends need a test: with no row selected r is -1, and moving down would give a valid
    // target of 0.
    if (r < 0 || to < 0 || to >= int(rows.size()))
        return;
    // Must come before the swap, while table rows and FLook rows still match.
    ReadTable(rows);
    BeginChange();
    TXYchart &chart = *Chartframe->XY();
    // Recorded inside the step just opened and before the order changes, so that undo has the
    // former state to return to.
    if (chart.CanRecordUndo())
        chart.UndoBuffer()->Record<TChartLookUndo>(chart);
    std::swap(rows[std::size_t(r)], rows[std::size_t(to)]);
    SetCurveOrder(chart, rows);
    chart.SetDataChanged();
    chart.Repaint();
    LoadTable();
    Curves->setCurrentCell(to, colLegend);
}

void TChartForm::DeleteClick()
{
    const int r = Curves->currentRow();
    auto &rows = FLook.Curves;
    if (!Chartframe || r < 0 || r >= int(rows.size()))
        return;
    ReadTable(rows);
    TChartModel &chart = Chartframe->Model();
    // The row's own curve, whatever its legend cell has been edited to.
    const int k = chart.IndexOfCurve(rows[std::size_t(r)].Curve);
    BeginChange();
    if (k >= 0)
        chart.DeleteCurve(k);
    rows.erase(rows.begin() + r);
    // Rebuilding the table could move the view, so the scroll position is kept by hand.
    const int scroll = Curves->verticalScrollBar() ? Curves->verticalScrollBar()->value() : 0;
    LoadTable();
    if (Curves->verticalScrollBar())
        Curves->verticalScrollBar()->setValue(scroll);
    // Row r now holds the curve that followed the deleted one. After deleting the last of three, r
    // is 2 and the selection goes to row 1.
    if (!rows.empty())
        Curves->setCurrentCell(std::min(r, int(rows.size()) - 1), colLegend);
    chart.Repaint();
}

void TChartForm::ShowColour(int which) { ColourButtons[which]->setIcon(ColourIcon(FColours[which])); }

void TChartForm::PickColour(int which)
{
    QColorDialog dialog(ToQColor(FColours[which]), this);
    if (ExecModal(dialog) == QDialog::Accepted) {
        FColours[which] = ToTColor(dialog.currentColor());
        ShowColour(which);
        Changed();
    }
}

// Stores the colour in FLook directly, since ReadTable does not read the icon cell back.
void TChartForm::SetCurveColour(int row, TColor colour)
{
    if (row < 0 || row >= int(FLook.Curves.size()))
        return;
    FLook.Curves[std::size_t(row)].Color = colour;
    Curves->item(row, colColour)->setIcon(ColourIcon(colour));
    Changed();
}

void TChartForm::SetFont(int which, const TChartFont &font)
{
    FFonts[which] = font;
    Changed();
}

void TChartForm::PickFont(int which)
{
    QFontDialog dialog(FFonts[which].Font, this);
    if (ExecModal(dialog) == QDialog::Accepted) {
        // Starts from the present font and replaces only its Font member, so the dialog leaves the
        // rest of TChartFont alone.
        TChartFont f = FFonts[which];
        f.Font = dialog.selectedFont();
        SetFont(which, f);
    }
}

void TChartForm::CellClicked(int row, int col)
{
    if (FLoading || row < 0 || row >= int(FLook.Curves.size()))
        return;
    // Only the colour column opens a dialog; the other cells are edited in place or through their
    // combo boxes.
    if (col == colColour) {
        QColorDialog dialog(ToQColor(FLook.Curves[std::size_t(row)].Color), this);
        if (ExecModal(dialog) == QDialog::Accepted)
            SetCurveColour(row, ToTColor(dialog.currentColor()));
    }
}

// Changes the dialog's colours only; like DefScheme, it reaches the chart on Apply.
void TChartForm::WhiteScheme()
{
    FColours[0] = clWhite;
    FColours[1] = clWhite;
    FColours[2] = clBlack;
    for (int i = 0; i < 3; ++i)
        ShowColour(i);
    Changed();
}

void TChartForm::DefScheme()
{
    const TChartDefaults &d = ChartDefaults();
    FColours[0] = d.BorderColour;
    FColours[1] = d.BackgroundColour;
    FColours[2] = d.GraphColour;
    for (int i = 0; i < 3; ++i)
        ShowColour(i);
    Changed();
}

void TChartForm::ExportClick()
{
    if (!Chartframe)
        return;
    const QString name =
        UserPrompt().AskSaveFileName("Chart Style", "Chart style files (*.cst)|*.cst|", Chartframe->Caption + ".cst");
    // An empty name means the user cancelled.
    if (name.isEmpty())
        return;
    try {
        // Gets the page itself, not the controls, so edits not yet applied are missing from the
        // style file. Errors are caught here because an exception must not leave a Qt slot.
        SaveChartStyle(*Chartframe, name, IncludeScales->isChecked(), IncludeAnnotations->isChecked());
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
    }
}

// Both accept and reject end here. Without an open step the chart was never changed, and edits
// left in the controls simply go with the dialog.
void TChartForm::done(int r)
{
    if (Chartframe && FStepOpen) {
        TChartModel &chart = Chartframe->Model();
        // The step has to be closed before undo can take it back as a whole.
        chart.EndCompound();
        FStepOpen = false;
        if (r != QDialog::Accepted) {
            // Cancel: the chart goes back to how the dialog found it, and
            // nothing of the dialog is left to redo.
            TUndoBuffer &buffer = *chart.UndoBuffer();
            // No higher count means the step recorded nothing, and an undo would take back work
            // done before the dialog. With FUndoCount 4 and a count of 5, undo runs once and
            // Delete then brings the count to 4.
            if (buffer.Count() > FUndoCount) {
                chart.undo();
                while (buffer.Count() > FUndoCount)
                    buffer.Delete();
            }
            // Set after the undo, so that a flag raised by undoing does not survive.
            chart.DataChanged = FChartChanged;
            Chartframe->DataChanged = FPageChanged;
            chart.Repaint();
            emit Chartframe->EditStateChanged();
        }
    }
    QDialog::done(r);
}

void TChartForm::ShowHelp()
{
    // Fonts and Misc are told on the Titles page.
    static const char *const topics[6] = {"html\\ChartColors.htm", "html\\curveprop.htm", "html\\ChartScales.htm",
                                          "html\\Titles.htm", "html\\Titles.htm", "html\\Titles.htm"};
    // Topics follow the order of the tabs, so a new tab needs its entry here and a higher limit.
    // The index is -1 when no tab is current.
    if (Tabs->currentIndex() >= 0 && Tabs->currentIndex() < 6)
        ShowHelpTopic(QString::fromLatin1(topics[Tabs->currentIndex()]));
}

void TChartForm::keyReleaseEvent(QKeyEvent *e)
{
    // F1 ends here; other keys keep the dialog's usual handling.
    if (e->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
