#pragma once
// What the data-file dialogs share: read-only labelled fields (cream, label
// on the left), an OK and a Help button, and F1 for help. Each dialog shows
// one data set and is shown through ExecModal.

#include <QDialog>

#include <functional>

class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class TDataFileDialog : public QDialog {
    Q_OBJECT
public:
    TDataFileDialog(QWidget *parent, const QString &caption, const QString &helpTopic);

    QPushButton *OKButton = nullptr;
    QPushButton *HelpButton = nullptr;

protected:
    // A read-only field with its label, added to the form.
    static QLineEdit *AddField(QFormLayout *form, const QString &label, const QString &objectName);
    // A button of the bottom row, before OK and Help.
    QPushButton *AddButton(const QString &caption, const QString &objectName);
    void keyReleaseEvent(QKeyEvent *e) override;

    QHBoxLayout *FButtons = nullptr;

private:
    QString FHelpTopic;
};

// Runs a command of these dialogs; a failure is shown in a message box and
// put on the Errors list. True when the command succeeded.
bool RunReporting(const std::function<void()> &command);
