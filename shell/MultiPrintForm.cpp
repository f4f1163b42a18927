/*
 * Lets the user fill the frames of one sheet with pages and draws that sheet on screen or on the
 * printer. FormActivate lists the pages, a press on the picture stores the chosen one in FFrames,
 * and PaintSheet draws the stored pages for both outputs. Frames are numbered from 1, with 0 for
 * none, while FFrames is indexed from 0. The frames are guarded pointers, so a page deleted
 * meanwhile just leaves its frame empty. The tool bar's buttons hold the layout and orientation
 * themselves; there is no second copy to keep in step.
 */
#include "shell/MultiPrintForm.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/PagePicture.h"
#include "shell/PrintCalls.h"
#include "shell/PrintProgress.h"
#include "shell/ProjectTree.h"
#include "ui/HelpTopics.h"
#include "ui/MessagePane.h"
#include "ui/ModalDialog.h"
#include "ui/PaperUnits.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

// The white sheet picture; it paints through the form's one sheet routine.
class TSheetPicture : public QWidget {
public:
    explicit TSheetPicture(TMultiPrintForm &form) : QWidget(&form), FForm(form)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        // With this policy a right click emits customContextMenuRequested, which the form answers
        // with its frame menu.
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

protected:
    // The sheet in paper units, scaled down to the picture: the printer
    // gets the same drawing scaled up.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSize sheet = FForm.Sheet();
        // Each axis has its own factor: a picture 400 wide for a sheet 2000 wide draws at 0.2
        // across.
        p.scale(double(width()) / sheet.width(), double(height()) / sheet.height());
        FForm.PaintSheet(p, sheet, true);
        // The sheet's edge on the picture's outermost pixels.
        p.resetTransform();
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        // An outline is drawn one pixel beyond its rectangle's width and height, so without the -1
        // the right and bottom edges would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent *e) override { FForm.PicturePress(e->position().toPoint(), e->button()); }

private:
    TMultiPrintForm &FForm;
};

// The printer's long side over its short side.
double PageRatio()
{
    const QSizeF page = ProgramPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    // Guards the division below against an empty page size.
    if (page.width() <= 0 || page.height() <= 0)
        return 1.5;
    return page.width() / page.height();
}

} // namespace

TMultiPrintForm::TMultiPrintForm(TProjectTree &project, QWidget *parent) : QDialog(parent), FProject(project)
{
    setObjectName(QStringLiteral("MultiPrintForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Wide enough for the whole tool bar.
    resize(1100, 760);
    FPicture = new TSheetPicture(*this);
    FToolBar = new QToolBar(this);
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes one exclusive set of buttons. The caption is also the object name, by which Button
    // finds the action later. Checking the first button already fires the repaint, so FPicture
    // must exist before this runs.
    const auto group = [this](std::initializer_list<const char *> names) {
        auto *g = new QActionGroup(this);
        for (const char *name : names) {
            QAction *a = FToolBar->addAction(QString::fromLatin1(name));
            a->setObjectName(QString::fromLatin1(name));
            a->setCheckable(true);
            g->addAction(a);
            // A switch toggles two buttons, one off and one on; only the one going on repaints.
            connect(a, &QAction::toggled, this, [this](bool on) {
                if (on)
                    FPicture->update();
            });
        }
        g->actions().first()->setChecked(true);
        FToolBar->addSeparator();
    };
    group({"1 page layout", "2 plots per page", "4 plots per page"});
    group({"Portrait", "Landscape"});
    // One connection serves both orientations, as Portrait toggles on the way in and on the way
    // out. The picture changes shape here, so a repaint alone would not do.
    connect(Button("Portrait"), &QAction::toggled, this, [this] { PlacePicture(); });

    FSources = new QComboBox;
    FSources->setObjectName(QStringLiteral("Sources"));
    FSources->setMinimumWidth(120);
    FSources->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FToolBar->addWidget(new QLabel(QStringLiteral(" Sources ")));
    FToolBar->addWidget(FSources);
    const auto percent = [this](const char *caption) {
        auto *box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(caption));
        box->setRange(0, 50);
        box->setValue(5);
        box->setSuffix(QStringLiteral(" %"));
        FToolBar->addWidget(new QLabel(QStringLiteral(" ") + QString::fromLatin1(caption) + QStringLiteral(" ")));
        FToolBar->addWidget(box);
        connect(box, &QSpinBox::valueChanged, this, [this] { FPicture->update(); });
        return box;
    };
    FMargin = percent("Margin");
    FPadding = percent("Padding");
    FToolBar->addSeparator();
    connect(FToolBar->addAction(QStringLiteral("Help")), &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("html\\printpreview.htm")); });
    connect(FToolBar->addAction(QStringLiteral("Print")), &QAction::triggered, this, [this] {
        // Exceptions must not travel through Qt's event loop, so a failed print ends here, on the
        // error list and in a message.
        try {
            PrintClick();
        } catch (const std::exception &e) {
            const QString why = QString::fromUtf8(e.what());
            AddErrorLine(why);
            UserPrompt().Show(TPromptKind::Error, why);
        }
    });
    connect(FToolBar->addAction(QStringLiteral("Exit")), &QAction::triggered, this, [this] { done(QDialog::Accepted); });

    FPictureMenu = new QMenu(this);
    FPictureMenu->addAction(QStringLiteral("Clear Frame"), this, &TMultiPrintForm::ClearFrameClick);
    connect(FPicture, &QWidget::customContextMenuRequested, this,
            [this](QPoint pt) { FPictureMenu->popup(FPicture->mapToGlobal(pt)); });
    PlacePicture();
}

