#pragma once
// "Print Preview": one, two or four charts or schematics of the project, or
// other pages that print (layouts, geometries), on one printed sheet. The
// user picks the layout, the orientation, a margin and a padding, assigns a
// page chosen in "Sources" to a frame by clicking into the frame on the
// sheet's picture, and prints. The picture and the printed sheet are one
// drawing in paper units (ui/PaperUnits.h) over the layout of
// ui/PrintSheetLayout.h, scaled to the picture or to the printer.

#include "ui/PrintSheetLayout.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <utility>

class QAction;
class QComboBox;
class QMenu;
class QPainter;
class QPrinter;
class QSpinBox;
class QToolBar;
class TPrintProgress;
class TProjectTree;

class TMultiPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultiPrintForm(TProjectTree &project, QWidget *parent = nullptr);

    // The pages that print beyond the project's charts and schematics,
    // with their names, listed after them in "Sources".
    std::function<QList<std::pair<QString, QWidget *>>()> MorePages;
    // The page in front, which "Sources" opens on when it lists it (else on
    // its first entry).
    QPointer<QWidget> FrontPage;

    // Refills "Sources" (on the page in front), empties the frames, then
    // shows the form modally.
    int Execute();
    void FormActivate();

    // The plots per sheet of the layout button that is down: 1, 2 or 4.
    int LayoutCount() const;
    void SetLayoutCount(int count);
    bool Portrait() const;
    void SetPortrait(bool on);
    int Margin() const;
    int Padding() const;
    void SetMargin(int percent);
    void SetPadding(int percent);

    // The sheet picture's layout as last painted, and its widget.
    TSheetLayout PictureLayout() const;
    QWidget *Picture() const { return FPicture; }
    QComboBox *Sources() const { return FSources; }
    QWidget *FrameSource(int frame) const { return FFrames[std::size_t(frame - 1)]; }
    int SelectedFrame() const { return FSelected; }

    // A press on the picture at pt (picture pixels): the right button only
    // records it; another selects the frame and gives it the chosen source.
    void PicturePress(QPoint pt, Qt::MouseButton button);
    // "Clear Frame": empties the frame under the last recorded press.
    void ClearFrameClick();

    // The printer's sheet in the orientation chosen, in paper units.
    QSize Sheet() const;
    // The sheet on a painter over that size: the dotted frames on the
    // preview only, then every assigned frame of the layout,
    // each told to the progress first; false when it was cancelled.
    bool PaintSheet(QPainter &p, QSize size, bool preview, TPrintProgress *progress = nullptr) const;
    // Prints after the printer dialog; nothing when it is cancelled.
    void PrintClick();
    // One sheet on that printer, the document ended also when a step fails.
    void PrintSheet(QPrinter &printer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void PlacePicture();
    QAction *Button(const char *name) const;

    TProjectTree &FProject;
    QToolBar *FToolBar = nullptr;
    QComboBox *FSources = nullptr;
    QSpinBox *FMargin = nullptr;
    QSpinBox *FPadding = nullptr;
    QWidget *FPicture = nullptr;
    QMenu *FPictureMenu = nullptr;
    std::array<QPointer<QWidget>, 4> FFrames;
    int FSelected = 0;
    QPoint FLastPress{-1, -1};
};
