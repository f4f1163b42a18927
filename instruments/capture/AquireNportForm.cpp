/*
 * Guides the user through an N-port measurement one cable move at a time. Execute resets the
 * wizard and shows the dialog; each press of Next then runs Step, a state machine that reads what
 * the present connections allow and lists the next ones. State, L, N and VNAports hold the
 * position between presses, so Step and BackBtnClick must change them together. Readings collect
 * in Results for the caller to take after Accepted, while the grid marks the parameters already
 * read.
 */
#include "instruments/capture/AquireNportForm.h"

#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/VNA.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

constexpr int MarkRole = Qt::UserRole + 1;
constexpr int MemoHeight = 89;

// A measured cell: a green circle with a black outline.
class TMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(MarkRole).toBool())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::black);
        painter->setBrush(Qt::green);
        painter->drawEllipse(option.rect.adjusted(5, 5, -6, -6));
        painter->restore();
    }
};

void Pump() { QCoreApplication::processEvents(); }

QString Connect(int vnaPort, int dutPort)
{
    return "Connect VNA port " + QString::number(vnaPort) + " to DUT port " + QString::number(dutPort);
}

} // namespace

TAquireNportForm &AquireNportForm(QWidget *parent)
{
    static QPointer<TAquireNportForm> form;
    if (!form)
        form = new TAquireNportForm(parent);
    return *form;
}

