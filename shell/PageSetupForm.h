#pragma once
// "Page Setup": the paper, its orientation and the four margins the next
// print uses, with a sample of the sheet that shows the active page as it
// will be printed: drawn by the routine that prints it, in paper units,
// scaled into the sample's sheet and redrawn at every change.

#include <QDialog>
#include <QPageLayout>
#include <QPointer>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

class TPageSetupForm : public QDialog {
    Q_OBJECT
public:
    // Starts from that layout; page (may be null) is drawn in the sample.
    TPageSetupForm(const QPageLayout &layout, QWidget *page, QWidget *parent = nullptr);

    // The layout the controls describe, margins in millimetres.
    QPageLayout Layout() const;
    QWidget *Sample() const { return FSample; }

    // The sample's sheet on a painter over the sample's size: the paper
    // centred with its proportions, the page inside its margins, the margins dotted.
    void PaintSample(QPainter &p, QSize size) const;

private:
    void PaperChanged();

    QPointer<QWidget> FPage;
    QComboBox *FSize = nullptr;
    QRadioButton *FPortrait = nullptr, *FLandscape = nullptr;
    QDoubleSpinBox *FLeft = nullptr, *FRight = nullptr, *FTop = nullptr, *FBottom = nullptr;
    QWidget *FSample = nullptr;
};
