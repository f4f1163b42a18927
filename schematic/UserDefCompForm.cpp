/*
 * Edits one user-defined component in a dialog with a tab each for its general data and symbol,
 * its default properties and its code. Execute copies the component into the widgets, and OkClick
 * writes them back only after its checks pass, so leaving by Cancel changes nothing. The
 * properties exist both in the grid and in the working list Properties; methods that add, delete
 * or move rows first call RowsAsTyped, so that text typed in the cells is not lost. The port count
 * decides which library symbols are listed, and the current row of that list decides Chosen, which
 * OkClick stores.
 */
#include "schematic/UserDefCompForm.h"

#include "data/CNumber.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"
#include "schematic/DiagramItems.h"
#include "schematic/SymbolLibrary.h"
#include "ui/ShellServices.h"
#include "ui/UnwrappedLines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <set>

// When set, Execute calls this in place of the modal exec(), so the filled dialog can be driven by
// code without waiting for a user.
std::function<void(TUserDefCompForm &)> TUserDefCompForm::ExecHook;

namespace {

// The order must be that of TpropType: SetRow uses the enum value as the combo index, and
// RowsAsTyped casts the index back. A word inserted or moved here alone would change the type of
// properties on OK.
const char *const kKinds[] = {"String", "Int", "Float", "Complex", "List", "Net"};
// Tied to TUnitType by position in the same way.
const char *const kUnits[] = {"None", "Freq", "Res",   "Cap",   "Ind",  "voltage", "Current",
                              "Time", "Length", "Power", "Angle", "Temp", "Gain",    "Adm"};
// Grid columns from left to right; the header labels and widths in the constructor follow this
// order, and colCount, being last, is the number of columns.
enum { colName, colKind, colValue, colUnit, colVisible, colDescription, colCount };

// The combo is made without a parent: the grid cell or layout it is put into takes ownership.
QComboBox *Combo(const char *const *words, int n, int current)
{
    auto *c = new QComboBox;
    for (int i = 0; i < n; ++i)
        c->addItem(QString::fromLatin1(words[i]));
    c->setCurrentIndex(current);
    return c;
}

} // namespace

// The empty function frames shown when a component has no code lines. They are ordinary editor
// text, so pressing OK stores them in the component even if the user never opened the tab.
QStringList TUserDefCompForm::InitialCode()
{
    return {"func Initialise():Cmatrix", "", "endfunc; ", "", "func Calculate(Freq:float):Cmatrix", "",
            "endfunc; "};
}

