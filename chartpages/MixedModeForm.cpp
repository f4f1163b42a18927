/*
 * Converts a multi-port network to mixed-mode S-parameters and plots the chosen terms on a new
 * chart page. Opening the dialog asks the chart-page host for the networks, and choosing one fills
 * the port table and the term list with defaults the user can change. Start reads both back and
 * hands them to DrawMixedMode, which converts, makes the page and adds one curve per term. The
 * source list and the combo box share their order, so FSource, an index into that list, is reset
 * whenever the list is fetched again. The dialog stays open after Start, so several pages can be
 * drawn in one session.
 */
#include "chartpages/MixedModeForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "ui/TabbedHeader.h"
#include "data/FilingOptions.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// More curves than this and the legend would cover the chart.
constexpr int LegendLimit = 20;

// Keeps the text next to the parsed term, because the text becomes the curve's name and the term
// picks the value from the matrix.
struct TDrawTerm {
    QString name;
    TMixedTerm term;
};

// A name that does not parse is dropped without a message, so the result can be shorter than the
// input. Later loops count over this result and not over the names passed in.
std::vector<TDrawTerm> ParseTerms(const QStringList &names)
{
    std::vector<TDrawTerm> out;
    for (const QString &n : names) {
        TDrawTerm t{n, {}};
        if (ParseMixedTerm(n.toStdString(), t.term))
            out.push_back(t);
    }
    return out;
}

} // namespace


// The matrices are computed before the page is made, so an exception from the conversion leaves no
// empty page behind. Later failures are thrown too, and StartButtonClick turns them into a
// message.
TChartFrame *DrawMixedMode(const TMixedModeSource &source, const std::vector<TDiffPort> &map, double refImp,
                           const QStringList &terms, int chartType, const QString &units)
{
    const std::vector<TCmatrix> smm = MixedModeMatrices(source, map, refImp);
    const std::vector<TDrawTerm> drawn = ParseTerms(terms);
    const int dports = int(map.size());
    // Divides the source's frequencies to give X values in the chosen unit: with a divisor of 1e9,
    // a frequency of 2.5e9 is drawn at 2.5.
    const double divisor = FreqMultiplier(units.toStdString());
    const QString name = QString::fromStdString(source.name);
    // The first and last entries serve as the X limits, so the frequencies are expected in
    // ascending order. An empty list gives 0 .. 0.
    const double fmin = source.frequencies.empty() ? 0 : source.frequencies.front();
    const double fmax = source.frequencies.empty() ? 0 : source.frequencies.back();
    // Types 0 and 1 go to an XY page, 2 and 3 to a Smith page. The check below also makes sure
    // that the page really holds the chart of that kind, as both branches dereference it.
    const bool xy = chartType < 2;
    TChartFrame *page = AddChart("Mixed Mode_" + name, xy ? gtXY : gtSmith);
    if (!page || (xy ? !page->XY() : !page->Smith()))
        throw ETrellinError("The chart page could not be made");
    ShellServices().EnableButtons(true);
    TChartModel &model = page->Model();
    // Loading is left and the chart drawn however the drawing ends.
    struct TLoading {
        TChartFrame &page;
        ~TLoading()
        {
            // Runs on return and on an exception alike. Loading is cleared first, so the painting
            // happens with the flag already down.
            page.Model().Loading = false;
            page.PaintChart();
        }
    } loading{*page};
    model.Loading = true;
    if (xy) {
        TXYchart &chart = *page->XY();
        chart.SetXmin(fmin / divisor);
        chart.SetXmax(fmax / divisor);
        chart.XTitle = QStringLiteral("Freq ");
        chart.XUnits = units;
        const bool angle = chartType == 1;
        chart.LeftTitle = angle ? QStringLiteral("Angle") : QStringLiteral("|S|");
        chart.LeftUnits = angle ? QStringLiteral("deg") : QStringLiteral("dB");
        chart.SetTitle(name + (angle ? "Mixed Mode Angle" : "-Mixed Mode Magnitude"));
        chart.AutoUpdate = false;
        // Holds the chart's own number for each drawn term. Points are added by this number and
        // not by the position in the term list.
        std::vector<int> index;
        for (const TDrawTerm &t : drawn)
            index.push_back(chart.Addcurve(t.name, LeftScale));
        // Exactly 20 curves keep the legend, 21 lose it. Only the legend option is taken out, and
        // the others stay as they were.
        if (int(drawn.size()) > LegendLimit) {
            TShowoptions o = chart.ShowOptions();
            o.exclude(SOlegend);
            chart.SetShowOptions(o);
        }
        // The outer loop runs over the frequencies, so each curve receives its points in the order
        // of the source. The matrix at k belongs to the frequency at k.
        for (std::size_t k = 0; k < smm.size(); ++k)
            for (std::size_t c = 0; c < drawn.size(); ++c) {
                // After the conversion the real part holds the magnitude in dB and the imaginary
                // part the angle in degrees, so one call serves both XY chart types.
                const Tcomplex db = RItoDB(MixedTermValue(smm[k], dports, drawn[c].term));
                chart.Addpoint(index[c], source.frequencies[k] / divisor, angle ? db.i : db.r);
            }
        ShowCommandPage(*page, {}, TPresetRange::Fills);
    } else {
        TSmithChart &chart = *page->Smith();
        // "Polar" is the polar view, "Smith" the impedance chart.
        const int view = chartType == 2 ? 2 : 0;
        if (page->GraphTabs)
            page->GraphTabs->SetTabIndex(view); // the tabs follow, and the view with them
        else
            page->Setview(view);
        // The chart takes the same reference impedance that the conversion used, so both rest on
        // one Z0.
        chart.Impedance = refImp;
        chart.SetXmin(fmin / divisor);
        chart.SetXmax(fmax / divisor);
        chart.SetTitle(name + "-Mixed Mode");
        chart.SetXTitle(QStringLiteral("Freq "));
        chart.XUnits = units;
        chart.AutoUpdate = false;
        std::vector<int> index;
        {
            // The enclosing braces end the naming batch once the curves exist and before any point
            // is added.
            TCurveNamingBatch batch(chart);
            for (const TDrawTerm &t : drawn)
                index.push_back(chart.Addcurve(t.name, chart.XUnits));
        }
        // This can only switch the legend off. A chart whose legend was already hidden keeps it
        // hidden, even with few curves.
        chart.ShowLegend = int(drawn.size()) <= LegendLimit && chart.ShowLegend;
        // Polar and Smith pages take the complex value itself, without the change to dB and angle
        // made for XY pages.
        for (std::size_t k = 0; k < smm.size(); ++k)
            for (std::size_t c = 0; c < drawn.size(); ++c)
                chart.Addpoint(index[c], source.frequencies[k] / divisor, MixedTermValue(smm[k], dports, drawn[c].term));
        chart.AutoUpdate = true;
    }
    // Building the page goes through the same calls as an edit would. Both flags are cleared at
    // the end so that a freshly drawn page does not count as changed.
    model.DataChanged = false;
    page->DataChanged = false;
    return page;
}

