/*
 * Shows one schematic's settings in a tabbed dialog and writes the edited ones back to its page.
 * Load() takes the page's settings into the working set FEdit and fills the widgets from it;
 * FLoading is up meanwhile, so that filling them does not count as editing. The colour and font
 * pickers write straight into FEdit, while the other widgets are read only when Edited() builds
 * the result over a copy of FEdit. Apply() hands that result to the page and makes it the new
 * FEdit, so Cancel drops whatever was changed since the last Apply. The Apply button's enabled
 * state doubles as the "something changed" flag, which OK checks.
 */
#include "schematic/SchemPropsForm.h"

#include "data/CNumber.h"
#include "schematic/SchemFrame.h"
#include "schematic/Diagram.h"
#include "schematic/DiagramItems.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/Circuit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Indexed by the item of the GridSize box, so the order must match both the box's texts and
// GridItem(): item 3 is "x5", size 5, and GridItem(5) gives 3.
const double GridSizes[] = {0.5, 1, 2, 5, 10};

// The item of a grid size, -1 for a size not offered.
int GridItem(double size)
{
    // The 0.1 taken off keeps 0.5 apart from 1, as lround rounds halves away from zero: 0.5
    // becomes 0.4 and rounds to 0, where 0.5 itself would round to 1. The whole sizes still round
    // to themselves, 10 through 9.9 to 10; a size of 3 matches no case and gives -1.
    switch (int(std::lround(size - 0.1))) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    case 10: return 4;
    default: return -1;
    }
}

// A QFont carries no colour, so the caller passes the one to keep.
TFont QFontToFont(const QFont &q, TColor colour)
{
    TFont f;
    f.Name = q.family();
    // pointSize() is -1 for a font whose size was set in pixels; such a font gets 8 points.
    f.Size = q.pointSize() > 0 ? q.pointSize() : 8;
    f.Style = (q.bold() ? fsBold : 0) | (q.italic() ? fsItalic : 0) | (q.underline() ? fsUnderline : 0) |
              (q.strikeOut() ? fsStrikeOut : 0);
    f.Color = colour;
    return f;
}

void ShowColour(QPushButton *b, TColor c)
{
    b->setStyleSheet("background-color: " + ColorToQColor(c).name());
}

// The parameter grid: Tab from the last row's value, in its editor or not,
// goes on to a new empty row instead of back to the first.
class TParamGrid : public QTableWidget {
public:
    TParamGrid(std::function<void()> added) : QTableWidget(0, 2), FAdded(std::move(added)) {}

protected:
    // Qt asks here where the cursor goes next, and the index returned becomes the current cell.
    // Only a step forward from the value column of the last row is changed; every other move is
    // the table's own.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // In an empty grid both last and currentRow() are -1, but currentColumn() is -1 too, so
        // the test below fails and no row is added.
        const int last = rowCount() - 1;
        if (action == MoveNext && currentRow() == last && currentColumn() == 1) {
            insertRow(last + 1);
            setItem(last + 1, 0, new QTableWidgetItem);
            setItem(last + 1, 1, new QTableWidgetItem);
            FAdded();
            return model()->index(last + 1, 0);
        }
        return QTableWidget::moveCursor(action, modifiers);
    }

private:
    // Run after Tab has added a row; the form passes its Changed() here.
    std::function<void()> FAdded;
};

} // namespace

