/*
 * Builds the three option pages in code and moves values between their controls, the options
 * record and, for a Touchstone save, the chart page. Execute loads the record, lays the page's own
 * values over it, runs the modal loop and then raises again whatever the OK handler caught.
 * OKButtonClick writes the file first and stores the controls only once that has succeeded, so a
 * failed or declined save leaves the edited settings unstored. FLoading, FError and the two
 * FProposed fields link these steps, which is why Load has to run before PrepareChartPage and both
 * before the loop.
 */
#include "chartpages/SaveForm.h"

#include "chartpages/ChartFrame.h"
#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "data/FilingOptions.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/RangeSpinBox.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Indexed by page number, so the order has to match TPage and the order in which the constructor
// adds the tabs.
const char *const HelpTopics[3] = {"html\\Saveasdlg.htm", "html\\CSV_importexport.htm",
                                   "html\\ExcelOutput.htm"};

// Hands the pointer back with its own type, so a control can be created, named and assigned in one
// expression.
template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QSpinBox *SpinEdit(QWidget *parent, const char *name, int min, int max)
{
    return Named(new TRangeSpinBox(min, max, parent), name);
}

TFloatSpinEdit *FloatSpinEdit(QWidget *parent, const char *name)
{
    auto *f = Named(new TFloatSpinEdit(parent), name);
    // Impedance and CSVz0 both get this range; starting at 1, it leaves out zero and negative
    // references.
    f->MinValue = 1;
    f->MaxValue = 1e6;
    f->Increment = 1;
    return f;
}

QComboBox *UnitBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = Named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// A labelled control in a grid row; the label's buddy is the control.
void AddRow(QGridLayout *grid, int row, const QString &caption, QWidget *w)
{
    // The control must already have its page as parent, because the label is created under the
    // same one.
    auto *label = new QLabel(caption, w->parentWidget());
    label->setBuddy(w);
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row, 1);
}

// Memo lines as a list: a final line break ends the last line rather than
// starting an empty one.
QStringList MemoLines(const QString &text)
{
    // Carriage returns go first, so "a\r\nb" gives "a" and "b". The split keeps empty parts and
    // yields at least one element even for an empty text, so back() below has something to look
    // at.
    QStringList lines = QString(text).remove(u'\r').split(u'\n');
    // Just one empty tail is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty line,
    // and an empty text gives an empty list.
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// ---- TRadioGroup

TSaveForm::TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), FGroup(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // The id is the item's position, which lets ids serve directly as item indexes; without it
        // QButtonGroup would assign negative ids of its own.
        FGroup->addButton(b, i);
        layout->addWidget(b);
    }
}

// Gives -1 while nothing is checked, and Store passes that on unchanged.
int TSaveForm::TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TSaveForm::TRadioGroup::SetItemIndex(int index)
{
    // An id outside the group, such as -1, or 3 in a group of three, gives null here and leads to
    // the clearing branch.
    if (QAbstractButton *b = FGroup->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = FGroup->checkedButton()) {
        // An exclusive group keeps one button checked; lift that while clearing.
        FGroup->setExclusive(false);
        checked->setChecked(false);
        // Exclusivity has to come back, or the next choice would leave the previous button checked
        // as well.
        FGroup->setExclusive(true);
    }
}

int TSaveForm::TRadioGroup::Count() const { return int(FGroup->buttons().size()); }

QRadioButton *TSaveForm::TRadioGroup::Button(int index) const
{
    // The cast holds because the constructor fills the group with radio buttons; an index outside
    // the items gives null.
    return static_cast<QRadioButton *>(FGroup->button(index));
}

// ---- TSaveForm

TSaveForm::TSaveForm(QWidget *parent) : TSaveForm(FilingOptions(), parent) {}

