/*
 * Sets one geometry editor on a page of the main window, with tool bars, a layer chooser, a
 * position line and a 3-D window made on demand. The editor's model holds the geometry and the
 * DataChanged flag behind IsModified. A change in the editor raises its DataChanged signal, which
 * passes on as EditStateChanged and runs FollowGeometry to bring the chooser and a visible 3-D
 * window up to date. Saving raises ETrellinError on failure, and Report and CheckChanged turn that
 * into a message.
 */
#include "layout/GeometryPage.h"

#include "layout/CopyList.h"
#include "layout/GeometryCommands.h"
#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "layout/GeometryScene.h"
#include "layout/GeometrySetupDialog.h"
#include "layout/Layout3DView.h"
#include "layout/LayerStack.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FileDialogs.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("Geometry files (*.geo)|*.geo|All files (*.*)|*");

} // namespace

// The editor, chooser and position label are made without a parent; adding them to the layout or a
// tool bar gives them one, which then owns them.
TGeometryFrame::TGeometryFrame(QWidget *parent, const QString &name)
    : TPageFrame(ptgeom, parent), FEditor(new TgeometryEdit), FLayers(new QComboBox), FPointer(new QLabel),
      FCaption(name)
{
    // Two rows: the page's commands, and below them the drawing tools and
    // the layer they draw on; in one row the end went behind the overflow
    // button of a window of ordinary width.
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("GeometryToolBar"));
    auto *tools = new QToolBar;
    tools->setObjectName(QStringLiteral("GeometryDrawingTools"));
    // The action belongs to its bar, and with the page as context the connection ends when the
    // page goes. The action is returned for further set-up, as Grid needs.
    const auto tool = [this](QToolBar *on, const QString &text, std::function<void()> run) {
        QAction *a = on->addAction(text);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    tool(tools, QStringLiteral("Select"), [this] { FEditor->CancelDrawMode(); });
    tool(tools, QStringLiteral("Rectangle"), [this] { FEditor->NewShape(gtRectangle); });
    tool(tools, QStringLiteral("Polygon"), [this] { FEditor->NewShape(gtpoly); });
    tool(tools, QStringLiteral("Ellipse"), [this] { FEditor->NewShape(gtEllipse); });
    tool(tools, QStringLiteral("Via"), [this] { FEditor->PlaceVia(); });
    tool(tools, QStringLiteral("Port"), [this] { FEditor->PlacePort(); });
    tool(tools, QStringLiteral("Measure"), [this] { FEditor->Measuremode(); });
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral(" Layer ")));
    tools->addWidget(FLayers);
    FLayers->setObjectName(QStringLiteral("GeometryLayer"));

    tool(bar, QStringLiteral("Fit"), [this] { FEditor->FitView(); });
    tool(bar, QStringLiteral("Zoom Box"), [this] { FEditor->Selectzoom(); });
    tool(bar, QStringLiteral("3D"), [this] { Show3D(); });
    QAction *grid = tool(bar, QStringLiteral("Grid"), [this] {
        FEditor->Model.ShowGrid = !FEditor->Model.ShowGrid;
        FEditor->update();
    });
    grid->setCheckable(true);
    bar->addSeparator();
    AddCommandMenu(bar);
    bar->addSeparator();
    // The chooser is compared with the model again only when the dialog returns true, since layers
    // may then have other names or another order.
    const auto setup = [this](int tab) {
        if (EditGeometrySetup(FEditor->Model, this, tab))
            FollowGeometry();
    };
    tool(bar, QStringLiteral("Layers"), [setup] { setup(1); });
    tool(bar, QStringLiteral("Set-up"), [setup] { setup(0); });
    bar->addSeparator();
    // Both save commands run through Report, because an exception must not leave a slot into Qt's
    // event loop.
    tool(bar, QStringLiteral("Save"), [this] { Report(&TGeometryFrame::Save); });
    tool(bar, QStringLiteral("Save As"), [this] { Report(&TGeometryFrame::SaveAs); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(tools);
    layout->addWidget(FEditor, 1);
    layout->addWidget(FPointer);
    FillLayers();
    FEditor->FitPending = true;
    // A line's height from the start, so that the first position shown does not shrink the drawing.
    FPointer->setMinimumHeight(FPointer->fontMetrics().height() + 4);
    // FillLayers blocks the chooser's signals, so refilling the list does not come through here
    // and leaves the selection alone.
    connect(FLayers, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Only the active layer's items can be selected: none stays selected on the layer left.
        FEditor->Model.Selectall(false);
        FEditor->Model.SetActivelayer(index);
        FEditor->update();
    });
    connect(FEditor, &TgeometryEdit::MouseMoved, this, [this](double x, double y) {
        FPointer->setText(QStringLiteral(" x = %1   y = %2").arg(x).arg(y));
    });
    connect(FEditor, &TgeometryEdit::DataChanged, this, &TPageFrame::EditStateChanged);
    connect(FEditor, &TgeometryEdit::StateChanged, this, &TPageFrame::EditStateChanged);
    // Undo and redo may take layers back or bring them again.
    connect(FEditor, &TgeometryEdit::DataChanged, this, &TGeometryFrame::FollowGeometry);
}

