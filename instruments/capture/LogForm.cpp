/*
 * Mirrors the shared remote-control log in a read-only memo. The constructor copies the lines
 * logged so far, then connects to the log's signals, which from there on append lines, clear the
 * memo and set the check box. The buttons act on the log rather than on the memo, so the view
 * follows the log whatever caused the change. SaveButtonClick has the log write itself and does
 * not use the memo's text.
 */
#include "instruments/capture/LogForm.h"

#include "instruments/RemoteLog.h"
#include "platform/UserPrompt.h"
#include "ui/UnwrappedLines.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogForm::TLogForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral("Remote control log"));
    resize(582, 304);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ShowLinesUnwrapped(*Memo1);
    // Uses the log's own line limit, so the memo drops its oldest lines instead of growing without
    // end.
    Memo1->setMaximumBlockCount(TRemoteLog::MaxLines);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    Logenable = new QCheckBox(QStringLiteral("Enable logging"), this);
    Logenable->setObjectName(QStringLiteral("Logenable"));
    ClearButton = new QPushButton(QStringLiteral("Clear"), this);
    SaveButton = new QPushButton(QStringLiteral("Save"), this);
    OKbutton = new QPushButton(QStringLiteral("OK"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Logenable);
    buttons->addStretch(1);
    for (QPushButton *b : {ClearButton, SaveButton, OKbutton, HelpButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    // setChecked does not emit clicked, so the EnabledChanged connection below cannot loop back
    // into SetEnabled.
    connect(Logenable, &QCheckBox::clicked, this, &TLogForm::LogenableClick);
    connect(ClearButton, &QPushButton::clicked, this, &TLogForm::ClearButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TLogForm::SaveButtonClick);
    connect(OKbutton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, &TLogForm::HelpButtonClick);

    TRemoteLog &log = RemoteLog();
    Memo1->setPlainText(log.Lines().join(u'\n'));
    // With Memo1 as the receiver, Qt drops the connection when the window is destroyed, even if
    // the log lives on.
    connect(&log, &TRemoteLog::LineAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&log, &TRemoteLog::Cleared, Memo1, &QPlainTextEdit::clear);
    connect(&log, &TRemoteLog::EnabledChanged, Logenable, &QCheckBox::setChecked);
    Logenable->setChecked(log.Enabled());
}

void TLogForm::showEvent(QShowEvent *event)
{
    Logenable->setChecked(RemoteLog().Enabled());
    QDialog::showEvent(event);
}

void TLogForm::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        HelpButton->click();
    QDialog::keyReleaseEvent(event);
}

void TLogForm::LogenableClick() { RemoteLog().SetEnabled(Logenable->isChecked()); }

void TLogForm::ClearButtonClick() { RemoteLog().Clear(); }

void TLogForm::SaveButtonClick()
{
    const QString suggested = QDir(DefaultFolder.isEmpty() ? QDir::homePath() : DefaultFolder).filePath("Remote.log");
    QString fileName = UserPrompt().AskSaveFileName(QStringLiteral("Save log"), QStringLiteral("Log files (*.log)"),
                                                    suggested);
    // An empty name means the user cancelled the dialog, so nothing is written.
    if (fileName.isEmpty())
        return;
    // A name typed without a suffix gets one: "run1" becomes "run1.log", while "run1.txt" stays as
    // it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += ".log";
    try {
        RemoteLog().SaveToFile(fileName);
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
    }
}

void TLogForm::HelpButtonClick()
{
    if (ShowHelp)
        ShowHelp(QStringLiteral("html\\remotelog.htm"));
}
