#pragma once
// The "Trace catalog" window: the traces a network analyser has defined, by
// channel, name and measurement; Capture copies the selected one into the
// chart page that opened the window.

#include "instruments/capture/PageCapture.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QPushButton;
class QTableWidget;
class TChartFrame;
class TVNA;

class TCatalogForm : public QDialog {
    Q_OBJECT
public:
    explicit TCatalogForm(QWidget *parent = nullptr);

    // Lists the analyser's catalogue for the page (neither owned) and shows
    // the window modally; the modal result.
    int catalog(TVNA *vna, TChartFrame *cf);
    // Reads the catalogue into the grid; false (and the error reported) when
    // the analyser could not give it.
    bool FormActivate();
    // Copies the grid's current row into the page; false when it could not.
    bool CaptureClick();

    QTableWidget *Traces = nullptr;
    QPushButton *Capture = nullptr;
    QPushButton *okbutton = nullptr;

private:
    QPointer<TVNA> vna1;
    QPointer<TChartFrame> ChartForm;
    std::vector<TCatalogEntry> FEntries;
};