// FOptions is bound by reference, so OK changes the caller's record itself. Load comes last in the
// body because it sets controls on all the pages.
TSaveForm::TSaveForm(TFilingOptions &options, QWidget *parent) : QDialog(parent), FOptions(options)
{
    setObjectName(QStringLiteral("SaveForm"));
    setWindowTitle(QStringLiteral("File Import/Export options"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");

    // "S-Parameters"
    auto *sp = new QWidget;
    ParameterType =
        Named(new TRadioGroup(QStringLiteral("Parameter Type"),
                              {"S parameters", "Y parameters", "Z parameters", "H parameters"}, sp),
              "ParameterType");
    DataFormat = Named(new TRadioGroup(QStringLiteral("Data Format"),
                                       {"MA (Magnitude/Angle)", "DB (Log magnitude/Angle)", "RI  (u/v)"}, sp),
                       "DataFormat");
    // This is the widest range; PrepareChartPage narrows it to what the chart's curves allow, and
    // Load opens it again.
    PortCount = SpinEdit(sp, "PortCount", 1, 99);
    digits = SpinEdit(sp, "digits", 0, 7);
    FreqUnits = UnitBox(sp, "FreqUnits", TFilingOptions::FreqUnitWords());
    Points = SpinEdit(sp, "Points", 0, 10000000);
    Impedance = FloatSpinEdit(sp, "Impedance");
    Memo1 = Named(new QPlainTextEdit(sp), "Memo1");
    {
        auto *values = new QGridLayout;
        AddRow(values, 0, QStringLiteral("Ports"), PortCount);
        AddRow(values, 1, QStringLiteral("Digits "), digits);
        AddRow(values, 2, QStringLiteral("Units"), FreqUnits);
        AddRow(values, 3, QStringLiteral("Points"), Points);
        AddRow(values, 4, QStringLiteral("Z0"), Impedance);
        values->setRowStretch(5, 1);
        auto *top = new QHBoxLayout;
        auto *groups = new QVBoxLayout;
        groups->addWidget(ParameterType);
        groups->addWidget(DataFormat);
        top->addLayout(groups);
        top->addLayout(values);
        auto *page = new QVBoxLayout(sp);
        page->addLayout(top);
        auto *memoLabel = new QLabel(QStringLiteral("Additional comment lines"), sp);
        memoLabel->setBuddy(Memo1);
        page->addWidget(memoLabel);
        page->addWidget(Memo1);
    }
    // The tab widget takes ownership of the page, which had no parent until now. Tabs are numbered
    // in the order of these calls, so this one must come first to be pgSParameters.
    PageControl1->addTab(sp, QStringLiteral("S-Parameters"));

    // "CSV"
    auto *csv = new QWidget;
    CSVformat = Named(new TRadioGroup(QStringLiteral("Data Format"),
                                      {"Magnitude/Angle", "Log magnitude/Angle", "Real/Imag", "Real"}, csv),
                      "CSVformat");
    ReadAsbox =
        Named(new TRadioGroup(QStringLiteral("Import to Chart Type"), {"Grid Chart", "Vector chart"}, csv),
              "ReadAsbox");
    CSVFileStyle = Named(new TRadioGroup(QStringLiteral("File Style"),
                                         {"Raw Data", "Data with Headers", "With touchstone Header"}, csv),
                         "CSVFileStyle");
    CSVFileUnits = UnitBox(csv, "CSVFileUnits", TFilingOptions::CsvUnitWords());
    CSVChartUnits = UnitBox(csv, "CSVChartUnits", TFilingOptions::CsvUnitWords());
    CSVz0 = FloatSpinEdit(csv, "CSVz0");
    CSVdelimtype =
        Named(new TRadioGroup(QStringLiteral("Delimiter"), {"Commas", "Tabs"}, csv), "CSVdelimtype");
    CSVAlwaysAsk = Named(new QCheckBox(QStringLiteral("Always ask"), csv), "CSVAlwaysAsk");
    {
        auto *values = new QGridLayout;
        AddRow(values, 0, QStringLiteral("File Units"), CSVFileUnits);
        AddRow(values, 1, QStringLiteral("Chart Units"), CSVChartUnits);
        AddRow(values, 2, QStringLiteral("Z0"), CSVz0);
        values->addWidget(CSVAlwaysAsk, 3, 0, 1, 2);
        values->setRowStretch(4, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(CSVformat);
        left->addWidget(CSVFileStyle);
        auto *middle = new QVBoxLayout;
        middle->addWidget(ReadAsbox);
        middle->addWidget(CSVdelimtype);
        middle->addStretch(1);
        auto *page = new QHBoxLayout(csv);
        page->addLayout(left);
        page->addLayout(middle);
        page->addLayout(values);
    }
    PageControl1->addTab(csv, QStringLiteral("CSV"));

    // "Excel"
    auto *ex = new QWidget;
    ExDataWriteMeth = Named(new TRadioGroup(QStringLiteral("Curves with differing X values"),
                                            {"Write x,y pairs", "Interpolate using first curve X values",
                                             "Interpolate using min/max x values in data set"},
                                            ex),
                            "ExDataWriteMeth");
    ExInterpPointCount = SpinEdit(ex, "ExInterpPointCount", 2, 1000);
    ExDataFormat = Named(new TRadioGroup(QStringLiteral("Complex data format"),
                                         {"Real/Imaginary", "Mag/Angle", "DB/Angle"}, ex),
                         "ExDataFormat");
    ExDigits = SpinEdit(ex, "ExDigits", 1, 18);
    {
        auto *values = new QGridLayout;
        AddRow(values, 0, QStringLiteral("Point count for interpolated min/max method"), ExInterpPointCount);
        AddRow(values, 1, QStringLiteral("Digits precision"), ExDigits);
        auto *page = new QVBoxLayout(ex);
        page->addWidget(ExDataWriteMeth);
        page->addLayout(values);
        page->addWidget(ExDataFormat);
        page->addStretch(1);
    }
    PageControl1->addTab(ex, QStringLiteral("Excel"));

    auto *buttons = new QDialogButtonBox(this);
    OKButton = Named(buttons->addButton(QDialogButtonBox::Ok), "OKButton");
    CancelButton = Named(buttons->addButton(QDialogButtonBox::Cancel), "CancelButton");
    HelpButton = Named(buttons->addButton(QDialogButtonBox::Help), "HelpButton");
    // OK goes to its own handler and not to accept, since the handler decides between accept and
    // reject. Cancel goes straight to reject, so Store is not reached.
    connect(OKButton, &QPushButton::clicked, this, &TSaveForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpTopic()); });
    // Each page has its own help; a page without one offers none.
    const auto helpState = [this] { HelpButton->setEnabled(HelpTopicExists(HelpTopic())); };
    connect(PageControl1, &QTabWidget::currentChanged, this, helpState);
    // Called once by hand: the first tab became current before the connection was made, so no
    // signal sets the button's initial state.
    helpState();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);

    // A new choice toggles two buttons, the old one off and the new one on. Reacting to the
    // checked one alone runs the handler once per change.
    connect(ParameterType->Group(), &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            ParameterTypeChanged(id);
    });

    Load(FOptions);
}

