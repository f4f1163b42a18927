#pragma once
// The "Remote Communicator": command texts typed by the user go to one
// instrument through its driver's own transport (Write), its replies come
// back into the response memo (Read), and the command box keeps the 16
// newest commands, newest first. The texts are instrument commands only:
// nothing typed here runs on this machine.

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TInstrument;

// The history after text was sent: text at the top, once, and at most
// HistoryLength entries.
inline constexpr int CommandHistoryLength = 16;
QStringList PushCommandHistory(QStringList history, const QString &text);

class TCommunicateForm : public QDialog {
    Q_OBJECT
public:
    explicit TCommunicateForm(QWidget *parent = nullptr);

    // Talks to inst (not owned) in a modal window; the modal result.
    int execute(TInstrument *inst);
    // Shows a help topic; the shell installs it.
    std::function<void(const QString &topic)> ShowHelp;

    QComboBox *Command = nullptr;
    QPushButton *ReadButton = nullptr;
    QPushButton *WriteButton = nullptr;
    QPushButton *QueryButton = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *ExitButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QPointer<TInstrument> Inst;

    // The earlier commands, newest first.
    QStringList History() const;
    // Each reports a transfer error to the user and returns false.
    bool WriteButtonClick();
    bool ReadButtonClick();
    bool QueryButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
