#pragma once
// The two marker dialogs: "Marker properties" edits a point marker of an XY
// or a Smith chart in place, "Vertical marker properties" a copy of a
// vertical marker. Every field is read and checked before anything is
// written: a value that is no number keeps the dialog open and changes
// nothing. The point-marker dialog writes its changes as one undo step.

#include "numeric/Vorntypes.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QComboBox;
class TChartMarker;

// The X value a typed text sets a marker to: the number in the user's
// format, held to lo .. hi. False with the conversion message when the text
// is no number.
bool MarkerXValue(const QString &text, double lo, double hi, double &x, QString &error);

// The X range of the marker's curve (the X it shows is MarkerFrequency).
void MarkerCurveRange(const TChartMarker &marker, double &lo, double &hi);

class TChartModel;

// Vertical marker Aindex := Amarker, every field, as one undo step (a drag's
// undo puts back only the position and colour).
void ReplaceVmarker(TChartModel &chart, int Aindex, const TVmarker &Amarker);

class TMarkerPropsForm : public QDialog {
    Q_OBJECT
public:
    explicit TMarkerPropsForm(QWidget *parent = nullptr);

    // Fills the dialog from the marker and shows it modally; the modal result.
    int Execute(TChartMarker *AMarker);
    // Fills the controls; clears the X-edited flag.
    void Fill(TChartMarker *AMarker);
    // Checks and writes; false (dialog stays, marker unchanged) on a bad X.
    bool OkClick();

    // Read-only fields: an empty one (a curve without segments) still shows
    // where the name would stand.
    QLineEdit *CurveName = nullptr;
    QLineEdit *SegmentName = nullptr;
    QLineEdit *XValue = nullptr;
    QCheckBox *ShowCurve = nullptr;
    QCheckBox *ShowSeg = nullptr;
    QCheckBox *Delta = nullptr;
    bool XEdited = false;

private:
    TChartMarker *FMarker = nullptr;
};

class TMarkerVpropsForm : public QDialog {
    Q_OBJECT
public:
    explicit TMarkerVpropsForm(QWidget *parent = nullptr);

    int Execute(TVmarker &AMarker);
    void Fill(const TVmarker &AMarker);
    // Reads every field into the marker; false with the error shown (the
    // marker untouched) when a number field holds no number.
    bool OkClick();

    QLineEdit *XValue = nullptr;
    QLineEdit *Width = nullptr;
    QComboBox *Colour = nullptr;
    QButtonGroup *Indication = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TVmarker *FMarker = nullptr;
};