TAquireNportForm::TAquireNportForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AquireNportForm"));
    setWindowTitle(QStringLiteral("Guided N-port capture"));
    DrawGrid1 = new QTableWidget(this);
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    // Without this the style's minimum section size could keep cells wider than the 20 pixels
    // Execute asks for.
    DrawGrid1->horizontalHeader()->setMinimumSectionSize(1);
    DrawGrid1->verticalHeader()->setMinimumSectionSize(1);
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    DrawGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table does not take ownership of a delegate, so the table is also made its parent.
    DrawGrid1->setItemDelegate(new TMarkDelegate(DrawGrid1));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    NextBtn = new QPushButton(QStringLiteral("Start"), this);
    BackBtn = new QPushButton(QStringLiteral("Back"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    BackBtn->hide();
    connect(NextBtn, &QPushButton::clicked, this, [this] { ReportCaptureErrors([this] { NextBtnClick(); }); });
    connect(BackBtn, &QPushButton::clicked, this, [this] { ReportCaptureErrors([this] { BackBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(352, 262);
}

int TAquireNportForm::Execute(int Noports, TVNA *AVNA)
{
    DUTports = Noports;
    VNA1 = AVNA;
    if (!AVNA)
        throw ETrellinError("No source VNA selected");
    if (AVNA->Ports() < 2)
        throw ETrellinError("Guided capture requires min 2 port VNA");
    // The form is reused, so the marks, state and captions of an earlier run are wiped here.
    // Results is reset later, on the first press of Start.
    Memo1->clear();
    State = 0;
    N = 0;
    BackBtn->hide();
    NextBtn->setText(QStringLiteral("Start"));
    const int cells = DUTports + 1;
    DrawGrid1->clear();
    DrawGrid1->setRowCount(cells);
    DrawGrid1->setColumnCount(cells);
    for (int k = 0; k < cells; ++k) {
        DrawGrid1->setRowHeight(k, 20);
        DrawGrid1->setColumnWidth(k, 20);
    }
    // Row 0 and column 0 are the grid's fixed cells: the DUT port numbers.
    const auto fixed = [this](int row, int col, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setBackground(palette().button());
        item->setTextAlignment(Qt::AlignCenter);
        DrawGrid1->setItem(row, col, item);
    };
    fixed(0, 0, QStringLiteral("S"));
    for (int k = 1; k < cells; ++k) {
        fixed(0, k, QString::number(k));
        fixed(k, 0, QString::number(k));
    }
    LayOut();
    return CaptureHost().ExecModal(*this);
}

// Fits the window to the grid, since the scroll bars are off. Four device ports make 5 cells a
// side, 5 * 21 + 3 = 108 pixels, so the width stays at 370 and the height is 108 + 89 + 120 = 317.
// From 13 device ports on (297 + 80 = 377) the width grows too.
void TAquireNportForm::LayOut()
{
    const int gridW = DrawGrid1->columnCount() * 21 + 3;
    const int gridH = DrawGrid1->rowCount() * 21 + 3;
    const int formW = qMax(370, gridW + 80);
    const int formH = qMax(300, gridH + MemoHeight + 120);
    resize(formW, formH);
    DrawGrid1->setGeometry((formW - gridW) / 2, 10, gridW, gridH);
    Memo1->setGeometry(20, 10 + gridH + 15, formW - 40, MemoHeight);
    const int y = 10 + gridH + 15 + MemoHeight + 15;
    BackBtn->setGeometry(formW - 3 * 90, y, 80, 26);
    NextBtn->setGeometry(formW - 2 * 90, y, 80, 26);
    CancelBtn->setGeometry(formW - 90, y, 80, 26);
}

bool TAquireNportForm::IsMarked(int row, int col) const
{
    const QTableWidgetItem *item = DrawGrid1->item(row, col);
    return item && item->data(MarkRole).toBool();
}

int TAquireNportForm::MarkCount() const
{
    int n = 0;
    for (int r = 1; r < DrawGrid1->rowCount(); ++r)
        for (int c = 1; c < DrawGrid1->columnCount(); ++c)
            n += IsMarked(r, c) ? 1 : 0;
    return n;
}

QStringList TAquireNportForm::MemoLines() const
{
    return Memo1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void TAquireNportForm::SetMark(int i, int j, bool on)
{
    if (i < 1 || j < 1 || i > DUTports || j > DUTports)
        return;
    QTableWidgetItem *item = DrawGrid1->item(i, j);
    if (!item) {
        item = new QTableWidgetItem;
        DrawGrid1->setItem(i, j, item);
    }
    item->setData(MarkRole, on);
}

// i and j are device ports, p and q the analyser ports wired to them. The abort is tested last, so
// the reading is already stored and marked when a stop is raised.
void TAquireNportForm::ReadParameter(int i, int j, int p, int q)
{
    Pump();
    ReadSParameter(*VNA1, p, q);
    Results.Store(i, j, VNA1->Screen);
    SetMark(i, j, true);
    if (ShellServices().AbortRequested())
        throw ECaptureAborted();
    Pump();
}

void TAquireNportForm::ShowMove() { Memo1->appendPlainText(Connect(VNAports, N)); }

void TAquireNportForm::UpdateButtons()
{
    if (N < DUTports)
        NextBtn->setText(QStringLiteral("Next"));
    BackBtn->setVisible(State > 0);
    if (N > DUTports)
        NextBtn->setText(QStringLiteral("Finish"));
}

void TAquireNportForm::NextBtnClick()
{
    Memo1->clear();
    // The caption itself is the state tested here, so this text must match the one UpdateButtons
    // sets.
    if (NextBtn->text() == QLatin1String("Finish")) {
        BackBtn->hide();
        NextBtn->setText(QStringLiteral("Start"));
        accept();
        return;
    }
    try {
        Step();
    } catch (...) {
        UpdateButtons();
        throw;
    }
    UpdateButtons();
}

// Covers the device in overlapping windows: first the pairs inside a window, then the last cable
// moves through the ports beyond it. With 2 analyser and 4 device ports, L = 0 reads ports 1 and
// 2, then pairs 1 with 3 and 4; L = 1 reads 2 and 3, then pairs 2 with 4; L = 2 reads 3 and 4, and
// N = 5 ends the run.
void TAquireNportForm::Step()
{
    if (!VNA1)
        throw ETrellinError("No source VNA selected");
    TVNA &vna = *VNA1;
    if (State == 0) {
        VNAports = vna.Ports();
        PrepareAnalyser(vna);
        Fpoints = vna.GetPoints();
        Results.Reset(DUTports, Fpoints);
        L = 0;
        State = 1;
    }
    for (;;) {
        // The last window can be narrower: 4 analyser ports on a 6-port device reach L = 3 in the
        // second window, where 3 ports are left.
        if (L + VNAports > DUTports)
            VNAports = DUTports - L;
        if (State == 1) {
            for (int k = 1; k <= VNAports; ++k)
                Memo1->appendPlainText(Connect(k, L + k));
            Memo1->appendPlainText(QStringLiteral("Load all other DUT ports with terminations."));
            State = 2;
            return;
        }
        if (State == 2) {
            for (int a = 1; a <= VNAports; ++a)
                for (int b = 1; b <= VNAports; ++b)
                    ReadParameter(L + a, L + b, a, b);
            // State and N move on only after the reads succeed, so Next repeats the whole window
            // after an error.
            State = 3;
            N = L + VNAports + 1;
            if (N > DUTports)
                return;
            continue;
        }
        if (State == 3) {
            ShowMove();
            State = 4;
            return;
        }
        // From State 4 on, the last cable sits on device port N. It is paired, in both directions,
        // with the ports whose cables stayed in place.
        vna.TakeSweep();
        for (int c = 1; c < VNAports; ++c) {
            ReadParameter(L + c, N, c, VNAports);
            ReadParameter(N, L + c, VNAports, c);
        }
        ++N;
        ++State;
        if (N <= DUTports) {
            ShowMove();
            return;
        }
        // The next window: its cross moves start afresh, so the button reads "Next".
        L += VNAports - 1;
        // L grew by one less than the window's width: the port that the last cable left is still
        // unpaired with those beyond, so it belongs to the next window.
        N = L;
        State = 1;
    }
}

// Going back removes marks but leaves Results alone; a repeated step stores its parameters again.
void TAquireNportForm::BackBtnClick()
{
    const int s = State;
    if (s == 0)
        return;
    if (s == 2 && L == 0) {
        // The first connections are shown: there is no step before them.
        return;
    }
    State = s - 1;
    // Before the first cable move come the window's own connections, so its marks go and
    // NextBtnClick replays State 1 to list them.
    if (s == 4) {
        for (int a = L + 1; a <= L + VNAports; ++a)
            for (int b = L + 1; b <= L + VNAports; ++b)
                SetMark(a, b, false);
        State = 1;
        NextBtnClick();
        return;
    }
    --N;
    if (s == 2) {
        L = L - VNAports + 1;
        N = DUTports;
        State = DUTports - L;
    }
    // Going back from State 5 with 2 analyser ports and L = 0, N has dropped from 4 to 3: S[1,3]
    // and S[3,1] lose their marks and the move to port 3 is shown again.
    for (int c = 1; c < VNAports; ++c) {
        SetMark(L + c, N, false);
        SetMark(N, L + c, false);
    }
    Memo1->clear();
    ShowMove();
    UpdateButtons();
}