void TSaveForm::SetPage(int index) { PageControl1->setCurrentIndex(index); }

int TSaveForm::Page() const { return PageControl1->currentIndex(); }

QString TSaveForm::HelpTopic() const
{
    // The clamp keeps the index inside the table even for -1, which QTabWidget reports when it has
    // no current page.
    return QLatin1String(HelpTopics[std::clamp(PageControl1->currentIndex(), 0, 2)]);
}

// Runs in the constructor and again at the start of each Execute. Edits left over from a cancelled
// run are thereby dropped, and an OfferFileHeader made in between takes effect.
void TSaveForm::Load(const TFilingOptions &o)
{
    // Checking a parameter type below fires ParameterTypeChanged; with the flag set it returns at
    // once, so loading does not trigger the adjustments meant for a user's change.
    FLoading = true;
    ParameterType->SetItemIndex(o.ParameterType);
    DataFormat->SetItemIndex(o.DataFormat);
    // An earlier Execute may have narrowed the range. If it were not reopened before setValue, a
    // stored 4 would be clamped to 2 after a chart of four curves.
    PortCount->setRange(1, 99);
    PortCount->setValue(o.PortCount);
    digits->setValue(o.Digits);
    FreqUnits->setCurrentIndex(o.FreqUnits);
    Points->setValue(o.Points);
    // The reference every parameter type is written at, as the file's "R" says.
    Impedance->SetValue(o.Impedance);
    Memo1->setPlainText(o.Comments.join(u'\n'));

    CSVformat->SetItemIndex(o.CSVformat);
    // A chart type offered from the file's header wins over the stored one; -1 means none was
    // offered.
    ReadAsbox->SetItemIndex(FReadAs >= 0 ? FReadAs : o.ReadAs);
    CSVFileStyle->SetItemIndex(o.CSVFileStyle);
    CSVFileUnits->setCurrentIndex(FFileUnit >= 0 ? FFileUnit : o.CSVFileUnits);
    CSVChartUnits->setCurrentIndex(FFileUnit >= 0 ? FFileUnit : o.CSVChartUnits);
    // Set on each load, so a later offer without a unit frees the box again.
    CSVFileUnits->setEnabled(FFileUnit < 0);
    CSVFileUnits->setToolTip(FFileUnit >= 0 ? QStringLiteral("The file names its unit") : QString());
    CSVz0->SetValue(o.CSVz0);
    CSVdelimtype->SetItemIndex(o.CSVdelimtype);
    CSVAlwaysAsk->setChecked(o.CSVAlwaysAsk);

    ExDataWriteMeth->SetItemIndex(o.ExDataWriteMeth);
    ExInterpPointCount->setValue(o.ExInterpPointCount);
    ExDataFormat->SetItemIndex(o.ExDataFormat);
    ExDigits->setValue(o.ExDigits);
    FLoading = false;
}

