/*
 * Shows layers as an editable table whose columns the caller chooses, with buttons to add, delete
 * and reorder them. Each table row has a partner at the same index in FRows, which holds the
 * values no column shows; adding, deleting and moving must therefore change both in step. SetRow
 * fills the cells from a row, and Rows goes the other way, laying the cell contents over copies of
 * FRows and throwing at the first entry it can't accept. Until Rows is called, edits live in the
 * cells alone.
 */
#include "layout/LayerTable.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"
#include "ui/ModalDialog.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace {

const char *ColumnTitle(TLayerColumn c)
{
    switch (c) {
    case lcName: return "Name";
    case lcOffset: return "Z offset";
    case lcThickness: return "Thickness";
    case lcColour: return "Colour";
    case lcVisible: return "Visible";
    case lcEr: return "Er";
    case lcTand: return "Loss tangent";
    case lcCond: return "Conductivity";
    case lcMap: return "Layout layer";
    }
    return "";
}

// The one mapping from a numeric column to its field, used both to fill cells and to read them. It
// returns null for the other columns, so callers handle those first.
double *NumberField(TLayerRow &row, TLayerColumn c)
{
    switch (c) {
    case lcOffset: return &row.Offset;
    case lcThickness: return &row.Thickness;
    case lcEr: return &row.Er;
    case lcTand: return &row.Tand;
    case lcCond: return &row.Cond;
    default: return nullptr;
    }
}

} // namespace

// Twelve significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, with the decimal sign of
// the user's locale.
QString UserNumberText(double v)
{
    return QLocale().toString(v, 'g', 12);
}

// Tries the user's locale first, then the plain C notation with a decimal point. On failure v
// keeps its old value.
bool ReadUserNumber(const QString &text, double &v)
{
    bool ok = false;
    double x = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        x = text.trimmed().toDouble(&ok);
    // The conversions accept words such as "inf" and "nan", which are no use as a dimension, so
    // they are refused here.
    if (!ok || !std::isfinite(x))
        return false;
    v = x;
    return true;
}