void TGeometryFrame::FollowGeometry()
{
    // The lambda reads back the names the chooser shows. It is refilled only when these or the
    // active index differ from the model, so an ordinary item edit leaves it untouched.
    if (FEditor->Model.LayerNames() != [this] {
            QStringList shown;
            for (int k = 0; k < FLayers->count(); ++k)
                shown << FLayers->itemText(k);
            return shown;
        }() || FLayers->currentIndex() != FEditor->Model.Activelayer())
        FillLayers();
    FEditor->update();
    // A hidden window can stay behind, as Show3D rebuilds it before showing it again.
    if (F3D && F3D->isVisible())
        F3D->Rebuild();
}

TLayout3DView *TGeometryFrame::View3D() const
{
    return F3D;
}

void TGeometryFrame::Show3D()
{
    if (!F3D) {
        // The callbacks outlive this call, yet the captured reference stays good: it names the
        // editor's own model object, and Adopt replaces the contents of that object, not the
        // object.
        const TGeometryModel &m = FEditor->Model;
        TScene3DSource source{[&m] { return GeometrySceneToDraw(BuildGeometryScene(m)); },
                              [&m](TLayoutView3D &v, int w, int h) {
                                  double depth = 0;
                                  for (const auto &l : m.Layers)
                                      depth += l->Depth;
                                  // Scaled by the largest of width, height and depth, with room
                                  // for the box's diagonal once it is turned.
                                  const double size = 2.4 * std::max({m.Worldwidth, m.WorldHeight, depth});
                                  // For the default model, layers of depth 3 and 0.5 in a 10 by 10
                                  // box, depth is 3.5, size is 2.4 * 10 = 24 and the point passed
                                  // is the box's middle, (5, 5).
                                  v.InitAt(m.Worldwidth / 2, m.WorldHeight / 2, size, size, depth, w, h);
                              }};
        F3D = new TLayout3DView(std::move(source), this);
        // Having a parent, the view would otherwise be drawn inside the page; the flag makes it a
        // window of its own that the page still owns.
        F3D->setWindowFlag(Qt::Window);
        F3D->setObjectName(QStringLiteral("Geometry3D"));
        F3D->resize(640, 480);
    }
    // Set at each showing, since SetCaption may have changed the name in the meantime.
    F3D->setWindowTitle(FCaption + QStringLiteral(" - 3D"));
    F3D->Rebuild();
    F3D->show();
    F3D->ResetView();
    F3D->raise();
}

void TGeometryFrame::AddCommandMenu(QToolBar *bar)
{
    auto *menu = new QMenu(this);
    // The rows get two functions: one counts the selection, the other runs the chosen command
    // through the editor rather than on the model directly.
    AddCommandRows(menu, GeometryCommands, FEditor->Model, this,
                   {[](const TGeometryModel &m) { return m.Selcount(); },
                    [this](void (*command)(TGeometryModel &)) { FEditor->RunCommand(command); }});
    bar->addWidget(CommandButton(menu, QStringLiteral("Arrange"), QStringLiteral("GeometryCommands")));
}

