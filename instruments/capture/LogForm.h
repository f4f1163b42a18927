#pragma once
// The "Remote control log" window: shows the remote-control log as it grows,
// switches logging on and off, clears the log and saves it as a text file.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogForm(QWidget *parent = nullptr);

    // Start folder of the save dialog.
    QString DefaultFolder;
    // Shows a help topic; the shell installs it.
    std::function<void(const QString &topic)> ShowHelp;

    QPlainTextEdit *Memo1 = nullptr;
    QCheckBox *Logenable = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *HelpButton = nullptr;

    void LogenableClick();
    void ClearButtonClick();
    // Asks for a file name and writes the log there; a failure is shown.
    void SaveButtonClick();
    void HelpButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