// The reverse of Load. Fields without a control, such as SaveType, keep what the record passed in
// already holds, so the caller has to hand over a filled one.
void TSaveForm::Store(TFilingOptions &o) const
{
    o.ParameterType = ParameterType->ItemIndex();
    o.DataFormat = DataFormat->ItemIndex();
    o.PortCount = PortCount->value();
    o.Digits = digits->value();
    o.FreqUnits = FreqUnits->currentIndex();
    o.Points = Points->value();
    o.Impedance = Impedance->CheckValue(Impedance->Value());
    o.Comments = MemoLines(Memo1->toPlainText());

    o.CSVformat = CSVformat->ItemIndex();
    o.ReadAs = ReadAsbox->ItemIndex();
    o.CSVFileStyle = CSVFileStyle->ItemIndex();
    if (FFileUnit < 0)
        o.CSVFileUnits = CSVFileUnits->currentIndex();
    o.CSVChartUnits = CSVChartUnits->currentIndex();
    o.CSVz0 = CSVz0->CheckValue(CSVz0->Value());
    o.CSVdelimtype = CSVdelimtype->ItemIndex();
    o.CSVAlwaysAsk = CSVAlwaysAsk->isChecked();

    o.ExDataWriteMeth = ExDataWriteMeth->ItemIndex();
    o.ExInterpPointCount = ExInterpPointCount->value();
    o.ExDataFormat = ExDataFormat->ItemIndex();
    o.ExDigits = ExDigits->value();
}

TChartFrame *TSaveForm::ChartPage() const
{
    // Source is a QPointer, so a page destroyed in the meantime reads as null. An object of
    // another type and a frame without a Smith chart also end as null, so callers need a single
    // check.
    auto *page = qobject_cast<TChartFrame *>(Source.data());
    return page && page->Smith() ? page : nullptr;
}

void TSaveForm::PrepareChartPage(TChartFrame &page)
{
    const TSmithChart &chart = *page.Smith();
    const int curves = chart.CurveCount();
    if (curves == 0)
        throw ETrellinError("No Data in chart");
    // n ports need n * n curves; a count between squares proposes the smaller.
    const int maxPorts = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(curves))));
    // The range goes before the value so that the spin box clamps a port number the curves cannot
    // supply. With 7 curves the root is 2.65, cut to 2: the range is 1 to 2, and a NoPorts of 3
    // shows as 2.
    PortCount->setRange(1, maxPorts);
    PortCount->setValue(page.NoPorts != 0 ? page.NoPorts : maxPorts);

    // The curve may be named in either of two ways; a negative index means it was not found.
    int s11 = chart.Findcurve(QStringLiteral("S11"));
    if (s11 < 0)
        s11 = chart.Findcurve(QStringLiteral("S[1,1]"));
    // An MDIF page writes one block: its points.
    const int block = ShownBlock(chart);
    const TVectCurve *first = s11 >= 0 ? chart.GetCurve(s11) : nullptr;
    // The count comes from the S11 curve alone: that of the shown block if there is one, otherwise
    // the whole curve. Without such a curve it is 0.
    Points->setValue(!first ? 0 : block >= 0 ? first->SegPointCount(block) : int(first->points.size()));

    if (page.LoadedFromDisk)
        DataFormat->SetItemIndex(0);
    // findText compares exactly and with case by default, so "GHz" is looked up as "GHZ". A unit
    // not in the list gives -1 and keeps the one loaded from the options.
    const int unit = FreqUnits->findText(chart.XUnits.toUpper());
    if (unit >= 0)
        FreqUnits->setCurrentIndex(unit);
    Memo1->setPlainText(chart.Comments.join(u'\n'));
    // Read back after the page's values have been applied, so OKButtonClick compares with what the
    // user was first shown.
    FProposedFormat = DataFormat->ItemIndex();
    FProposedUnits = FreqUnits->currentIndex();
}

