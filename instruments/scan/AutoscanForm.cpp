/*
 * Builds the dialog in which the user chooses transports, runs the instrument search and ticks the
 * results. Start copies the options into a scan object on the stack, wires its callbacks to the
 * log, grid and progress bar, and runs it on the window's own thread, where the scan's pump keeps
 * the buttons working. FScan is set for just that time: through it Stop and a close request reach
 * the running scan, and a second start is refused. The grid is the one store of results, filled by
 * AddRow and read back by Rows when Add passes on the ticked ones.
 */
#include "instruments/scan/AutoscanForm.h"

#include "platform/UserPrompt.h"
#include "ui/IPEdit.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString HelpTopic = QStringLiteral("html\\Auto_scan.htm");
// From ColClass on, the order is that of the text fields in TScanRow and of the header labels;
// AddRow and Rows both rely on it. ColCount stays last because it sizes the grid.
enum { ColSelect, ColClass, ColMaker, ColModel, ColAddress, ColDriver, ColCount };

} // namespace

// Widgets made without a parent get one when a layout, splitter or tab takes them in, so the
// dialog deletes them. The gpib pointer is only kept for handing to each scan; with a null one the
// GPIB search does nothing.
TAutoscan2Form::TAutoscan2Form(TGPIB *gpib, QWidget *parent) : QDialog(parent), FGpib(gpib)
{
    setWindowTitle(QStringLiteral("Scan for instruments"));
    resize(590, 361);
    Pages = new QTabWidget;
    auto *scanPage = new QSplitter(Qt::Vertical);
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Found = new QTableWidget(0, ColCount);
    Found->setHorizontalHeaderLabels({"Select", "Class", "Manufacturer", "Model", "Address", "Driver"});
    for (auto [col, width] : {std::pair{ColSelect, 40}, {ColClass, 80}, {ColMaker, 80}, {ColModel, 80},
                              {ColAddress, 150}, {ColDriver, 80}})
        Found->setColumnWidth(col, width);
    Found->verticalHeader()->hide();
    Found->verticalHeader()->setDefaultSectionSize(20);
    Found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scanPage->addWidget(Memo1);
    scanPage->addWidget(Found);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setTextVisible(false);
    auto *scanWidget = new QWidget;
    auto *scanLayout = new QVBoxLayout(scanWidget);
    scanLayout->addWidget(scanPage, 1);
    scanLayout->addWidget(ProgressBar1);
    Pages->addTab(scanWidget, QStringLiteral("Scan"));

    auto *options = new QWidget;
    auto *optLayout = new QVBoxLayout(options);
    SearchGPIB = new QCheckBox(QStringLiteral("Search GPIB"));
    // The only search that is on at first, so pressing Start in an untouched dialog sends nothing
    // to the network range below.
    SearchGPIB->setChecked(true);
    SearchLAN = new QCheckBox(QStringLiteral("Search LAN"));
    SearchVISA = new QCheckBox(QStringLiteral("Search Visa"));
    SearchUSB = new QCheckBox(QStringLiteral("Search USB"));
    SearchIVI = new QCheckBox(QStringLiteral("Search IVI"));
    for (QCheckBox *c : {SearchGPIB, SearchLAN, SearchVISA, SearchUSB, SearchIVI})
        optLayout->addWidget(c);
    auto *range = new QGroupBox(QStringLiteral("IP range"));
    auto *rangeLayout = new QFormLayout(range);
    IPaddress1 = new TIPEdit;
    IPaddress2 = new TIPEdit;
    // Room for four fields of three digits each.
    for (TIPEdit *e : {IPaddress1, IPaddress2})
        e->setMinimumSize(180, 24);
    // Both ends share their first three fields, as LanRange demands. Left as they are, they give
    // the 128 hosts from .1 to .128.
    IPaddress1->SetText(QStringLiteral("192.168.1.1"));
    IPaddress2->SetText(QStringLiteral("192.168.1.128"));
    rangeLayout->addRow(QStringLiteral("From"), IPaddress1);
    rangeLayout->addRow(QStringLiteral("To"), IPaddress2);
    optLayout->addWidget(range);
    optLayout->addStretch();
    Pages->addTab(options, QStringLiteral("Options"));

    StartButton = new QPushButton(QStringLiteral("Start"));
    StartButton->setDefault(true);
    ExitButton = new QPushButton(QStringLiteral("&Exit"));
    auto *help = new QPushButton(QStringLiteral("Help"));
    StopBtn = new QPushButton(QStringLiteral("Stop"));
    AddBtn = new QPushButton(QStringLiteral("Add "));
    SelAllBtn = new QPushButton(QStringLiteral("Select All"));
    DeSelAllBtn = new QPushButton(QStringLiteral("Deselect All"));
    // Hidden until they have a use: Stop while a scan runs, the other three once there are rows
    // and a taker for them.
    for (QPushButton *b : {StopBtn, AddBtn, SelAllBtn, DeSelAllBtn})
        b->hide();
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    // accept does not look at FScan as reject does, so StartButtonClick has to keep this button
    // disabled while a scan runs.
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(HelpTopic); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(SelAllBtn, &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(DeSelAllBtn, &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {StartButton, ExitButton, help, StopBtn, AddBtn, SelAllBtn, DeSelAllBtn})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
}

int TAutoscan2Form::Execute() { return ExecModal(*this); }

void TAutoscan2Form::AddRow(const TScanRow &row)
{
    const int r = Found->rowCount();
    Found->insertRow(r);
    auto *tick = new QTableWidgetItem;
    // Without the editable and selectable flags the cell is a bare tick box, whose state Rows
    // reads back.
    tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    tick->setCheckState(row.Selected ? Qt::Checked : Qt::Unchecked);
    Found->setItem(r, ColSelect, tick);
    const QString cells[] = {row.Class, row.Manufacturer, row.Model, row.Address, row.Driver};
    // The array starts at Class, hence the shift: for ColAddress, 4 - 1 = 3 picks row.Address.
    for (int c = ColClass; c < ColCount; ++c)
        Found->setItem(r, c, new QTableWidgetItem(cells[c - ColClass]));
}

std::vector<TScanRow> TAutoscan2Form::Rows() const
{
    std::vector<TScanRow> rows;
    for (int r = 0; r < Found->rowCount(); ++r) {
        // A cell without an item reads as an empty string, and a missing tick as not selected, so
        // a partly filled row is still returned.
        const auto text = [&](int c) { return Found->item(r, c) ? Found->item(r, c)->text() : QString(); };
        rows.push_back({Found->item(r, ColSelect) && Found->item(r, ColSelect)->checkState() == Qt::Checked,
                        text(ColClass), text(ColMaker), text(ColModel), text(ColAddress), text(ColDriver)});
    }
    return rows;
}

void TAutoscan2Form::SetAllMarks(bool selected)
{
    for (int r = 0; r < Found->rowCount(); ++r)
        if (QTableWidgetItem *tick = Found->item(r, ColSelect))
            tick->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
}

// Returns only when the scan has ended, yet Pump handles events inside Run, so other slots of this
// window can run in the middle of it.
void TAutoscan2Form::StartButtonClick()
{
    // The pump can bring in another call while Run is still on the stack; it would clear the
    // results and point FScan at a second scan.
    if (FScan)
        return;
    TInstrumentScan scan;
    FScan = &scan;
    StopBtn->setEnabled(true);
    StopBtn->show();
    for (QPushButton *b : {AddBtn, SelAllBtn, DeSelAllBtn})
        b->hide();
    StartButton->setEnabled(false);
    ExitButton->setEnabled(false);
    Memo1->clear();
    Found->setRowCount(0);
    ProgressBar1->setValue(0);
    Pages->setCurrentIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    scan.Gpib = FGpib;
    scan.Log = [this](const QString &line) { Memo1->appendPlainText(line); };
    // Lengthens the last line of the log, where appendPlainText would begin a new one; the GPIB
    // search prints one point per address this way.
    scan.Append = [this](const QString &text) {
        QTextCursor end(Memo1->document()->lastBlock());
        end.movePosition(QTextCursor::EndOfBlock);
        end.insertText(text);
    };
    scan.Found = [this](const TScanRow &row) { AddRow(row); };
    scan.Progress = [this](int position, int maximum) {
        // The maximum goes first because QProgressBar ignores a value outside its range, and the
        // searches differ in length: 30 steps for GPIB, 128 for the preset LAN range.
        ProgressBar1->setMaximum(maximum);
        ProgressBar1->setValue(position);
    };
    scan.Pump = [] { QCoreApplication::processEvents(); };
    TScanOptions options;
    options.Gpib = SearchGPIB->isChecked();
    options.Lan = SearchLAN->isChecked();
    options.Usb = SearchUSB->isChecked();
    options.Visa = SearchVISA->isChecked();
    options.Ivi = SearchIVI->isChecked();
    options.From = IPaddress1->Text();
    options.To = IPaddress2->Text();
    options.LanPort = LanPort;
    QString failure;
    try {
        scan.Run(options);
    } catch (const EScanStopped &) {
        Memo1->appendPlainText(QStringLiteral("Scan aborted by user,"));
    } catch (const std::exception &e) {
        // Only kept here; the prompt waits until the cursor and buttons are restored, as it would
        // otherwise open over a window still in its scanning state.
        failure = QString::fromUtf8(e.what());
    }
    // The scan object dies when this method returns, so the pointer to it must be dropped before
    // that.
    FScan = nullptr;
    QApplication::restoreOverrideCursor();
    ProgressBar1->setValue(0);
    StopBtn->hide();
    StartButton->setEnabled(true);
    ExitButton->setEnabled(true);
    // Rows found before a stop or an error are still in the grid and can be added too.
    if (OnaddBtn && Found->rowCount() > 0)
        for (QPushButton *b : {AddBtn, SelAllBtn, DeSelAllBtn})
            b->show();
    if (!failure.isEmpty())
        UserPrompt().Show(TPromptKind::Error, failure);
}

void TAutoscan2Form::StopBtnClick()
{
    if (!FScan)
        return;
    // This is only a request: the scan runs on to its next CheckStop, which throws EScanStopped
    // out of Run. In the LAN search that comes after the current host has been dealt with.
    FScan->StopRequested = true;
    Memo1->appendPlainText(QStringLiteral("Aborting....please wait"));
    StopBtn->setEnabled(false);
}

// Closing the window during a scan stops it first.
void TAutoscan2Form::reject()
{
    // The window stays open, since the scan below on the stack still writes to its widgets. Once
    // the scan has ended, the user has to close it again.
    if (FScan) {
        StopBtnClick();
        return;
    }
    QDialog::reject();
}

void TAutoscan2Form::AddBtnClick()
{
    if (!OnaddBtn)
        return;
    std::vector<TScanRow> ticked;
    for (const TScanRow &r : Rows())
        if (r.Selected)
            ticked.push_back(r);
    // The list is empty when nothing is ticked. The grid is left as it is, so a second press hands
    // over the same rows again.
    OnaddBtn(ticked);
}

void TAutoscan2Form::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
