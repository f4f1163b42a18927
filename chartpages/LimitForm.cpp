/*
 * Edits one limit line by way of a grid whose row 0 holds the captions and whose later rows hold x
 * and one or two bounds. Activate copies the line into the widgets, the buttons and the context
 * menu work on the grid, and ApplyClick writes the result back. Cancel therefore drops only what
 * has not been applied yet. Lim is borrowed, so the limit line must outlive the dialog's use of
 * it. The ids of the Type buttons are the same numbers as the line's Gtype.
 */
#include "chartpages/LimitForm.h"

#include "chartpages/Limits.h"
#include "numeric/ChartGeometry.h"
#include "ui/FloatEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/Range.h"
#include "ui/XYgrid.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TLimitForm::TLimitForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Limit lines");
    auto *layout = new QHBoxLayout(this);
    Grid = new Txygrid(this);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        menu.addAction("Insert", this, &TLimitForm::InsertClick);
        menu.addAction("Delete", this, &TLimitForm::DeleteClick);
        menu.addAction("Clear", this, &TLimitForm::ClearClick);
        // A scroll area reports the menu position in viewport coordinates, so the viewport has to
        // do the mapping; the grid widget itself would be off by its frame and headers.
        menu.exec(Grid->viewport()->mapToGlobal(p));
    });
    layout->addWidget(Grid, 1);

    auto *side = new QVBoxLayout;
    auto *typeBox = new QGroupBox("Type", this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    Type = new QButtonGroup(this);
    const char *kinds[3] = {"< Target", "> Target", "= Target"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(kinds[i], typeBox);
        Type->addButton(b, i);
        typeLayout->addWidget(b);
    }
    connect(Type, &QButtonGroup::idClicked, this, &TLimitForm::SetColumns);
    side->addWidget(typeBox);

    auto *values = new QGridLayout;
    Target = new TFloatEdit(this);
    Target->SetDigits(2);
    Target->SetValue(1);
    Tol = new TFloatEdit(this);
    Tol->SetDigits(2);
    Tol->SetValue(1);
    Hashing = new QSpinBox(this);
    Hashing->setRange(1, 50);
    Hashing->setSuffix("%");
    values->addWidget(new QLabel("Target", this), 0, 0);
    values->addWidget(Target, 0, 1);
    values->addWidget(new QLabel("Tol", this), 1, 0);
    values->addWidget(Tol, 1, 1);
    values->addWidget(new QLabel("Hashing", this), 2, 0);
    values->addWidget(Hashing, 2, 1);
    side->addLayout(values);

    Range = new Trange(this);
    Range->setTitle("Range");
    Range->SetStart(1);
    Range->SetStop(10);
    Range->SetStep(1);
    side->addWidget(Range);
    auto *rangeButtons = new QHBoxLayout;
    auto *add = new QPushButton("Add", this);
    auto *replace = new QPushButton("Replace", this);
    connect(add, &QPushButton::clicked, this, &TLimitForm::AddClick);
    connect(replace, &QPushButton::clicked, this, &TLimitForm::ReplaceClick);
    rangeButtons->addWidget(add);
    rangeButtons->addWidget(replace);
    side->addLayout(rangeButtons);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    auto *apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    auto *update = buttons->addButton("Update Instances", QDialogButtonBox::ActionRole);
    // The values have to be written before accept, since the caller may read the limit line as
    // soon as Execute returns.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        ApplyClick();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("html\\Limits.htm")); });
    if (QPushButton *help = buttons->button(QDialogButtonBox::Help))
        help->setEnabled(HelpTopicExists(QStringLiteral("html\\Limits.htm")));
    connect(apply, &QPushButton::clicked, this, &TLimitForm::ApplyClick);
    connect(update, &QPushButton::clicked, this, &TLimitForm::UpdateInstancesClick);
    side->addWidget(buttons);
    layout->addLayout(side);
}

int TLimitForm::Execute(TLimit *L, int X, int Y)
{
    Lim = L;
    move(X, Y);
    Activate();
    return ExecModal(*this);
}

void TLimitForm::Activate()
{
    if (!Lim)
        return;
    setWindowTitle("Limit Line-" + Lim->Name());
    Target->SetValue(Lim->Target);
    Hashing->setValue(Lim->Hash);
    // TLimit::Load takes the kind from the text unchecked, and button() returns null for an id
    // outside 0 to 2.
    const int kind = std::clamp(Lim->Gtype, 0, 2);
    Type->button(kind)->setChecked(true);
    // Checking a button in code does not emit idClicked, so the columns must be set here as well.
    SetColumns(kind);
    Grid->Clear();
    for (const TXYZpoint &p : Lim->values)
        Grid->add(p.x, p.y, p.z);
}