void TGeometryFrame::FillLayers()
{
    // Without the blocker, clear() would report index -1 and addItems() index 0 to the
    // constructor's handler, which would drop the selection and make layer 0 active before the
    // last line reads the active layer.
    const QSignalBlocker quiet(FLayers);
    FLayers->clear();
    FLayers->addItems(FEditor->Model.LayerNames());
    FLayers->setCurrentIndex(FEditor->Model.Activelayer());
}

void TGeometryFrame::Adopt(TGeometryModel &&geometry, const QString &fn)
{
    FEditor->Model.TakeGeometry(std::move(geometry));
    // Cleared after the takeover, so that the page starts unmodified whatever the takeover did to
    // the flag.
    FEditor->Model.DataChanged = false;
    FEditor->FitPending = false; // the file's own view
    Filename = fn;
    FillLayers();
    FEditor->update();
}

bool TGeometryFrame::Save()
{
    if (Filename.isEmpty())
        return SaveAs();
    // When writing raises an error, the next line is not reached and the page stays modified.
    SaveGeometryFile(FEditor->Model, Filename);
    SetModified(false);
    return true;
}

bool TGeometryFrame::SaveAs()
{
    QString suggested = Filename.isEmpty() ? FCaption + QLatin1String(GeometryFileExt) : Filename;
    // The suggested name takes the extension whole, the dialog gets it without its first
    // character.
    const QString fn = ExecSaveDialogFor(QStringLiteral("Save Geometry As"), kFilter,
                                         QLatin1String(GeometryFileExt).mid(1), suggested, this);
    if (fn.isEmpty())
        return false;
    SaveGeometryFile(FEditor->Model, fn);
    // The new name is taken only once the file is written, so a failed or cancelled Save As keeps
    // the old one.
    Filename = fn;
    SetModified(false);
    NamePageAfterFile(*this, fn);
    return true;
}

// The command's result is dropped: false means the user cancelled, which needs no message.
// Exceptions of other types pass through.
void TGeometryFrame::Report(bool (TGeometryFrame::*command)())
{
    try {
        (this->*command)();
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

void TGeometryFrame::SetCaption(const QString &name)
{
    FCaption = name;
}

bool TGeometryFrame::IsModified() const
{
    return FEditor->Model.DataChanged;
}

void TGeometryFrame::SetModified(bool modified)
{
    FEditor->Model.DataChanged = modified;
    emit EditStateChanged();
}

bool TGeometryFrame::CanUndo() const
{
    return FEditor->CanUndo();
}

bool TGeometryFrame::CanRedo() const
{
    return FEditor->CanRedo();
}

bool TGeometryFrame::CanCut() const
{
    return FEditor->Model.Selcount() > 0;
}

bool TGeometryFrame::CanPaste() const
{
    return !CopyList().empty();
}

void TGeometryFrame::Undo()
{
    FEditor->undo();
}

void TGeometryFrame::Redo()
{
    FEditor->Redo();
}

void TGeometryFrame::CutSelected()
{
    FEditor->CutItems();
}

void TGeometryFrame::CopySelected()
{
    FEditor->CopyItems();
}

void TGeometryFrame::Paste()
{
    FEditor->PasteItems();
}

void TGeometryFrame::DeleteSelected()
{
    FEditor->DeleteMultiItems();
}

void TGeometryFrame::SelectAll()
{
    FEditor->Selectall(true);
}

void TGeometryFrame::CopyToClipboard()
{
    FEditor->CopyToClipBoard();
}

void TGeometryFrame::Print(QPainter &p, QSize size, const QMargins &m)
{
    FEditor->Print(p, size, m);
}

// True means the page must stay: the user cancelled, or saving failed or was cancelled in the file
// dialog, where Save returns false. False lets the closing go on, with nothing to save, the file
// written or the edits given up.
bool TGeometryFrame::CheckChanged()
{
    if (!IsModified())
        return false;
    switch (UserPrompt().Ask(TPromptKind::Confirmation, "Save changes to the geometry \"" + FCaption + "\"?",
                             pbYes | pbNo | pbCancel)) {
    case pbYes:
        try {
            return !Save();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            return true;
        }
    case pbNo:
        return false;
    default:
        return true;
    }
}