// Gives null for an unknown name, and the callers use the result unchecked: a caption changed in
// the constructor must be changed at each call too.
QAction *TMultiPrintForm::Button(const char *name) const
{
    return FToolBar->findChild<QAction *>(QString::fromLatin1(name));
}

int TMultiPrintForm::Execute()
{
    FormActivate();
    return ExecModal(*this);
}

void TMultiPrintForm::FormActivate()
{
    FSources->clear();
    for (QTreeWidgetItem *root : {FProject.Roots().Charts, FProject.Roots().Schematics})
        for (int i = 0; root && i < root->childCount(); ++i) {
            const QString name = root->child(i)->text(0);
            QWidget *page = FProject.FindChart(name);
            FSources->addItem(name, QVariant::fromValue<QObject *>(page ? page : FProject.FindSchematic(name)));
        }
    if (MorePages)
        for (const auto &[name, page] : MorePages())
            FSources->addItem(name, QVariant::fromValue<QObject *>(page));
    // Stays 0, the first entry, when there is no front page or it is not listed.
    int front = 0;
    for (int i = 0; FrontPage && i < FSources->count(); ++i)
        if (FSources->itemData(i).value<QObject *>() == FrontPage.data())
            front = i;
    if (FSources->count() > 0)
        FSources->setCurrentIndex(front);
    FFrames.fill(nullptr);
    FSelected = 0;
    FPicture->update();
}

int TMultiPrintForm::LayoutCount() const
{
    if (Button("4 plots per page")->isChecked())
        return 4;
    return Button("2 plots per page")->isChecked() ? 2 : 1;
}

// A count other than 2 or 4 selects the single page; the exclusive group releases the button that
// was down.
void TMultiPrintForm::SetLayoutCount(int count)
{
    Button(count == 4 ? "4 plots per page" : count == 2 ? "2 plots per page" : "1 page layout")->setChecked(true);
}

bool TMultiPrintForm::Portrait() const
{
    return Button("Portrait")->isChecked();
}

void TMultiPrintForm::SetPortrait(bool on)
{
    Button(on ? "Portrait" : "Landscape")->setChecked(true);
}

int TMultiPrintForm::Margin() const
{
    return FMargin->value();
}

int TMultiPrintForm::Padding() const
{
    return FPadding->value();
}

void TMultiPrintForm::SetMargin(int percent)
{
    FMargin->setValue(percent);
}

void TMultiPrintForm::SetPadding(int percent)
{
    FPadding->setValue(percent);
}

// In picture pixels, unlike the layout in PaintSheet, so that mouse positions can be tested
// against it directly.
TSheetLayout TMultiPrintForm::PictureLayout() const
{
    return SheetLayout(FPicture->size(), LayoutCount(), Margin(), Padding());
}

// The children have no Qt layout and are placed by hand, so this must run after each change of
// size or orientation.
void TMultiPrintForm::PlacePicture()
{
    const int bar = FToolBar->sizeHint().height();
    FToolBar->setGeometry(0, 0, width(), bar);
    FPicture->setGeometry(SheetPictureRect(size(), bar, PageRatio(), !Portrait()));
    FPicture->update();
}

void TMultiPrintForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlacePicture();
}

void TMultiPrintForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PlacePicture();
}