void TSaveForm::ParameterTypeChanged(int index)
{
    if (FLoading)
        return;
    if (index == 0) {
        const TChartFrame *page = ChartPage();
        // Going back to S parameters discards an edited impedance in favour of the chart's own, or
        // 50 without a chart page.
        Impedance->SetValue(page ? page->Smith()->Impedance : 50);
        return;
    }
    // Y, Z and H are written normalised to Z0, the reference the file's "R"
    // names, as the box shows it (1 writes ohms and siemens).
    if (DataFormat->ItemIndex() == 1)
        DataFormat->SetItemIndex(0);
}

int TSaveForm::Execute(QObject *Asource)
{
    Source = Asource;
    // Cleared before anything below can throw, so the results of an earlier run are not taken for
    // this one's.
    WrittenFile.clear();
    FError = nullptr;
    FProposedFormat = FProposedUnits = -1;
    // Has to precede PrepareChartPage, or the record's values would overwrite those proposed for
    // the page.
    Load(FOptions);
    if (SaveType == 0) {
        TChartFrame *page = ChartPage();
        if (!page)
            throw ETrellinError("Only Smith chart pages are saved as Touchstone files");
        PrepareChartPage(*page);
    }
    // Recorded after the page checks, so a refused page leaves the old mode in place, and before
    // the loop, so the copy taken in OKButtonClick already contains it.
    FOptions.SaveType = SaveType;
    const int result = ExecModal(*this);
    // The exchange empties FError before raising, so the form can be executed again without
    // repeating an old failure.
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
    return result;
}

void TSaveForm::OKButtonClick()
{
    if (SaveType == 0) {
        // The click runs inside the modal loop; a failure is carried out of it
        // and raised again by Execute.
        try {
            // Looked up again, because the page may have been destroyed since Execute checked it.
            TChartFrame *page = ChartPage();
            if (!page)
                throw ETrellinError("Only Smith chart pages are saved as Touchstone files");
            // Declining to replace the file ends the dialog like Cancel, before Store is reached.
            if (!SaveChart(*page)) {
                reject();
                return;
            }
        } catch (...) {
            FError = std::current_exception();
            reject();
            return;
        }
    }
    // The format and unit a save proposes for its page (MA for a file's
    // page, the page's own unit) are not the user's choice: the defaults set
    // in the options stay unless the user changed the proposal.
    TFilingOptions chosen = FOptions;
    // Stored into a copy, so FOptions still holds the old defaults for the comparisons below.
    Store(chosen);
    // If the default is RI (2) and a page from disk proposes MA (0), leaving MA keeps 2, while
    // switching to DB stores 1.
    if (chosen.DataFormat == FProposedFormat)
        chosen.DataFormat = FOptions.DataFormat;
    // When nothing was proposed the field is -1, so a selected unit differs from it and is stored.
    if (chosen.FreqUnits == FProposedUnits)
        chosen.FreqUnits = FOptions.FreqUnits;
    FOptions = chosen;
    accept();
}

bool TSaveForm::SaveChart(TChartFrame &page)
{
    // The port count affects the suffix, so the name is settled first and the check below tests
    // the file that will really be written.
    const QString name = TouchstoneFileName(filename, PortCount->value());
    // An answer other than pbYes counts as No.
    if (QFileInfo::exists(name) &&
        UserPrompt().Ask(TPromptKind::Confirmation, name + " already exists.\nDo you want to replace it?",
                         pbYes | pbNo) != pbYes)
        return false;
    TSmithChart &chart = *page.Smith();
    const QStringList before = chart.Comments;
    // The arguments of SaveToFile carry no comments, so the memo's lines are put into the chart
    // beforehand. They stay there after a successful save.
    chart.Comments = MemoLines(Memo1->toPlainText());
    try {
        page.SaveToFile(name, digits->value(), Impedance->CheckValue(Impedance->Value()),
                        FreqUnits->currentText(), ParameterType->ItemIndex(), Points->value(),
                        PortCount->value(), DataFormat->ItemIndex());
    } catch (...) {
        // A save that failed leaves the chart as it was.
        chart.Comments = before;
        // Passed on to OKButtonClick, which keeps it for Execute.
        throw;
    }
    // Set only after SaveToFile has returned, so a name here means the save did not fail.
    WrittenFile = name;
    return true;
}

void TSaveForm::keyPressEvent(QKeyEvent *e)
{
    // F1 ends here; other keys go on to QDialog, which handles Enter and Escape.
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(HelpTopic());
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