// Builds the widgets first and connects the signals last, so that setting ranges and start values
// here runs none of the handlers. No component is known yet; Execute supplies it.
TUserDefCompForm::TUserDefCompForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Defined Component"));
    Pages = new QTabWidget;

    // Information
    auto *info = new QWidget;
    IconCombo = new QComboBox;
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon,         QStyle::SP_ComputerIcon,
                                            QStyle::SP_DriveHDIcon,      QStyle::SP_DirIcon,
                                            QStyle::SP_MessageBoxInformation, QStyle::SP_MediaPlay,
                                            QStyle::SP_DialogApplyButton,    QStyle::SP_BrowserReload};
    // The item's position is the icon index stored in the component, so a reordered list would
    // give saved components other icons.
    for (std::size_t i = 0; i < std::size(icons); ++i)
        IconCombo->addItem(style()->standardIcon(icons[i]), QString::number(i));
    PortsEdit = new QSpinBox;
    PortsEdit->setRange(1, 32);
    DesigEdit = new QLineEdit(QStringLiteral("CP"));
    NameEdit = new QLineEdit;
    SymbolList = new QListWidget;
    // The preview is a private diagram with a view on it; ShowSymbol refills it with a single
    // symbol.
    FSymbolDiagram = std::make_unique<TDiagramModel>();
    SymbolView = new TDiagram(*FSymbolDiagram);
    SymbolView->setMinimumSize(160, 120);
    CurrentEdit = new QLineEdit;
    CurrentEdit->setReadOnly(true);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Icon")), 0, 0);
    fields->addWidget(IconCombo, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Ports")), 1, 0);
    fields->addWidget(PortsEdit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Designator")), 2, 0);
    fields->addWidget(DesigEdit, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Name")), 3, 0);
    fields->addWidget(NameEdit, 3, 1);
    auto *symbolBox = new QGroupBox(QStringLiteral("Symbol"));
    auto *symbolLayout = new QGridLayout(symbolBox);
    symbolLayout->addWidget(new QLabel(QStringLiteral("Compatible Symbols")), 0, 0);
    symbolLayout->addWidget(SymbolList, 1, 0, 2, 1);
    symbolLayout->addWidget(SymbolView, 1, 1);
    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current")));
    current->addWidget(CurrentEdit);
    symbolLayout->addLayout(current, 2, 1);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(fields);
    infoLayout->addWidget(symbolBox, 1);
    Pages->addTab(info, QStringLiteral("Information"));

    // Properties
    auto *props = new QWidget;
    PropGrid = new QTableWidget(0, colCount);
    PropGrid->setHorizontalHeaderLabels({"Name", "Type", "Default", "Units", "Visible", "Description"});
    PropGrid->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[col, width] : {std::pair{colName, 90}, {colKind, 90}, {colValue, 80}, {colUnit, 90}, {colVisible, 50}})
        PropGrid->setColumnWidth(col, width);
    PropGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PropGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TypeCombo = Combo(kKinds, int(std::size(kKinds)), PT_Float);
    AddBtn = new QPushButton(QStringLiteral("Add"));
    DeleteBtn = new QPushButton(QStringLiteral("Delete"));
    UpBtn = new QPushButton(QStringLiteral("Move Up"));
    DownBtn = new QPushButton(QStringLiteral("Move Down"));
    auto *propButtons = new QHBoxLayout;
    propButtons->addWidget(TypeCombo);
    for (QPushButton *b : {AddBtn, DeleteBtn, UpBtn, DownBtn})
        propButtons->addWidget(b);
    propButtons->addStretch();
    auto *propLayout = new QVBoxLayout(props);
    propLayout->addWidget(PropGrid, 1);
    propLayout->addLayout(propButtons);
    Pages->addTab(props, QStringLiteral("Properties"));

    // Code
    CodeEdit = new QPlainTextEdit;
    CodeEdit->setFont(QFont(QStringLiteral("Monospace")));
    ShowLinesUnwrapped(*CodeEdit);
    CodeEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    Pages->addTab(CodeEdit, QStringLiteral("Code"));
    for (int n = 0; n < 10; ++n) {
        const Qt::Key key = Qt::Key(Qt::Key_0 + n);
        // Each lambda keeps its own copy of n: for n = 3, Ctrl+Shift+3 sets bookmark 3 and Ctrl+3
        // goes to it.
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key), CodeEdit), &QShortcut::activated, this,
                [this, n] { SetBookmark(n); });
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), CodeEdit), &QShortcut::activated, this,
                [this, n] { GotoBookmark(n); });
    }

    OkBtn = new QPushButton(QStringLiteral("OK"));
    HelpBtn = new QPushButton(QStringLiteral("Help"));
    CancelBtn = new QPushButton(QStringLiteral("Cancel"));
    OkBtn->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(560, 440);

    connect(PortsEdit, &QSpinBox::valueChanged, this, [this] { FillSymbolList(); });
    connect(SymbolList, &QListWidget::currentRowChanged, this, [this] { ShowSymbol(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddProperty(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteProperty(); });
    connect(UpBtn, &QPushButton::clicked, this, [this] { MoveProperty(-1); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { MoveProperty(1); });
    connect(CodeEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { CodeMenu(p); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { ShellServices().ShowHelp(QStringLiteral("html\\UserComponents.htm")); });
}

// Members are destroyed before the QDialog base deletes its child widgets, so without this line
// the view would outlive FSymbolDiagram. Deleting a child also takes it off its parent's list, so
// it is not deleted twice.
TUserDefCompForm::~TUserDefCompForm()
{
    // The view goes before the diagram it shows.
    delete SymbolView;
}

// ShowSymbol fits the view too, but during Execute, before the dialog is laid out; that first fit
// has to be repeated here.
void TUserDefCompForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The preview has its size only now.
    FSymbolDiagram->FitView();
}

// Loads the component into the widgets, runs the dialog and returns its result code. The component
// is not copied: the pointer is kept for OkClick and must stay valid while the dialog is open.
int TUserDefCompForm::Execute(TUserDefComp *component)
{
    Component = component;
    Properties = component->Properties;
    FillGrid();
    {
        // The blocker keeps the new port count from filling the symbol list now; FillSymbolList is
        // called once below. The spin box holds 1 to 32, so a stored count of 0 shows as 1.
        const QSignalBlocker block(PortsEdit);
        PortsEdit->setValue(component->PortCount);
    }
    // With eight icons the index is held to 0..7, so a stored 12 shows the last icon and OK would
    // store 7.
    IconCombo->setCurrentIndex(std::clamp(component->IconIndex, 0, IconCombo->count() - 1));
    NameEdit->setText(component->Name);
    DesigEdit->setText(component->RefDesig.isEmpty() ? QStringLiteral("CP") : component->RefDesig);
    CodeEdit->setPlainText((component->Code->Text.isEmpty() ? InitialCode() : component->Code->Text).join(u'\n'));
    // 0 marks a bookmark as unset, since stored line numbers begin at 1. The dialog may be used
    // for another component, whose code the old lines would not fit.
    FBookmarks.fill(0);
    FillSymbolList();
    // The component's own symbol stays chosen when it fits.
    if (component->Symbol) {
        // MatchFixedString ignores case, as the library's FindItem does. Making the item current
        // runs ShowSymbol through the signal when the row changes, which updates Chosen.
        const auto found = SymbolList->findItems(component->Symbol->Name(), Qt::MatchFixedString);
        if (!found.isEmpty())
            SymbolList->setCurrentItem(found.first());
    }
    Pages->setCurrentIndex(0);
    if (ExecHook) {
        // A hook that neither accepts nor rejects then counts as a cancel, rather than returning
        // the result of an earlier run.
        setResult(QDialog::Rejected);
        ExecHook(*this);
        return result();
    }
    return exec();
}

// ---------------------------------------------------------------- information

void TUserDefCompForm::FillSymbolList()
{
    // Clearing and refilling would otherwise run ShowSymbol for passing rows; it is called once at
    // the end instead. That call is also needed when the list stays empty, to reset Chosen and the
    // preview.
    const QSignalBlocker block(SymbolList);
    SymbolList->clear();
    const TdrawLibrary &library = SymbolLibrary();
    // Only symbols with as many pins as the component has ports are offered. NodeCount is the
    // length of the pin array, so a skipped pin number counts as well.
    for (int i = 0; i < library.ItemCount(); ++i)
        if (library.GetItem(i)->NodeCount() == PortsEdit->value())
            SymbolList->addItem(library.GetItem(i)->Name());
    if (SymbolList->count() > 0)
        SymbolList->setCurrentRow(0);
    ShowSymbol();
}

// Makes the current list row the choice. The list holds only names, so the definition is fetched
// from the library again; with no row, Chosen becomes null and OK leaves the component without a
// symbol.
void TUserDefCompForm::ShowSymbol()
{
    const QListWidgetItem *item = SymbolList->currentItem();
    Chosen = item ? SymbolLibrary().FindItem(item->text()) : nullptr;
    CurrentEdit->setText(Chosen ? Chosen->Name() : QString());
    // Emptied before the test below, so that no earlier symbol stays in view when nothing is
    // chosen.
    FSymbolDiagram->clear();
    if (!Chosen)
        return;
    auto s = std::make_unique<schem::Tsymbol>(FSymbolDiagram.get(), Chosen);
    s->Name = Chosen->Name();
    FSymbolDiagram->AddSymbol(std::move(s), 0, 0);
    FSymbolDiagram->FitView();
}

// ---------------------------------------------------------------- properties

void TUserDefCompForm::SetRow(int row, const TdefaultProp &p)
{
    PropGrid->setItem(row, colName, new QTableWidgetItem(p.Name));
    PropGrid->setCellWidget(row, colKind, Combo(kKinds, int(std::size(kKinds)), int(p.PropType)));
    PropGrid->setItem(row, colValue, new QTableWidgetItem(p.Value));
    PropGrid->setCellWidget(row, colUnit, Combo(kUnits, int(std::size(kUnits)), int(p.UnitType)));
    auto *visible = new QTableWidgetItem;
    // Without the editable flag the cell offers only its check box, no text.
    visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    visible->setCheckState(p.visible ? Qt::Checked : Qt::Unchecked);
    PropGrid->setItem(row, colVisible, visible);
    PropGrid->setItem(row, colDescription, new QTableWidgetItem(p.Description));
}

void TUserDefCompForm::FillGrid()
{
    // Going through zero rows drops the old items and combos before new ones are made.
    PropGrid->setRowCount(0);
    PropGrid->setRowCount(int(Properties.size()));
    for (std::size_t i = 0; i < Properties.size(); ++i)
        SetRow(int(i), Properties[i]);
}

// Returns the grid's contents unchecked, laid over a copy of Properties. Row r of the grid must
// belong to entry r of Properties, or the fields that are not shown would join the wrong property.
Tplist TUserDefCompForm::RowsAsTyped() const
{
    // Min, max and dB flags are not shown: they stay with their row.
    Tplist rows = Properties;
    rows.resize(std::size_t(PropGrid->rowCount()));
    for (int r = 0; r < PropGrid->rowCount(); ++r) {
        TdefaultProp &p = rows[std::size_t(r)];
        p.Name = PropGrid->item(r, colName)->text().trimmed();
        p.PropType = TpropType(static_cast<QComboBox *>(PropGrid->cellWidget(r, colKind))->currentIndex());
        p.Value = PropGrid->item(r, colValue)->text().trimmed();
        p.UnitType = TUnitType(static_cast<QComboBox *>(PropGrid->cellWidget(r, colUnit))->currentIndex());
        p.visible = PropGrid->item(r, colVisible)->checkState() == Qt::Checked;
        p.Description = PropGrid->item(r, colDescription)->text().trimmed();
    }
    return rows;
}

// Returns the rows for storing, or throws ETrellinError with a message for the user at the first
// row that fails.
Tplist TUserDefCompForm::GridProperties() const
{
    const Tplist list = RowsAsTyped();
    std::set<QString> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TdefaultProp &p = list[i];
        if (p.Name.isEmpty())
            throw ETrellinError("Property " + std::to_string(i + 1) + " has no name");
        // Names are compared in upper case, so "Gain" and "GAIN" clash; insert reports false in
        // second when the name is already there.
        if (!names.insert(p.Name.toUpper()).second)
            throw ETrellinError(("Property name " + p.Name + " is used twice").toStdString());
        double v = 0;
        // Only Float and Int defaults must read as numbers; for other types the text is taken as
        // it stands.
        if ((p.PropType == PT_Float || p.PropType == PT_Int) && !TryStrToFloatC(p.Value, v))
            throw ETrellinError(("The default of " + p.Name + " is not a number: \"" + p.Value + "\"").toStdString());
    }
    return list;
}

void TUserDefCompForm::AddProperty()
{
    // Taken over before the push_back, so that the new entry and the new grid row get the same
    // index. With two properties present the new one is named "P3".
    Properties = RowsAsTyped();
    TdefaultProp p;
    p.Name = "P" + QString::number(Properties.size() + 1);
    p.PropType = TpropType(TypeCombo->currentIndex());
    p.Value = p.PropType == PT_Float || p.PropType == PT_Int ? QStringLiteral("0") : QString();
    p.visible = true;
    Properties.push_back(p);
    const int row = PropGrid->rowCount();
    PropGrid->insertRow(row);
    SetRow(row, p);
    PropGrid->selectRow(row);
}

void TUserDefCompForm::DeleteProperty()
{
    const int row = PropGrid->currentRow();
    if (row < 0 || row >= PropGrid->rowCount())
        return;
    // Read while the grid still has the row: erasing the same index from both sides afterwards
    // keeps the hidden fields beside their own rows.
    Properties = RowsAsTyped();
    Properties.erase(Properties.begin() + row);
    PropGrid->removeRow(row);
}

// Swaps the row with its neighbour, by being -1 for up and 1 for down. Row 0 moved up gives to =
// -1 and is ignored, as is the last row moved down.
void TUserDefCompForm::MoveProperty(int by)
{
    const int row = PropGrid->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= PropGrid->rowCount())
        return;
    Tplist rows = RowsAsTyped();
    // Whole entries are swapped, so the limits and flags that are not shown move with the name.
    std::swap(rows[std::size_t(row)], rows[std::size_t(to)]);
    Properties = rows;
    FillGrid();
    PropGrid->selectRow(to);
}