void TMultiPrintForm::PicturePress(QPoint pt, Qt::MouseButton button)
{
    FLastPress = pt;
    if (button == Qt::RightButton)
        return;
    // A press outside the frames gives 0, which drops the selection but leaves the assigned pages
    // alone.
    FSelected = SheetFrameAt(PictureLayout(), pt);
    if (FSelected == 0 || FSources->currentIndex() < 0)
        return;
    if (auto *source = qobject_cast<QWidget *>(FSources->currentData().value<QObject *>()))
        FFrames[std::size_t(FSelected - 1)] = source;
    FPicture->update();
}

void TMultiPrintForm::ClearFrameClick()
{
    // Uses the press that opened the menu, not the click on the menu entry. The initial (-1, -1)
    // lies outside the picture.
    const int frame = SheetFrameAt(PictureLayout(), FLastPress);
    if (frame == 0)
        return;
    FFrames[std::size_t(frame - 1)] = nullptr;
    FPicture->update();
}

QSize TMultiPrintForm::Sheet() const
{
    // A copy: choosing an orientation in the preview leaves the printer's own setting alone until
    // PrintSheet.
    QPageLayout layout = ProgramPrinter().pageLayout();
    layout.setOrientation(Portrait() ? QPageLayout::Portrait : QPageLayout::Landscape);
    return PaperSheet(layout);
}

bool TMultiPrintForm::PaintSheet(QPainter &p, QSize size, bool preview, TPrintProgress *progress) const
{
    const TSheetLayout l = SheetLayout(size, LayoutCount(), Margin(), Padding());
    p.save();
    p.fillRect(QRect(QPoint(), size), Qt::white);
    if (preview) {
        // A cosmetic pen: one pixel of the picture whatever its scale.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        for (int k = 1; k <= l.Count; ++k)
            p.drawRect(l.FrameRect(k));
    }
    p.restore();
    // Margin and padding can use up the whole sheet. That is a blank sheet, not a cancelled one,
    // hence true.
    if (l.Plot.width() <= 0 || l.Plot.height() <= 0)
        return true;
    // Only frames of the current layout count: pages put in frames 3 and 4 are kept but not drawn
    // while two plots are chosen. With frames 1 and 3 filled this holds {1, 3}, and the progress
    // is told 0 and 1.
    std::vector<int> assigned;
    for (int k = 1; k <= l.Count; ++k)
        if (FFrames[std::size_t(k - 1)])
            assigned.push_back(k);
    for (std::size_t i = 0; i < assigned.size(); ++i) {
        if (progress && !progress->Next(int(i)))
            return false;
        const QRect frame = l.FrameRect(assigned[i]);
        p.save();
        // Moves the origin to the frame's corner first, so the clip below and the page's drawing
        // both start at (0, 0). The clip keeps a page from spilling into its neighbours.
        p.translate(frame.topLeft());
        p.setClipRect(QRect(QPoint(), frame.size()));
        DrawPage(FFrames[std::size_t(assigned[i] - 1)], p, frame.width(), frame.height(), QMargins(), true);
        p.restore();
    }
    return true;
}

void TMultiPrintForm::PrintClick()
{
    QPrinter &printer = ProgramPrinter();
    if (PrintCalls().ExecDialog(&printer, this, ExecModal) != QDialog::Accepted)
        return;
    PrintSheet(printer);
}

void TMultiPrintForm::PrintSheet(QPrinter &printer)
{
    PrintCalls().SetDocName(&printer, QStringLiteral("Trellin print job."));
    // Set before the painter begins, so that it holds for the first page; it replaces an
    // orientation picked in the printer dialog.
    printer.setPageOrientation(Portrait() ? QPageLayout::Portrait : QPageLayout::Landscape);
    PrintCalls().SetFullPage(&printer, true);
    // Counts as PaintSheet does, filled frames of the current layout only, so the progress total
    // matches its steps.
    int frames = 0;
    for (int k = 1; k <= LayoutCount(); ++k)
        frames += FFrames[std::size_t(k - 1)] ? 1 : 0;
    TPrintProgress progress(this, frames, QStringLiteral("frame"));
    // Cancelled at once, nothing is started.
    if (!progress.Next(0)) {
        progress.EndCancelled(printer);
        return;
    }
    QPainter p;
    if (!p.begin(&printer))
        throw ETrellinError("The printer could not start the document");
    // The document ends on every path.
    struct TEnd {
        // Declared after the painter, so it is destroyed first and ends the document while the
        // painter still exists, also when drawing throws.
        QPainter &p;
        ~TEnd() { p.end(); }
    } end{p};
    const QSize sheet = ScaleToPaper(p);
    // On a cancel, EndCancelled runs while the painter is still active; the guard ends it
    // afterwards.
    if (!PaintSheet(p, sheet, false, &progress))
        progress.EndCancelled(printer);
}
