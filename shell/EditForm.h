#pragma once
// The data-set text window: shows a data set's stored file text for editing.

#include <QDialog>

class QPlainTextEdit;
class Tdataset;

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(QWidget *parent = nullptr);
    // Shows the data set's text modally; true when it was edited, the data
    // set then holding the edited lines (the caller re-reads it).
    bool Execute(Tdataset &dataset);
    QPlainTextEdit *Memo1;

private:
    Tdataset *FData = nullptr;
    bool FChanged = false;
};