// ---------------------------------------------------------------- code

void TUserDefCompForm::SetBookmark(int n)
{
    // Block numbers begin at 0 and the stored line at 1, so the first line is kept as 1. It is a
    // plain number and does not follow the text when lines are inserted above it.
    FBookmarks[std::size_t(n)] = CodeEdit->textCursor().blockNumber() + 1;
}

void TUserDefCompForm::GotoBookmark(int n)
{
    const int line = FBookmarks[std::size_t(n)];
    if (line <= 0)
        return;
    // A line beyond the end, after the code was shortened, gives an invalid block, and the cursor
    // stays where it is.
    const QTextBlock b = CodeEdit->document()->findBlockByNumber(line - 1);
    if (!b.isValid())
        return;
    QTextCursor c(b);
    CodeEdit->setTextCursor(c);
    CodeEdit->setFocus();
}

// Builds the menu anew at each request, so the "Goto Bookmark" entries are enabled according to
// the bookmarks set at that moment.
void TUserDefCompForm::CodeMenu(const QPoint &at)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Cut"), CodeEdit, &QPlainTextEdit::cut);
    menu.addAction(QStringLiteral("Copy"), CodeEdit, &QPlainTextEdit::copy);
    menu.addAction(QStringLiteral("Paste"), CodeEdit, &QPlainTextEdit::paste);
    menu.addAction(QStringLiteral("Delete"), CodeEdit, [this] { CodeEdit->textCursor().removeSelectedText(); });
    menu.addSeparator();
    QMenu *set = menu.addMenu(QStringLiteral("Set Bookmark"));
    QMenu *go = menu.addMenu(QStringLiteral("Goto Bookmark"));
    for (int n = 0; n < 10; ++n) {
        set->addAction(QStringLiteral("Bookmark %1").arg(n), this, [this, n] { SetBookmark(n); });
        QAction *g = go->addAction(QStringLiteral("Bookmark %1").arg(n), this, [this, n] { GotoBookmark(n); });
        g->setEnabled(FBookmarks[std::size_t(n)] > 0);
    }
    menu.exec(CodeEdit->mapToGlobal(at));
}

// ---------------------------------------------------------------- OK

bool TUserDefCompForm::OkClick()
{
    Tplist props;
    try {
        if (NameEdit->text().trimmed().isEmpty())
            throw ETrellinError("The component needs a name");
        props = GridProperties();
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
        return false;
    }
    Component->Name = NameEdit->text().trimmed();
    Component->RefDesig = DesigEdit->text().trimmed();
    Component->PortCount = PortsEdit->value();
    Component->IconIndex = IconCombo->currentIndex();
    Component->Symbol = Chosen;
    Component->Properties = props;
    Properties = props;
    // Splitting an empty text gives one empty line, not an empty list, so a component whose code
    // was erased opens blank next time instead of with InitialCode.
    Component->Code->Text = CodeEdit->toPlainText().split(u'\n');
    accept();
    return true;
}