TLayerTable::TLayerTable(std::vector<TLayerColumn> columns, const std::vector<TLayerRow> &rows, QWidget *parent)
    : QWidget(parent), Table(new QTableWidget(int(rows.size()), int(columns.size()))),
      AddButton(new QPushButton(QStringLiteral("Add"))), DeleteButton(new QPushButton(QStringLiteral("Delete"))),
      UpButton(new QPushButton(QStringLiteral("Up"))), DownButton(new QPushButton(QStringLiteral("Down"))),
      FColumns(std::move(columns)), FRows(rows)
{
    QStringList titles;
    for (const TLayerColumn c : FColumns)
        titles << QString::fromLatin1(ColumnTitle(c));
    Table->setObjectName(QStringLiteral("Layers"));
    Table->setHorizontalHeaderLabels(titles);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < int(FRows.size()); ++r)
        SetRow(r, FRows[std::size_t(r)]);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {AddButton, DeleteButton, UpButton, DownButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(Table, 1);
    box->addLayout(buttons);
    connect(AddButton, &QPushButton::clicked, this, &TLayerTable::AddRow);
    connect(DeleteButton, &QPushButton::clicked, this, &TLayerTable::DeleteRow);
    connect(UpButton, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(Table, &QTableWidget::cellDoubleClicked, this, &TLayerTable::PickColour);
    // Starts with a selection so that Delete, Up and Down have a row to act on at once.
    if (!FRows.empty())
        Table->selectRow(0);
}

void TLayerTable::SetRow(int r, const TLayerRow &row)
{
    for (int c = 0; c < int(FColumns.size()); ++c) {
        auto *cell = new QTableWidgetItem;
        // NumberField needs a row it may point into for writing, and the one passed in is const.
        TLayerRow copy = row;
        switch (const TLayerColumn col = FColumns[std::size_t(c)]) {
        case lcName:
            cell->setText(row.Name);
            break;
        case lcMap:
            cell->setText(row.Map);
            cell->setToolTip(QStringLiteral("The layout layer that copies of the items go to"));
            break;
        case lcColour:
            // Without the editable flag, a double click doesn't open a text editor over the cell
            // and is left to PickColour.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            cell->setBackground(ToQColor(row.Colour));
            cell->setData(Qt::DecorationRole, ToQColor(row.Colour)); // shows on a selected row too
            // The exact colour value is kept here, and Rows reads it back from this role; the
            // background and decoration are for display only.
            cell->setData(Qt::UserRole, QVariant::fromValue(uint(row.Colour)));
            cell->setToolTip(QStringLiteral("Double click to choose the colour"));
            break;
        case lcVisible:
            cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            cell->setCheckState(row.Visible ? Qt::Checked : Qt::Unchecked);
            break;
        default:
            cell->setText(UserNumberText(*NumberField(copy, col)));
            break;
        }
        // The table takes ownership of the cell and deletes any item that was at this place.
        Table->setItem(r, c, cell);
    }
}

std::vector<TLayerRow> TLayerTable::Rows() const
{
    std::vector<TLayerRow> out;
    std::set<QString> names;
    for (int r = 0; r < Table->rowCount(); ++r) {
        // Starting from the stored row carries over fields without a column, such as Origin and
        // InUse, so that the caller can match the row to its layer.
        TLayerRow row = FRows[std::size_t(r)];
        for (int c = 0; c < int(FColumns.size()); ++c) {
            const QTableWidgetItem *cell = Table->item(r, c);
            const QString text = cell ? cell->text().trimmed() : QString();
            const TLayerColumn col = FColumns[std::size_t(c)];
            switch (col) {
            case lcName:
                row.Name = text;
                break;
            case lcMap:
                row.Map = text;
                break;
            case lcColour:
                row.Colour = TColor(cell->data(Qt::UserRole).toUInt());
                break;
            case lcVisible:
                row.Visible = cell->checkState() == Qt::Checked;
                break;
            default:
                // The column's title goes into the message together with a row number counted from
                // 1, as the user sees it.
                if (!ReadUserNumber(text, *NumberField(row, col)))
                    throw ETrellinError(QStringLiteral("Layer %1: \"%2\" is no number for %3")
                                            .arg(r + 1)
                                            .arg(text, QString::fromLatin1(ColumnTitle(col)))
                                            .toStdString());
                break;
            }
        }
        if (row.Name.isEmpty())
            throw ETrellinError(QStringLiteral("Layer %1 has no name").arg(r + 1).toStdString());
        // Names are compared in lower case because the stack looks layers up without regard to
        // case: "Board" and "board" would be the same layer there.
        if (!names.insert(row.Name.toLower()).second)
            throw ETrellinError(QStringLiteral("Two layers are named \"%1\"").arg(row.Name).toStdString());
        out.push_back(row);
    }
    if (out.empty())
        throw ETrellinError("There must be at least one layer");
    return out;
}

void TLayerTable::AddRow()
{
    // A new layer stands on the one selected (or on the last), with the next free name.
    const int at = Table->currentRow() >= 0 ? Table->currentRow() + 1 : Table->rowCount();
    TLayerRow row;
    row.Colour = 0x00C000;
    row.Thickness = 1;
    // With three rows the search starts at "Layer4"; if a stored row already has that name in any
    // case, "Layer5" is tried next.
    for (int k = Table->rowCount() + 1;; ++k) {
        row.Name = QStringLiteral("Layer%1").arg(k);
        bool taken = false;
        for (int r = 0; r < Table->rowCount(); ++r)
            taken = taken || FRows[std::size_t(r)].Name.compare(row.Name, Qt::CaseInsensitive) == 0;
        if (!taken)
            break;
    }
    Table->insertRow(at);
    // Inserted at the same index as the table row, before SetRow fills the cells, so both lists
    // line up again.
    FRows.insert(FRows.begin() + at, row);
    SetRow(at, row);
    Table->selectRow(at);
}

void TLayerTable::DeleteRow()
{
    const int r = Table->currentRow();
    if (r < 0)
        return;
    // InUse comes from the stored row, as no cell shows it. The check precedes any removal, so a
    // refusal leaves table and rows untouched.
    if (FRows[std::size_t(r)].InUse) {
        UserPrompt().Show(TPromptKind::Error, QStringLiteral("The layer \"%1\" holds items or ports: delete them first")
                                                  .arg(FRows[std::size_t(r)].Name));
        return;
    }
    Table->removeRow(r);
    FRows.erase(FRows.begin() + r);
}

void TLayerTable::MoveRow(int by)
{
    // Row 0 moved up gives -1 and the last row moved down gives the row count; both are refused
    // below, as is having no current row.
    const int r = Table->currentRow(), to = r + by;
    if (r < 0 || to < 0 || to >= Table->rowCount())
        return;
    // The cells move with the row's data.
    for (int c = 0; c < Table->columnCount(); ++c) {
        // Both items are taken out before either is put back, since setItem would delete an item
        // still occupying the target cell.
        QTableWidgetItem *a = Table->takeItem(r, c);
        QTableWidgetItem *b = Table->takeItem(to, c);
        Table->setItem(r, c, b);
        Table->setItem(to, c, a);
    }
    // Keeps Origin and InUse with the layer they belong to, now that its cells have moved.
    std::swap(FRows[std::size_t(r)], FRows[std::size_t(to)]);
    // The selection follows the moved layer, so repeated clicks carry the same one further.
    Table->selectRow(to);
}

// Receives double clicks from every column and reacts only in the colour one. Cancelling the
// colour dialog leaves the cell as it was.
void TLayerTable::PickColour(int r, int c)
{
    if (FColumns[std::size_t(c)] != lcColour)
        return;
    QTableWidgetItem *cell = Table->item(r, c);
    QColorDialog dialog(ToQColor(TColor(cell->data(Qt::UserRole).toUInt())), this);
    if (ExecModal(dialog) == QDialog::Accepted) {
        const TColor colour = ToTColor(dialog.currentColor());
        // All three roles change together, so that the value Rows reads and the colour on display
        // agree.
        cell->setData(Qt::UserRole, QVariant::fromValue(uint(colour)));
        cell->setBackground(ToQColor(colour));
        cell->setData(Qt::DecorationRole, ToQColor(colour));
    }
}
