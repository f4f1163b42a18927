#pragma once
// The MDIF builder dialog: a list of two-port Touchstone files, each with a
// value of one swept variable, joined into one MDIF file by "Export". The
// list and the export are TMdifBuilder's; the dialog shows and edits them.

#include "data/MdifBuilder.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TMdifBuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TMdifBuildForm(QWidget *parent = nullptr);

    void AddFilesBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void DeleteBtnClick();
    void AllOffButtonClick();
    // Builds and saves the file; a failure is shown and nothing is written.
    void ExportBtnClick();
    // The row selected in the list, counted from 0; -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

    TMdifBuilder Builder;
    QTableWidget *Filelist;
    QPlainTextEdit *Memo1;
    QLineEdit *Varname;
    QPushButton *AddFilesButton, *ExportButton, *UpButton, *DownButton, *DeleteButton, *ClearAllButton,
        *ExitButton, *HelpButton;
    // The files "Add Files" adds; by default an open dialog for several files.
    std::function<QStringList()> AskFiles;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void Refill();
    void ShowFile(int row);
};