void TLimitForm::SetColumns(int kind)
{
    // Only kind 2 has both a lower and an upper bound; the other kinds need just x and one limit.
    Grid->setColcount(kind == 2 ? 3 : 2);
    Grid->SetLeftcaption("X value");
    if (kind == 2) {
        Grid->SetRightcaption("Min");
        Grid->SetCells(2, 0, "Max");
    } else {
        Grid->SetRightcaption("Limit");
    }
}

void TLimitForm::AddClick()
{
    const double start = Range->Start();
    const double stop = Range->Stop();
    const double step = Range->Step();
    // A zero step would divide by zero in the row count below.
    if (step == 0)
        return;
    // Counts both ends: 1 to 10 by 1 gives 10 rows. Rounding absorbs small errors of the division,
    // and 0 to 1 by 0.3 gives 4.33, so 4 rows ending at 0.9. When the step points away from stop
    // the count is zero or less and no rows are added.
    const int n = static_cast<int>(RoundHalfEven((stop - start) / step + 1));
    const double target = double(Target->Value());
    const double tol = double(Tol->Value());
    const bool band = Type->checkedId() == 2;
    for (int a = 0; a < n; ++a) {
        // Each x is computed from start, because adding the step over and over would pile up
        // rounding errors.
        const double x = start + a * step;
        if (band)
            Grid->add(x, target - tol, target + tol);
        else
            Grid->add(x, target, 0);
    }
    // New rows stand below the old ones, and Sort keeps the first row for each x. A row already at
    // x = 3 thus wins over a generated one; ReplaceClick clears the grid first to avoid that.
    Sort();
}

void TLimitForm::ReplaceClick()
{
    Grid->Clear();
    AddClick();
}

void TLimitForm::InsertClick()
{
    const int r = Grid->Row();
    Grid->RowInsert();
    // The first data row has only captions above it, so there is nothing to average with, and it
    // takes its values from the row below.
    if (r == 1) {
        for (int c = 0; c < 2; ++c)
            Grid->setvalues(c, 1, Grid->getvalues(c, 2));
        return;
    }
    // At the bottom of the grid no following row exists to average with, so the new row is left as
    // inserted.
    if (r + 1 >= Grid->RowCount())
        return;
    // The new row lands midway between its neighbours: between (2, 10) and (4, 20) it becomes (3,
    // 15), which leaves the shape of the line unchanged.
    for (int c = 0; c < Grid->colcount(); ++c)
        Grid->setvalues(c, r, (Grid->getvalues(c, r - 1) + Grid->getvalues(c, r + 1)) / 2);
}

void TLimitForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\Limits.htm"));
    QDialog::keyReleaseEvent(e);
}

void TLimitForm::DeleteClick() { Grid->DeleteRow(Grid->Row()); }

void TLimitForm::ClearClick() { Grid->Clear(); }

void TLimitForm::Sort()
{
    struct Row {
        double x, y, z;
    };
    std::vector<Row> rows;
    for (int r = 1; r < Grid->RowCount(); ++r) {
        const Row row{Grid->getvalues(0, r), Grid->getvalues(1, r), Grid->getvalues(2, r)};
        // Only exactly equal x values count as duplicates, and the row higher up in the grid
        // survives.
        if (std::none_of(rows.begin(), rows.end(), [&](const Row &o) { return o.x == row.x; }))
            rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.x < b.x; });
    // The extra row is the caption row. Setting the count also removes the rows left over when
    // duplicates were dropped.
    Grid->SetRowCount(int(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        Grid->setvalues(0, r, rows[i].x);
        Grid->setvalues(1, r, rows[i].y);
        if (Grid->colcount() == 3)
            Grid->setvalues(2, r, rows[i].z);
    }
}

void TLimitForm::ApplyClick()
{
    if (!Lim)
        return;
    // TestLimit walks the points in ascending x, so unsorted rows must not reach the limit line.
    Sort();
    // checkedId is -1 when no button is checked; that is stored as kind 0.
    const int kind = std::max(0, Type->checkedId());
    Lim->values.clear();
    for (int r = 1; r < Grid->RowCount(); ++r)
        Lim->Addpoint(Grid->getvalues(0, r), Grid->getvalues(1, r), kind == 2 ? Grid->getvalues(2, r) : 0);
    Lim->Gtype = kind;
    Lim->Target = double(Target->Value());
    Lim->Hash = Hashing->value();
}

void TLimitForm::UpdateInstancesClick()
{
    // Applying first makes the callback see what the grid shows now, not the state of the last
    // Apply.
    ApplyClick();
    if (Lim && OnUpdateInstances)
        OnUpdateInstances(*Lim);
}