// Builds the pages in tab order and connects the value widgets last, after their starting values
// are set. The form has no page yet: Load() must run before it is shown, as showprops() sees to.
TSchemPropsForm::TSchemPropsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SchemPropsForm"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto *params = new QWidget;
    auto *pl = new QVBoxLayout(params);
    pl->addWidget(new QLabel(QStringLiteral("Input Parameters")));
    ParamList = new TParamGrid([this] { Changed(); });
    ParamList->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    ParamList->horizontalHeader()->setStretchLastSection(true);
    pl->addWidget(ParamList);
    auto *rowButtons = new QHBoxLayout;
    DeleteButton = new QPushButton(QStringLiteral("Delete"));
    InsertButton = new QPushButton(QStringLiteral("Insert"));
    rowButtons->addWidget(DeleteButton);
    rowButtons->addWidget(InsertButton);
    rowButtons->addStretch();
    pl->addLayout(rowButtons);
    Pages->addTab(params, QStringLiteral("Parameters"));

    auto *display = new QWidget;
    auto *dl = new QVBoxLayout(display);
    auto *info = new QGroupBox(QStringLiteral("Information"));
    auto *il = new QVBoxLayout(info);
    ShowNames = new QCheckBox(QStringLiteral("Show names"));
    ShowProps = new QCheckBox(QStringLiteral("Show properties"));
    il->addWidget(ShowNames);
    il->addWidget(ShowProps);
    dl->addWidget(info);
    auto *colours = new QGroupBox(QStringLiteral("Colors"));
    auto *cl = new QFormLayout(colours);
    // The order is the index PickColour() and Load() use: 0 background, 1 grid, 2 general, 3 wire.
    // A colour moved here must move in both of them.
    const char *colourNames[] = {"Background", "Grid", "General", "Wire Color"};
    for (int k = 0; k < 4; ++k) {
        Colours[k] = new QPushButton;
        Colours[k]->setObjectName(QString::fromLatin1(colourNames[k]).remove(u' '));
        cl->addRow(QString::fromLatin1(colourNames[k]), Colours[k]);
        connect(Colours[k], &QPushButton::clicked, this, [this, k] { PickColour(k); });
    }
    dl->addWidget(colours);
    dl->addStretch();
    Pages->addTab(display, QStringLiteral("Display"));

    auto *grid = new QWidget;
    auto *gl = new QFormLayout(grid);
    GridSize = new QComboBox;
    GridSize->addItems({"x0.5", "x1", "x2", "x5", "x10"});
    gl->addRow(QStringLiteral("Grid Size"), GridSize);
    ShowGrid = new QCheckBox(QStringLiteral("Show Grid"));
    SnapToGrid = new QCheckBox(QStringLiteral("Snap to Grid"));
    gl->addRow(ShowGrid);
    gl->addRow(SnapToGrid);
    Pages->addTab(grid, QStringLiteral("Grid"));

    auto *fonts = new QWidget;
    auto *fl = new QVBoxLayout(fonts);
    // PickFont() takes the index into this list, so its choice of font must follow the same order.
    const char *fontNames[] = {"Text Block", "Ref Desigs", "Param text"};
    for (int k = 0; k < 3; ++k) {
        FontButtons[k] = new QPushButton(QString::fromLatin1(fontNames[k]));
        fl->addWidget(FontButtons[k]);
        connect(FontButtons[k], &QPushButton::clicked, this, [this, k] { PickFont(k); });
    }
    fl->addStretch();
    Pages->addTab(fonts, QStringLiteral("Fonts"));

    auto *misc = new QWidget;
    auto *ml = new QFormLayout(misc);
    PropDigits = new QSpinBox;
    PropDigits->setRange(0, 15);
    ml->addRow(QStringLiteral("Digits precision"), PropDigits);
    auto *temp = new QGroupBox(QStringLiteral("Temperature (Deg C)"));
    auto *tl = new QVBoxLayout(temp);
    TempEdit = new QDoubleSpinBox;
    TempEdit->setDecimals(1);
    TempEdit->setSingleStep(1);
    // Absolute zero is -273.15, so with one decimal -273.1 is the lowest value that does not fall
    // below it.
    TempEdit->setRange(-273.1, 10000);
    TempEdit->setValue(27);
    GlobalTemp = new QCheckBox(QStringLiteral("Use global temp"));
    GlobalTemp->setChecked(true);
    tl->addWidget(TempEdit);
    tl->addWidget(GlobalTemp);
    ml->addRow(temp);
    Pages->addTab(misc, QStringLiteral("Misc"));

    auto *symbol = new QWidget;
    auto *sl = new QVBoxLayout(symbol);
    sl->addWidget(new QLabel(QStringLiteral("Compatible Symbols")));
    Symbollist = new QListWidget;
    auto *pick = new QHBoxLayout;
    pick->addWidget(Symbollist);
    // The preview has a diagram model of its own, so showing a symbol leaves the page's diagram
    // untouched.
    FPreviewDiagram = std::make_unique<TDiagramModel>();
    Preview = new TDiagram(*FPreviewDiagram);
    Preview->setObjectName(QStringLiteral("SymbolPreview"));
    Preview->setMinimumSize(160, 120);
    Preview->setEnabled(false); // shown, not edited
    pick->addWidget(Preview, 1);
    sl->addLayout(pick);
    auto *cur = new QFormLayout;
    Current = new QLineEdit;
    Current->setReadOnly(true);
    cur->addRow(QStringLiteral("Current"), Current);
    sl->addLayout(cur);
    Pages->addTab(symbol, QStringLiteral("Symbol"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    layout->addWidget(buttons);
    // OK with nothing pending closes without touching the page, so a look at the settings is not
    // an edit.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ApplyButton->isEnabled())
            Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\SchematicProperties.htm")); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { Apply(); });

    for (QCheckBox *b : {ShowNames, ShowProps, ShowGrid, SnapToGrid, GlobalTemp})
        connect(b, &QCheckBox::toggled, this, [this] { Changed(); });
    // Unlike Changed(), this also acts during Load().
    connect(GlobalTemp, &QCheckBox::toggled, TempEdit, [this](bool global) { TempEdit->setEnabled(!global); });
    connect(GridSize, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(PropDigits, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(TempEdit, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    connect(ParamList, &QTableWidget::cellChanged, this, [this] { Changed(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertRow(); });
    // Load() selects the shown symbol's row, which fires this signal as well. Without the FLoading
    // test that would count as a choice by the user, and the next Apply would replace the page's
    // symbol.
    connect(Symbollist, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        if (FLoading)
            return;
        Current->setText(name);
        ShowSymbol(name);
        FSymbolChosen = true;
        Changed();
    });
}

// As a child widget the view would otherwise be deleted by the QWidget destructor, which runs
// after this class's members are gone.
TSchemPropsForm::~TSchemPropsForm()
{
    // The view goes before the diagram it shows.
    delete Preview;
}

// Clears first, so an empty name or one the library does not hold leaves the preview blank.
void TSchemPropsForm::ShowSymbol(const QString &name)
{
    FPreviewDiagram->clear();
    TLibItem *item = name.isEmpty() ? nullptr : SymbolLibrary().FindItem(name);
    if (!item)
        return;
    auto symbol = std::make_unique<schem::Tsymbol>(FPreviewDiagram.get(), item);
    symbol->Name = item->Name();
    FPreviewDiagram->AddSymbol(std::move(symbol), 0, 0);
    FPreviewDiagram->FitView();
}

void TSchemPropsForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The preview has its size only now.
    FPreviewDiagram->FitView();
}

void TSchemPropsForm::Changed()
{
    if (!FLoading)
        ApplyButton->setEnabled(true);
}

int TSchemPropsForm::showprops(TSchemFrame &page)
{
    Load(page);
    return ExecModal(*this);
}

void TSchemPropsForm::Load(TSchemFrame &page)
{
    // Held up to the end of the method: the setters below fire the same signals as the user's
    // edits.
    FLoading = true;
    Schem = &page;
    FEdit = TSchemSettings::Of(page);
    FSymbolChosen = false;
    Pages->setCurrentIndex(0);
    setWindowTitle("Schematic Properties - " + page.Caption());
    PropDigits->setValue(FEdit.PropPrec);
    for (int k = 0; k < 4; ++k)
        ShowColour(Colours[k], k == 0 ? FEdit.Background : k == 1 ? FEdit.Grid : k == 2 ? FEdit.General : FEdit.Wire);
    ShowGrid->setChecked(FEdit.ShowGrid);
    SnapToGrid->setChecked(FEdit.GridSnap);
    // A size that is not offered leaves the box's selection as it was.
    if (const int item = GridItem(FEdit.GridSize); item >= 0)
        GridSize->setCurrentIndex(item);
    ShowNames->setChecked(FEdit.ShowNames);
    ShowProps->setChecked(FEdit.ShowProps);
    ParamList->setRowCount(0);
    // Each line is split at its first "=" only: "a=b=c" gives the name "a" and the value "b=c".
    for (const QString &line : FEdit.Parameters) {
        const int row = ParamList->rowCount();
        ParamList->insertRow(row);
        ParamList->setItem(row, 0, new QTableWidgetItem(line.section(u'=', 0, 0)));
        ParamList->setItem(row, 1, new QTableWidgetItem(line.section(u'=', 1)));
    }
    // An empty list still shows one row to type in.
    if (ParamList->rowCount() == 0)
        InsertRow();
    // The netlist's own temperature; the global one while it has that.
    FLoadedCelsius = std::round((FEdit.Temperature - KelvinAtZeroCelsius) * 10) / 10;
    // Rounded to the one decimal the box holds, so that Edited() can compare the two exactly. A
    // circuit at 85.04 degrees shows 85.0, and as long as the box stays there its 85.04 is kept.
    TempEdit->setValue(FLoadedCelsius);
    GlobalTemp->setChecked(FEdit.Temperature == DefaultTemperature);
    // Set here as well because toggled() fires only when the state changes: a fresh form has the
    // box checked already, so loading a page at the global temperature would leave the edit
    // enabled.
    TempEdit->setEnabled(!GlobalTemp->isChecked());
    const int ports = page.Doc().PortCount();
    Symbollist->clear();
    for (int i = 0; i < SymbolLibrary().ItemCount(); ++i)
        if (const TLibItem *L = SymbolLibrary().GetItem(i); L->NodeCount() == ports)
            Symbollist->addItem(L->Name());
    // A symbol fits only with one node per port of the page. If the page has none, or its port
    // count no longer matches, the generic block is shown instead: "SUBCKT2" for two ports. That
    // only fills the display; the page's symbol stays until the user picks another.
    const TLibItem *shown = FEdit.Symbol && FEdit.Symbol->NodeCount() == ports
                                ? FEdit.Symbol
                                : SymbolLibrary().FindItem("SUBCKT" + QString::number(ports));
    Current->setText(shown ? shown->Name() : QString());
    ShowSymbol(Current->text());
    if (shown)
        for (int i = 0; i < Symbollist->count(); ++i)
            if (Symbollist->item(i)->text() == shown->Name())
                Symbollist->setCurrentRow(i);
    ApplyButton->setEnabled(false);
    FLoading = false;
}

// Reads the widgets without changing the form or the page.
TSchemSettings TSchemPropsForm::Edited() const
{
    // Starting from FEdit brings along what no widget holds, the picked colours and fonts, and
    // keeps the temperature and symbol where the tests below leave them alone.
    TSchemSettings s = FEdit;
    s.PropPrec = PropDigits->value();
    s.ShowGrid = ShowGrid->isChecked();
    s.GridSnap = SnapToGrid->isChecked();
    // currentIndex() is -1 when nothing is selected; that counts as the first item.
    s.GridSize = GridSizes[std::max(0, GridSize->currentIndex())];
    s.ShowNames = ShowNames->isChecked();
    s.ShowProps = ShowProps->isChecked();
    s.Parameters.clear();
    for (int row = 0; row < ParamList->rowCount(); ++row) {
        const QTableWidgetItem *name = ParamList->item(row, 0);
        const QTableWidgetItem *value = ParamList->item(row, 1);
        // A row without a name is dropped, whatever its value. Cells of an inserted row have no
        // item until something is typed, hence the null tests: the name "W" with no value cell
        // gives "W=".
        if (name && !name->text().trimmed().isEmpty())
            s.Parameters << name->text().trimmed() + "=" + (value ? value->text().trimmed() : QString());
    }
    // The temperature changes only when asked: a colour changed leaves a 100 degree circuit alone.
    if (GlobalTemp->isChecked())
        s.Temperature = DefaultTemperature;
    else if (TempEdit->value() != FLoadedCelsius)
        s.Temperature = TempEdit->value() + KelvinAtZeroCelsius;
    // Only a row the user picked replaces the symbol, and only if the library still finds it by
    // name.
    if (FSymbolChosen)
        if (TLibItem *L = SymbolLibrary().FindItem(Current->text()))
            s.Symbol = L;
    return s;
}

// Needs a loaded page, and does nothing before Load() has set one.
void TSchemPropsForm::Apply()
{
    if (!Schem)
        return;
    const TSchemSettings s = Edited();
    TSchemSettings::Apply(*Schem, s);
    // What is applied is what the dialog starts from now.
    FEdit = s;
    FLoadedCelsius = TempEdit->value();
    ApplyButton->setEnabled(false);
}

void TSchemPropsForm::PickColour(int which)
{
    // A reference into FEdit, so the picked colour waits there for Edited(); a cancelled dialog
    // returns before it is written.
    TColor &c = which == 0 ? FEdit.Background : which == 1 ? FEdit.Grid : which == 2 ? FEdit.General : FEdit.Wire;
    QColorDialog dialog(ColorToQColor(c), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    c = QColorToColor(dialog.currentColor());
    ShowColour(Colours[which], c);
    Changed();
}

void TSchemPropsForm::PickFont(int which)
{
    TFont &f = which == 0 ? FEdit.TextFont : which == 1 ? FEdit.RefDesFont : FEdit.ParamFont;
    QFontDialog dialog(FontToQFont(f), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The font dialog offers no colour, so the old one is carried over.
    f = QFontToFont(dialog.currentFont(), f.Color);
    Changed();
}

// Keeps at least one row in the grid: the last one is blanked instead of removed. With several
// rows and no current cell, nothing is deleted.
void TSchemPropsForm::DeleteRow()
{
    const int row = ParamList->currentRow();
    if (ParamList->rowCount() <= 1) {
        ParamList->setItem(0, 0, new QTableWidgetItem);
        ParamList->setItem(0, 1, new QTableWidgetItem);
    } else if (row >= 0) {
        ParamList->removeRow(row);
    }
    Changed();
}

void TSchemPropsForm::InsertRow()
{
    // The new row goes above the current one. Without a current cell currentRow() is -1, which
    // becomes 0, the top; this also covers the empty grid Load() starts from.
    const int row = std::max(0, ParamList->currentRow());
    ParamList->insertRow(std::min(row, ParamList->rowCount()));
    Changed();
}

// The form is made anew for each call, so nothing edited for one page carries over to the next.
int TSchemFrame::EditSettings()
{
    TSchemPropsForm dialog(this);
    return dialog.showprops(*this);
}