// Builds the controls and their connections but lists no sources. Execute does that, so the dialog
// is empty until it is run.
TMixedModeForm::TMixedModeForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Mixed mode S-parameters");
    setObjectName("MixedModeForm");
    auto *grid = new QGridLayout(this);
    auto *top = new QFormLayout;
    Sources = new QComboBox(this);
    Sources->setMinimumWidth(220);
    top->addRow("Source", Sources);
    FilePoints = new QLineEdit(this);
    FileUnits = new QLineEdit(this);
    FilePoints->setReadOnly(true);
    FileUnits->setReadOnly(true);
    top->addRow("Points", FilePoints);
    top->addRow("File units", FileUnits);
    RefImp = new TFloatSpinEdit(this);
    RefImp->MinValue = 1;
    RefImp->MaxValue = 1000000;
    RefImp->SetValue(50);
    top->addRow("Z0", RefImp);
    SourceNote = new QLabel(this);
    SourceNote->setObjectName(QStringLiteral("SourceNote"));
    SourceNote->setWordWrap(true);
    ImportButton = new QPushButton(QStringLiteral("Import"), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    connect(ImportButton, &QPushButton::clicked, this, &TMixedModeForm::ImportButtonClick);
    top->addRow(SourceNote);
    top->addRow(ImportButton);
    grid->addLayout(top, 0, 0);

    Pmap = new QTableWidget(0, 3, this);
    Pmap->setHorizontalHeaderLabels({"Diff Port", "IP port+", "IP port-"});
    Pmap->verticalHeader()->hide();
    Pmap->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Pmap->setMinimumHeight(120);
    grid->addWidget(Pmap, 1, 0);

    auto *right = new QVBoxLayout;
    Curves = new QListWidget(this);
    Curves->setMinimumHeight(200);
    right->addWidget(Curves);
    auto *kinds = new QHBoxLayout;
    // Pairs the address of each button member with its caption, so one loop can create the button,
    // store it and connect it.
    const std::pair<QPushButton **, const char *> toggles[] = {
        {&AllDC, "All DC's"}, {&ALLCC, "All CC's"}, {&ALLCD, "All CD's"}, {&ALLDD, "All DD's"}};
    for (auto [button, caption] : toggles) {
        *button = new QPushButton(caption, this);
        (*button)->setCheckable(true);
        kinds->addWidget(*button);
        // Takes the two letters after "All " from the caption: "All DC's" gives "dc". The captions
        // must keep this layout, or the buttons would match the wrong terms.
        const QString letters = QString::fromLatin1(caption).mid(4, 2).toLower();
        // toggled also fires when code changes the state, so SourcesChange has to block the signal
        // when it resets the buttons.
        connect(*button, &QPushButton::toggled, this, [this, letters](bool on) { CheckKind(letters, on); });
    }
    right->addLayout(kinds);
    auto *options = new QFormLayout;
    ChartType = new QComboBox(this);
    ChartType->addItems({"Grid dB-Mag", "Grid Angle", "Polar", "Smith"});
    options->addRow("Chart", ChartType);
    ChartUnits = new QComboBox(this);
    ChartUnits->addItems({"Hz", "KHz", "MHz", "GHz", "THz"});
    ChartUnits->setCurrentIndex(3);
    options->addRow("Units", ChartUnits);
    right->addLayout(options);
    grid->addLayout(right, 0, 1, 2, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Help, this);
    // The action role neither accepts nor rejects the dialog, which is why Start leaves it open.
    // Only the reject role of Exit ends it.
    StartButton = buttons->addButton("Start", QDialogButtonBox::ActionRole);
    QPushButton *exit = buttons->addButton("Exit", QDialogButtonBox::RejectRole);
    connect(StartButton, &QPushButton::clicked, this, &TMixedModeForm::StartButtonClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\mixed_mode_sparameters.htm")); });
    grid->addWidget(buttons, 2, 0, 1, 2);
    // Connected last, when the table, the term list and the Start button that SourcesChange uses
    // have been created.
    connect(Sources, &QComboBox::currentIndexChanged, this, &TMixedModeForm::SourcesChange);
}

int TMixedModeForm::Execute()
{
    // Fetched on every opening, so the list follows the networks the host has at that moment.
    FillSources();
    return ExecModal(*this);
}

void TMixedModeForm::ImportButtonClick()
{
    ChartPageHost().ImportMixedModeFiles(FImportable);
    // An import can change both what is available and what is left to import, so the list, the
    // note and the button are all rebuilt.
    FillSources();
}

void TMixedModeForm::FillSources()
{
    // Remembered by name, since the position of a source can change when the list is fetched
    // again.
    const QString previous = Sources->currentText();
    FSources = ChartPageHost().MixedModeSources();
    // Files to import are asked for only when there is no source, so the Import button shows only
    // in that case.
    FImportable = FSources.empty() ? ChartPageHost().MixedModeImportable() : QStringList();
    // No source and Start greyed: the note says why and what to do.
    if (!FSources.empty())
        SourceNote->clear();
    else if (FImportable.isEmpty())
        SourceNote->setText(QStringLiteral("The project has no data file of four ports or more. Open or import "
                                           "a four-port Touchstone file (.s4p) first."));
    else
        SourceNote->setText(QStringLiteral("The project has no data file of four ports or more. Import ") +
                            QFileInfo(FImportable.first()).fileName() +
                            (FImportable.size() > 1 ? QStringLiteral(" and %1 more").arg(FImportable.size() - 1)
                                                    : QString()) +
                            QStringLiteral(", shown on an open page, to use it here."));
    SourceNote->setVisible(FSources.empty());
    ImportButton->setVisible(!FImportable.isEmpty());
    {
        // Clearing the box and adding the first item both change the current index. Without the
        // block SourcesChange would run on a half-filled list. It is called once by hand below
        // instead.
        const QSignalBlocker block(Sources);
        Sources->clear();
        for (const TMixedModeSource &s : FSources)
            Sources->addItem(QString::fromStdString(s.name));
        const int again = Sources->findText(previous);
        // Goes back to the source chosen before if it is still listed, otherwise to the first one,
        // or to no selection when the list is empty.
        Sources->setCurrentIndex(again >= 0 ? again : (Sources->count() > 0 ? 0 : -1));
    }
    // The old index referred to the previous list. SourcesChange sets it again only for a valid
    // selection, so without a source it stays -1 and Start does nothing.
    FSource = -1;
    SourcesChange();
}

// Resets the dialog to the defaults of the selected source. Port pairs, term checks and a Z0
// entered for the previous source are overwritten.
void TMixedModeForm::SourcesChange()
{
    const int k = Sources->currentIndex();
    StartButton->setEnabled(k >= 0 && k < int(FSources.size()));
    if (k < 0 || k >= int(FSources.size())) {
        Pmap->setRowCount(0);
        Curves->clear();
        return;
    }
    FSource = k;
    const TMixedModeSource &s = FSources[std::size_t(k)];
    RefImp->SetValue(s.impedance);
    FilePoints->setText(QString::number(s.frequencies.size()));
    FileUnits->setText(QString::fromStdString(s.units));
    const std::vector<TDiffPort> map = DefaultPortMap(s.ports);
    Pmap->setRowCount(int(map.size()));
    for (int r = 0; r < int(map.size()); ++r) {
        auto *label = new QTableWidgetItem(QString::number(r + 1));
        // The pair number is only a label. Start reads columns 1 and 2, and these stay editable.
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        Pmap->setItem(r, 0, label);
        Pmap->setItem(r, 1, new QTableWidgetItem(QString::number(map[std::size_t(r)].plus)));
        Pmap->setItem(r, 2, new QTableWidgetItem(QString::number(map[std::size_t(r)].minus)));
    }
    Curves->clear();
    for (const TMixedTerm &t : MixedModeTerms(int(map.size()))) {
        // Giving the list as parent adds the item to it and hands over ownership. The text is the
        // term's name, which Start later passes on to be parsed back into a term.
        auto *item = new QListWidgetItem(QString::fromStdString(MixedTermName(t)), Curves);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    for (QPushButton *b : {AllDC, ALLCC, ALLCD, ALLDD}) {
        // The terms were all checked just above, so the buttons are set to match without running
        // CheckKind once for each of them.
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
}

void TMixedModeForm::CheckKind(const QString &letters, bool on)
{
    // Terms without the letters keep their state, so the four buttons can be combined with each
    // other and with single checks made by hand.
    for (int i = 0; i < Curves->count(); ++i)
        if (Curves->item(i)->text().toLower().contains(letters))
            Curves->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The names come in list order, which becomes the order in which the curves are added.
QStringList TMixedModeForm::CheckedTerms() const
{
    QStringList out;
    for (int i = 0; i < Curves->count(); ++i)
        if (Curves->item(i)->checkState() == Qt::Checked)
            out << Curves->item(i)->text();
    return out;
}

bool TMixedModeForm::StartButtonClick()
{
    if (FSource < 0 || FSource >= int(FSources.size()))
        return false;
    const TMixedModeSource &s = FSources[std::size_t(FSource)];
    // One entry per differential port, plus terminal first and minus terminal second. Table column
    // 0 is the label, hence the shift by one when reading the cells.
    std::vector<std::array<std::string, 2>> cells(std::size_t(Pmap->rowCount()));
    for (int r = 0; r < Pmap->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem *item = Pmap->item(r, c + 1);
            // A cell without an item is passed on as empty text, so judging it is left to
            // ReadPortMap.
            cells[std::size_t(r)][std::size_t(c)] = item ? item->text().toStdString() : std::string();
        }
    try {
        // The whole table is read before anything is drawn. Page is assigned only when the drawing
        // succeeds, so after a failure it still holds the page of the last good Start.
        const std::vector<TDiffPort> map = ReadPortMap(cells, s.ports);
        Page = DrawMixedMode(s, map, RefImp->CheckValue(RefImp->Value()), CheckedTerms(), ChartType->currentIndex(),
                             ChartUnits->currentText());
    } catch (const EPortMapError &e) {
        // The error counts only the two port columns, so one is added for the label column: column
        // 1 of the error is table column 2, "IP port-".
        Pmap->setCurrentCell(e.row, e.col + 1);
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TMixedModeForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\mixed_mode_sparameters.htm"));
    QDialog::keyReleaseEvent(e);
}
