#pragma once
// The equation dialog: edits an output equation's sweep variable and
// expression, and lists the project's measurements with the letter each is
// known by in the equation: the letter the equation already uses for it,
// else the next letter no one uses ("A", "B", ... in tree order, leaving out
// those drawn from an output equation). A letter whose measurement was
// deleted is listed as such, and using it is refused. OK compiles the
// equation; a failed compile shows the message with its position and keeps
// the dialog open.

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QComboBox;
class QTreeWidget;
class Tmeasurement;
class TopEquation;

class TEqplot : public QDialog {
    Q_OBJECT
public:
    explicit TEqplot(QWidget *parent = nullptr);

    // Shows the dialog modally for eq with these measurements listed; the
    // dialog's result (Accepted when OK compiled the equation).
    int execute(TopEquation &eq, const std::vector<Tmeasurement *> &measurements);
    // What execute does before it shows the dialog: the list, the caption
    // and the equation's text and sweep variable in the controls.
    void Prepare(TopEquation &eq, const std::vector<Tmeasurement *> &measurements);

    // The rows of the list: letter and measurement (none for a deleted one).
    struct TRow {
        QString Letter;
        Tmeasurement *Measurement = nullptr;
        QString Lost; // the deleted measurement's name
    };
    const std::vector<TRow> &Rows() const { return FRows; }

    // The controls, for the main window and tests.
    QLineEdit *SwpVar = nullptr;
    QComboBox *edit1 = nullptr;
    QTreeWidget *MeasList = nullptr;
    QLabel *ErrorText = nullptr;

    // OK: compiles; accepts on success, else shows the error and stays open.
    void StartButtonClick();

private:
    void FillList(const TopEquation &eq, const std::vector<Tmeasurement *> &measurements);
    void ShowHelp();

    TopEquation *Cparser = nullptr;
    std::vector<TRow> FRows;
};
