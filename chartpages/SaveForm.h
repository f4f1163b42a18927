#pragma once
// "File Import/Export options": the options asked before a Smith chart page
// is saved as a Touchstone file, the question before a CSV or PRN file is
// imported, and the place where the user edits the file settings. The dialog
// is a view over a TFilingOptions record (FilingOptions() unless told
// otherwise): Execute loads the controls from it, OK stores them back, Cancel
// leaves it as it was (only SaveType, the mode it was opened in, is recorded
// on showing). With SaveType 0 OK also writes the Touchstone file.
//
// Use:
//   TSaveForm form(parent);
//   form.SetPage(TSaveForm::pgCSV); form.SaveType = 1;      // before an import
//   if (!FilingOptions().CSVAlwaysAsk || form.Execute(nullptr) == QDialog::Accepted)
//       ... FilingOptions().ReadAs: 0 Grid Chart (XY page), 1 Vector chart (Smith page)
//
//   form.SetPage(TSaveForm::pgSParameters); form.SaveType = 0; form.filename = name;
//   form.Execute(page);   // page: the TChartFrame to save; Accepted once written

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QStringList>

#include <exception>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TChartFrame;
class TFloatSpinEdit;
struct TFilingOptions;

class TSaveForm : public QDialog {
    Q_OBJECT
public:
    // A titled column of radio buttons of which one is chosen.
    class TRadioGroup : public QGroupBox {
    public:
        TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent);
        int ItemIndex() const;
        // Checks item index (none for an index outside the items).
        void SetItemIndex(int index);
        int Count() const;
        QRadioButton *Button(int index) const;
        QButtonGroup *Group() const { return FGroup; }

    private:
        QButtonGroup *FGroup;
    };

    enum TPage { pgSParameters = 0, pgCSV = 1, pgExcel = 2 };

    // Edits the program-wide FilingOptions().
    explicit TSaveForm(QWidget *parent = nullptr);
    // Edits the given record, which must outlive the dialog.
    explicit TSaveForm(TFilingOptions &options, QWidget *parent = nullptr);

    // The name the Touchstone file is to get; only its suffix changes (".s2p", ".S12").
    QString filename;
    // 0 save the Smith chart page passed to Execute as Touchstone, 1 import a
    // CSV or PRN file, -1 settings only. Recorded in the options when shown.
    int SaveType = -1;
    // What was passed to Execute.
    QPointer<QObject> Source;
    // The Touchstone file written by the last Execute; empty when none was
    // (Cancel, or No to the replace question).
    QString WrittenFile;

    // Stores Asource in Source, loads the controls, prepares the "S-Parameters"
    // page for the chart page with SaveType 0 and shows the dialog; the modal
    // result. With SaveType 0 it raises "No Data in chart" for a page without
    // curves (before anything is shown), and the failures of the save pass on.
    int Execute(QObject *Asource);
    // Before an import: what the file's header says (CsvHeaderOf). A unit
    // the file names shows as the file's unit, fixed, and is offered as the
    // chart's (the options' own file unit, for files that name none, stays
    // as it was); the chart type its columns make is offered.
    void OfferFileHeader(int unit, int chartType)
    {
        FFileUnit = unit;
        FReadAs = chartType;
    }
    // The page the dialog shows (TPage).
    void SetPage(int index);
    int Page() const;

    QTabWidget *PageControl1 = nullptr;

    // "S-Parameters"
    TRadioGroup *ParameterType = nullptr; // S, Y, Z, H
    TRadioGroup *DataFormat = nullptr;    // MA, DB, RI
    QSpinBox *PortCount = nullptr;
    QSpinBox *digits = nullptr;
    QComboBox *FreqUnits = nullptr;
    QSpinBox *Points = nullptr;
    TFloatSpinEdit *Impedance = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    // "CSV"
    TRadioGroup *CSVformat = nullptr;
    TRadioGroup *ReadAsbox = nullptr; // Grid Chart, Vector chart
    TRadioGroup *CSVFileStyle = nullptr;
    QComboBox *CSVFileUnits = nullptr;
    QComboBox *CSVChartUnits = nullptr;
    TFloatSpinEdit *CSVz0 = nullptr;
    TRadioGroup *CSVdelimtype = nullptr;
    QCheckBox *CSVAlwaysAsk = nullptr;

    // "Excel"
    TRadioGroup *ExDataWriteMeth = nullptr;
    QSpinBox *ExInterpPointCount = nullptr;
    TRadioGroup *ExDataFormat = nullptr;
    QSpinBox *ExDigits = nullptr;

    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

    // The help topic of the page shown.
    QString HelpTopic() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int FFileUnit = -1;
    int FReadAs = -1;
    void Load(const TFilingOptions &o);
    void Store(TFilingOptions &o) const;
    TChartFrame *ChartPage() const;
    void PrepareChartPage(TChartFrame &page);
    void ParameterTypeChanged(int index);
    void OKButtonClick();
    // Writes the file; false when the user would not replace an existing one.
    bool SaveChart(TChartFrame &page);

    TFilingOptions &FOptions;
    // What PrepareChartPage proposed for the page saved; -1 when not saving.
    int FProposedFormat = -1;
    int FProposedUnits = -1;
    bool FLoading = false;
    std::exception_ptr FError;
};
