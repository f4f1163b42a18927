/*
 * Sends typed commands to one instrument and shows its replies. The Command box holds both the
 * text to send and the history: a successful write rebuilds its list through PushCommandHistory,
 * so there is no separate history store. Query is a write, a short pause and a read, and goes no
 * further after the first failure. Transfers run through Reporting, which turns exceptions into a
 * prompt and a false result. Until execute has set an instrument, the transfer buttons do nothing.
 */
#include "instruments/capture/CommunicateForm.h"

#include "instruments/Instrument.h"
#include "instruments/bus/BusWait.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The pause between a query's command and the read of its reply.
constexpr int QueryPauseMs = 100;

// Runs transfer and tells whether it finished; a std::exception is shown to the user and ends
// here, so the button handlers do not throw it into Qt's event loop.
bool Reporting(const std::function<void()> &transfer)
{
    try {
        transfer();
        return true;
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace

QStringList PushCommandHistory(QStringList history, const QString &text)
{
    // Removing before prepending keeps a repeated command single: with A, B, C in the list and B
    // sent again, it becomes B, A, C.
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > CommandHistoryLength)
        history.removeLast();
    return history;
}

TCommunicateForm::TCommunicateForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CommunicateForm"));
    setWindowTitle(QStringLiteral("Remote Communicator"));
    resize(353, 319);

    auto *pages = new QTabWidget(this);
    auto *io = new QWidget;
    pages->addTab(io, QStringLiteral("Data I/O"));
    Command = new QComboBox(io);
    Command->setObjectName(QStringLiteral("Command"));
    Command->setEditable(true);
    // The box's list is the history; Enter sends, it does not add an entry.
    Command->setInsertPolicy(QComboBox::NoInsert);
    Command->setEditText(QStringLiteral("*IDN?"));
    ReadButton = new QPushButton(QStringLiteral("Read"), io);
    WriteButton = new QPushButton(QStringLiteral("Write"), io);
    QueryButton = new QPushButton(QStringLiteral("Query"), io);
    Memo1 = new QPlainTextEdit(io);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ReadButton, WriteButton, QueryButton}) {
        // In a QDialog, Enter can press an auto-default button; with that off, Enter is left to
        // keyPressEvent, which sends the command.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *ioLayout = new QVBoxLayout(io);
    ioLayout->addWidget(new QLabel(QStringLiteral("Command"), io));
    ioLayout->addWidget(Command);
    ioLayout->addLayout(buttons);
    ioLayout->addWidget(new QLabel(QStringLiteral("Response"), io));
    ioLayout->addWidget(Memo1, 1);

    ExitButton = new QPushButton(QStringLiteral("Exit"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    for (QPushButton *b : {ExitButton, HelpButton})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ExitButton);
    bottom->addWidget(HelpButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    connect(ReadButton, &QPushButton::clicked, this, &TCommunicateForm::ReadButtonClick);
    connect(WriteButton, &QPushButton::clicked, this, &TCommunicateForm::WriteButtonClick);
    connect(QueryButton, &QPushButton::clicked, this, &TCommunicateForm::QueryButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(QStringLiteral("html\\Communicator.htm"));
    });
}

int TCommunicateForm::execute(TInstrument *inst)
{
    Inst = inst;
    setWindowTitle(inst ? inst->Name + " - Remote Communicator" : QStringLiteral("Remote Communicator"));
    return ExecModal(*this);
}

QStringList TCommunicateForm::History() const
{
    QStringList list;
    for (int i = 0; i < Command->count(); ++i)
        list << Command->itemText(i);
    return list;
}

bool TCommunicateForm::WriteButtonClick()
{
    const QString text = Command->currentText();
    if (text.isEmpty() || !Inst)
        return false;
    // A command that could not be sent stays out of the history.
    if (!Reporting([&] { Inst->Write(text); }))
        return false;
    const QStringList history = PushCommandHistory(History(), text);
    Command->clear();
    Command->addItems(history);
    // Clearing the box also emptied its edit field, so the sent text is put back and can be sent
    // again.
    Command->setEditText(text);
    return true;
}

bool TCommunicateForm::ReadButtonClick()
{
    if (!Inst)
        return false;
    // Read runs before the append, so a failed read leaves the memo as it was.
    return Reporting([&] { Memo1->appendPlainText(Inst->Read()); });
}

bool TCommunicateForm::QueryButtonClick()
{
    if (Command->currentText().isEmpty() || !WriteButtonClick())
        return false;
    // Gives the instrument time to prepare its reply; an exception during the wait also cancels
    // the read.
    if (!Reporting([] { BusDelay(QueryPauseMs); }))
        return false;
    return ReadButtonClick();
}

void TCommunicateForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        HelpButton->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        WriteButtonClick();
        // Returning here keeps Enter from reaching QDialog; other keys, such as Escape, pass on to
        // the base class.
        return;
    }
    QDialog::keyPressEvent(event);
}
