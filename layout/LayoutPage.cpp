#include "layout/LayoutPage.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/LayerStackDialog.h"
#include "layout/Layout.h"
#include "layout/LayoutCommandMenu.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutState.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWidget.h"
#include "layout/LineFootprints.h"
#include "layout/SchematicLayout.h"
#include "layout/SelectionPrompts.h"
#include "layout/Track.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "numeric/Quantities.h"
#include "platform/UserPrompt.h"
#include "schematic/DiagramModel.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QMenu>
#include <QToolButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The layer chooser shows the stack as it stands when it opens, whoever
// changed the stack.
class TLayerBox final : public QComboBox {
public:
    std::function<void()> BeforePopup;
    void showPopup() override
    {
        if (BeforePopup)
            BeforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

TLayoutFrame::TLayoutFrame(QWidget *parent, const QString &name)
    : TPageFrame(ptlayout, parent), FStack(std::make_unique<TLayerStack>()), FLayout(std::make_unique<TLayout>()),
      FStatus(new QLabel), FCaption(name)
{
    FStack->ClearEx();
    FStack->SetBoardBuildUp();
    // Tracks and shapes drawn go on the top copper, not onto the board's
    // substrate (the stack's first default), where no copper is made of them.
    FStack->SetActiveLayer(FStack->DefaultLayer2);
    FLayout->Layers = FStack.get();
    FLayout->ShowOrigin = true;
    FView = new TLayoutWidget(*FLayout);

    // Two rows: the page's commands, and below them the drawing tools. In one
    // row the menus at its end went behind the overflow button of a window
    // of ordinary width, and a tool bar's overflow does not show them.
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("LayoutToolBar"));
    auto *tools = new QToolBar;
    tools->setObjectName(QStringLiteral("LayoutDrawingTools"));
    const auto tool = [this](QToolBar *on, const QString &text, std::function<void()> run) {
        QAction *a = on->addAction(text);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    tool(bar, QStringLiteral("Fit"), [this] {
        FLayout->FitView();
        FView->update();
    });
    tool(bar, QStringLiteral("Snap Together"), [this] {
        FLayout->SnapTogether();
        FView->update();
    });
    QAction *view3d = tool(bar, QStringLiteral("3D"), [this] { FView->SetShow3D(!FLayout->Show3D); });
    view3d->setCheckable(true);
    tool(bar, QStringLiteral("Layers"), [this] {
        if (!EditLayerStack(*FLayout, this))
            return;
        if (FLayout->Show3D)
            FView->SetShow3D(true); // the scene again, on the new stack
        FView->update();
    });
    // The mouse leaves the layout as it is; the keys still act.
    QAction *readOnly = tool(bar, QStringLiteral("Read Only"), [this] { FLayout->Readonly = !FLayout->Readonly; });
    readOnly->setCheckable(true);
    // The drawing tools and modes of the mouse.
    static const struct {
        const char *Text;
        TcellShape Tool;
    } shapes[] = {{"Rectangle", ctRectangle}, {"Ellipse", ctEllipse}, {"Polygon", ctPoly},
                  {"Path", ctpath},           {"Arc", ctarc}};
    for (const auto &s : shapes)
        tool(tools, QString::fromLatin1(s.Text), [this, t = s.Tool] { FLayout->Mouse().NewShape(t); });
    // Texts, holes and ports follow the pointer at once, as their keys make them.
    static const char *const placing[] = {"Text", "Hole", "Port"};
    static_assert(std::size(placing) == std::size(LayoutPlaceCommands));
    for (std::size_t i = 0; i < std::size(placing); ++i)
        tool(tools, QString::fromLatin1(placing[i]), [this, run = LayoutPlaceCommands[i].Run] {
            run(*FLayout);
            FView->setFocus();
            FView->FollowPointer();
        });
    tool(tools, QStringLiteral("Measure"), [this] { FLayout->Mouse().Measuremode(); });
    tool(tools, QStringLiteral("Zoom Box"), [this] { FLayout->Mouse().Selectzoom(); });
    // The grid that points snap to: its dots, the snapping and its step,
    // kept with the layout.
    tools->addSeparator();
    FGridShown = tool(tools, QStringLiteral("Grid"), [this] {
        FLayout->ShowGrid = !FLayout->ShowGrid;
        GridChanged();
    });
    FGridShown->setCheckable(true);
    FGridShown->setToolTip(QStringLiteral("Shows the grid's dots, its step following the zoom"));
    FGridSnap = tool(tools, QStringLiteral("Snap"), [this] {
        FLayout->GridSnap = !FLayout->GridSnap;
        GridChanged();
    });
    FGridSnap->setCheckable(true);
    FGridSnap->setToolTip(QStringLiteral("Points drawn, moved and placed snap to the grid"));
    tool(tools, QStringLiteral("Grid Size..."), [this] {
        try {
            if (AskGridSize(*FLayout))
                GridChanged();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    FGridLabel = new QLabel;
    FGridLabel->setObjectName(QStringLiteral("LayoutGrid"));
    tools->addWidget(FGridLabel);
    // The step follows the zoom; one the user chose gives way only where
    // this zoom cannot show it, and that is said: points snap to the new step.
    // While that is said, the step said follows the zoom on.
    FLayout->OnGridStepChanged = [this, givenUp = 0.0](double before, bool chosen) mutable {
        ShowGrid();
        const QString note = QStringLiteral("; the grid of ");
        if (chosen)
            givenUp = before;
        else if (!FStatus->text().contains(note))
            return;
        const double k = FLayout->DisplayToWorld();
        const QString unit = QString::fromStdString(UnitName(UTLength, FLayout->Units));
        FStatus->setText(FStatus->text().section(note, 0, 0) + note +
                         QStringLiteral("%1 %3 cannot be shown at this zoom: its step is %2 %3 now")
                             .arg(QLocale().toString(givenUp / k, 'g', 6),
                                  QLocale().toString(FLayout->GridSize / k, 'g', 6), unit));
    };
    // The layer that every drawing tool draws on.
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral(" Layer ")));
    auto *layerBox = new TLayerBox;
    layerBox->BeforePopup = [this] { ShowLayers(); };
    FLayerBox = layerBox;
    FLayerBox->setObjectName(QStringLiteral("LayoutLayer"));
    FLayerBox->setToolTip(QStringLiteral("The layer that shapes, tracks, texts and ports are drawn on"));
    FLayerBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tools->addWidget(FLayerBox);
    connect(FLayerBox, &QComboBox::currentIndexChanged, this, [this] {
        FLayout->SetActiveLayer(FLayerBox->currentText());
        FView->setFocus();
        SetModified(true); // kept with the layout
    });
    FLayout->OnLayersChanged = [this] { ShowLayers(); };
    ShowLayers();
    bar->addSeparator();
    tool(bar, QStringLiteral("Cell Library"), [this] {
        try {
            LoadCells();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    tool(bar, QStringLiteral("Export DXF"), [this] {
        try {
            ExportDXF();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });

    AddEditing(bar);
    AddCellMenu(bar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(tools);
    layout->addWidget(FView, 1);
    layout->addWidget(FStatus);
    FStatus->setObjectName(QStringLiteral("LayoutStatus"));
    FStatus->setMinimumHeight(FStatus->fontMetrics().height() + 4);
    // A long line (many footprints missing) wraps: unwrapped it set the
    // page's least width, and the main window grew to hold it.
    FStatus->setWordWrap(true);
    ShowGrid();
}

void TLayoutFrame::ShowGrid()
{
    FGridShown->setChecked(FLayout->ShowGrid);
    FGridSnap->setChecked(FLayout->GridSnap);
    // The step painting gives the shown grid.
    const double step = FLayout->ShowGrid ? FLayout->ShownGridSize() : FLayout->GridSize;
    FGridLabel->setText(QStringLiteral(" Grid %1 %2%3 ")
                            .arg(QLocale().toString(step / FLayout->DisplayToWorld(), 'g', 6),
                                 QString::fromStdString(UnitName(UTLength, FLayout->Units)),
                                 FLayout->GridSnap ? QString() : QStringLiteral(", no snap")));
}

void TLayoutFrame::GridChanged()
{
    ShowGrid();
    FView->update();
    SetModified(true);
}

TLayoutFrame::~TLayoutFrame()
{
    Unlink();
    // A footprint being placed may hold a cell of the library, which goes first.
    FLayout->Mouse().FreeOutline();
}

void TLayoutFrame::ShowLayers()
{
    const QSignalBlocker quiet(FLayerBox);
    FLayerBox->clear();
    if (FLayout->Layers)
        FLayerBox->addItems(FLayout->Layers->Names());
    if (const Tlayer *active = FLayout->ActiveLayer())
        FLayerBox->setCurrentIndex(FLayout->Layers->IndexOf(active));
}

void TLayoutFrame::keyPressEvent(QKeyEvent *e)
{
    // The view passes on the keys its gestures did not use.
    const auto follow = [this] {
        FView->setFocus();
        FView->FollowPointer();
    };
    if (e->modifiers() == Qt::NoModifier && RunRowOfKey(LayoutPlaceCommands, *FLayout, e->key(), {{}, {}, follow}))
        return;
    TPageFrame::keyPressEvent(e);
}

void TLayoutFrame::Unlink()
{
    if (FDiagram && FSchematicPage)
        UnlinkSchematicLayout(*FDiagram);
    FDiagram = nullptr;
}

void TLayoutFrame::SetCaption(const QString &name)
{
    FCaption = name;
}

void TLayoutFrame::ShowSchematic(TDiagramModel &diagram, QObject *schematicPage)
{
    if (FDiagram)
        return;
    if (HasLayout(diagram))
        throw ETrellinError("The schematic is already shown as a layout");
    FDiagram = &diagram;
    FSchematicPage = schematicPage;
    // The schematic going first leaves the footprints standing, unlinked.
    connect(schematicPage, &QObject::destroyed, this, [this] { FDiagram = nullptr; });
    if (auto *page = qobject_cast<TPageFrame *>(schematicPage))
        connect(page, &TPageFrame::EditStateChanged, this, &TLayoutFrame::FollowSchematic);
    Relink();
}

void TLayoutFrame::FollowSchematic()
{
    // Every change: a wire split or merged at a junction changes the nets
    // without changing how many wires there are. But only whole steps: a
    // layout linked to half a step (a part deleted before its wires) would
    // not come back to itself when the step is undone.
    if (FDiagram && !FDiagram->Incompound)
        Relink(false);
}

void TLayoutFrame::Relink(bool fit)
{
    if (!FDiagram)
        return;
    const bool modified = FModified, changed = FLayout->DataChanged;
    {
        const QScopedValueRollback<bool> linking(FLinking, true);
        LinkSchematicLayout(*FDiagram, *FLayout, FCells.get());
    }
    FModified = modified;
    FLayout->DataChanged = changed;
    ShowStatus();
    if (fit) {
        FLayout->SetCanvas(qMax(FView->width(), 400), qMax(FView->height(), 300));
        FLayout->FitView();
    }
    FView->update();
}

namespace {

// "1 footprint", "2 footprints".
QString Counted(int n, const char *thing)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(thing), QLatin1String(n == 1 ? "" : "s"));
}

// What the marked copper does, each kind of piece and fault on its own:
// "1 track joins pads the schematic does not join", "2 tracks touch copper
// of another net", "2 pads touch copper of another net", "1 shape joins
// copper of two nets". Pads count one by one, other items once.
QStringList CopperMarkLines(const TLayout &layout)
{
    struct TKind {
        const char *Thing;
        TCopperFault Fault;
        bool (*Is)(const TlayoutItem *);
    };
    const auto track = +[](const TlayoutItem *i) { return dynamic_cast<const Ttrack *>(i) != nullptr; };
    const auto pad = +[](const TlayoutItem *i) { return dynamic_cast<const TFootprint *>(i) != nullptr; };
    const auto line = +[](const TlayoutItem *i) { return dynamic_cast<const TLineFootprint *>(i) != nullptr; };
    const auto shape = +[](const TlayoutItem *i) { return dynamic_cast<const TbasicShape *>(i) != nullptr; };
    const auto text = +[](const TlayoutItem *i) { return dynamic_cast<const Tlayouttext *>(i) != nullptr; };
    const TKind kinds[] = {
        {"track", TCopperFault::Stray, track},          {"track", TCopperFault::Touching, track},
        {"pad", TCopperFault::Touching, pad},           {"transmission line", TCopperFault::Touching, line},
        {"track", TCopperFault::Joining, track},        {"pad", TCopperFault::Joining, pad},
        {"shape", TCopperFault::Joining, shape},        {"text", TCopperFault::Joining, text},
    };
    const std::vector<TCopperMark> marks = layout.CopperMarks();
    QStringList lines;
    for (const TKind &k : kinds) {
        std::vector<const TlayoutItem *> items;
        int pieces = 0;
        for (const TCopperMark &m : marks)
            if (m.Fault == k.Fault && k.Is(m.Item)) {
                ++pieces;
                if (std::ranges::find(items, m.Item) == items.end())
                    items.push_back(m.Item);
            }
        const int n = k.Is == pad ? pieces : int(items.size());
        if (n == 0)
            continue;
        const bool one = n == 1;
        switch (k.Fault) {
        case TCopperFault::Stray:
            lines << QStringLiteral("%1 %2 pads the schematic does not join")
                         .arg(Counted(n, k.Thing), QLatin1String(one ? "joins" : "join"));
            break;
        case TCopperFault::Touching:
            lines << QStringLiteral("%1 %2 copper of another net")
                         .arg(Counted(n, k.Thing), QLatin1String(one ? "touches" : "touch"));
            break;
        case TCopperFault::Joining:
            lines << QStringLiteral("%1 %2 copper of two nets").arg(Counted(n, k.Thing), QLatin1String(one ? "joins" : "join"));
            break;
        }
    }
    return lines;
}

} // namespace

void TLayoutFrame::ShowStatus()
{
    if (!FDiagram)
        return;
    int footprints = 0;
    QStringList missing;
    for (int i = 0; i < FDiagram->ItemCount(); ++i)
        if (auto *s = dynamic_cast<schem::Tsymbol *>(FDiagram->GetItem(i))) {
            if (s->Footprint)
                ++footprints;
            else if (const QString name = FootprintName(*s); !name.isEmpty())
                missing << QStringLiteral("%1: cell %2 not in the library").arg(s->RefDesig(), name);
        }
    QString text = QStringLiteral(" %1, %2").arg(Counted(footprints, "footprint"),
                                                 Counted(FLayout->ConnectionCount(), "connection"));
    for (const QString &mark : CopperMarkLines(*FLayout))
        text += QStringLiteral("; ") + mark + QStringLiteral(" (dashed red)");
    if (!missing.isEmpty())
        text += QStringLiteral("; no footprint for ") + missing.join(QStringLiteral("; "));
    if (!FMissed.isEmpty())
        text += QStringLiteral("; not put back: ") + FMissed.join(QStringLiteral(", "));
    FStatus->setText(text);
}

void TLayoutFrame::Restore(TDiagramModel &diagram, QObject *schematicPage, const QStringList &state)
{
    // Everything is read before anything changes: a broken block leaves the page as it was.
    TFileParser F(state);
    TLayoutState layout;
    std::unique_ptr<TcellLibrary> cells;
    std::unique_ptr<TLayerStack> stack;
    QString file;
    for (;;) {
        if (F.GetLine().isEmpty() && F.Eot)
            break;
        if (F.nm == u"LAYERSTACK") {
            stack = std::make_unique<TLayerStack>();
            stack->Read(F);
        } else if (F.nm == u"CELLLIBRARYFILE") {
            file = F.GetString();
        } else if (F.nm == u"CELLLIBRARY") {
            cells = std::make_unique<TcellLibrary>();
            cells->Read(F, nullptr, 0, -1);
        } else {
            layout.Read(F, FLayout->Layers);
        }
    }
    if (stack) {
        FStack->TakeValues(*stack);
        FLayout->LayersChanged();
    }
    if (cells) {
        cells->Filename = file;
        FCellsFileConfirmed = file.isEmpty();
        FCells = std::move(cells);
    }
    layout.PutCells(*FLayout);
    FLayout->Loading = true;
    ShowSchematic(diagram, schematicPage);
    FMissed = layout.PutItems(*FLayout);
    ShowGrid();
    ShowLayers();
    FLayout->Loading = false;
    FLayout->UndoBuffer().Clear();
    FModified = false;
    Relink(false); // the status line says what was not put back
    FView->update();
}

QStringList TLayoutFrame::StateLines() const
{
    QStringList F;
    const QString id = QStringLiteral("  ");
    if (FCells) {
        if (!FCells->Filename.isEmpty())
            F << id + "CellLibraryFile=" + QuoteString(FCells->Filename);
        F << id + "CellLibrary";
        QStringList lib;
        FCells->write(lib);
        for (const QString &line : lib)
            F << id + "  " + line;
    }
    QStringList layers;
    FStack->Write(layers, false);
    for (const QString &line : layers)
        F << id + line;
    TLayoutState::Write(*FLayout, F, id);
    return F;
}

void TLayoutFrame::SetModified(bool modified)
{
    FModified = modified;
    FLayout->DataChanged = modified;
    emit EditStateChanged();
}

void TLayoutFrame::Keep()
{
    FDiscarded = false;
    emit KeepRequested();
    SetModified(false);
}

bool TLayoutFrame::CheckChanged()
{
    if (!IsModified())
        return false;
    switch (UserPrompt().Ask(TPromptKind::Confirmation, "Save changes to the layout \"" + FCaption + "\"?",
                             pbYes | pbNo | pbCancel)) {
    case pbYes:
        Keep();
        return false;
    case pbNo:
        FDiscarded = true;
        return false;
    default:
        return true;
    }
}

bool TLayoutFrame::LoadCells()
{
    const QString fn = UserPrompt().AskOpenFileName(QStringLiteral("Cell Library for the Layout"),
                                                    QStringLiteral("Cell libraries (*.lib);;All files (*)"));
    if (fn.isEmpty())
        return false;
    auto cells = std::make_unique<TcellLibrary>();
    cells->LoadFromfile(fn);
    cells->Rescale(FLayout->BaseUnits);
    FLayout->Mouse().FreeOutline(); // it may hold a cell of the old library
    // Footprints of cells the layout holds already show the library's
    // content now (a library edited and loaded again).
    for (int i = 0; i < cells->ItemCount(); ++i)
        FLayout->UpdateSymbol(cells->GetItem(i));
    FCells = std::move(cells);
    FCellsFileConfirmed = true;
    Relink();
    SetModified(true); // the library is the user's choice
    return true;
}

bool TLayoutFrame::MakeCell()
{
    bool ok = false;
    const QString name = UserPrompt()
                             .AskText(QStringLiteral("Make Cell"), QStringLiteral("Cell name:"), FCaption, &ok,
                                      [this](const QString &t) {
                                          if (!FCells || !FCells->FindItem(t.trimmed()))
                                              return QString();
                                          return QStringLiteral("The cell library has a cell named %1 already")
                                              .arg(t.trimmed());
                                      })
                             .trimmed();
    if (!ok || name.isEmpty())
        return false;
    if (!FCells) {
        // A library begun here counts in the layout's unit, as a loaded
        // one is rescaled to.
        FCells = std::make_unique<TcellLibrary>();
        FCells->BaseUnits = FLayout->BaseUnits;
    }
    Tcell *cell = FCells->NewItem(name);
    FLayout->MakeCell(FCells.get(), cell);
    Relink(false); // the view stays where the user is about to place the cell
    SetModified(true);
    // The new cell follows the pointer; each click places one.
    FLayout->Mouse().PlaceItem(cell);
    FView->setFocus();
    FView->FollowPointer();
    return true;
}

bool TLayoutFrame::SaveCells(bool as)
{
    if (!FCells)
        return false;
    QString fn = FCells->Filename;
    if (as || fn.isEmpty() || !FCellsFileConfirmed) {
        fn = UserPrompt().AskSaveFileName(QStringLiteral("Save Cell Library"),
                                          QStringLiteral("Cell libraries (*.lib);;All files (*)"),
                                          fn.isEmpty() ? FCaption + QStringLiteral(".lib") : fn);
        if (fn.isEmpty())
            return false;
    }
    // A library is named after its file.
    FCells->SetName(QFileInfo(fn).completeBaseName());
    FCells->SaveTofile(fn);
    FCells->Filename = fn;
    FCellsFileConfirmed = true;
    SetModified(true); // the page remembers the file
    return true;
}

void TLayoutFrame::AddCellMenu(QToolBar *bar)
{
    auto *menu = new QMenu(this);
    auto *button = new QToolButton;
    button->setText(QStringLiteral("Cells"));
    button->setObjectName(QStringLiteral("LayoutCells"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
    // Filled as it opens: the cells change with grouping and loading.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        QAction *make = menu->addAction(QStringLiteral("Make Cell..."), this, [this] {
            try {
                MakeCell();
            } catch (const ETrellinError &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
        });
        make->setEnabled(FLayout->Selcount() > 0);
        const auto save = [this](bool as) {
            try {
                SaveCells(as);
            } catch (const ETrellinError &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
        };
        if (FCells && !FCells->Filename.isEmpty())
            menu->addAction(SavedFileText(FCells->Filename, FCellsFileConfirmed))->setEnabled(false);
        menu->addAction(QStringLiteral("Save Library"), this, [save] { save(false); })->setEnabled(FCells != nullptr);
        menu->addAction(QStringLiteral("Save Library As..."), this, [save] { save(true); })->setEnabled(FCells != nullptr);
        menu->addSeparator();
        std::vector<Tcell *> cells;
        for (const auto &c : FLayout->Cells)
            cells.push_back(c.get());
        // A library cell placed already has the layout's copy of that name,
        // which a placing takes anyway: each name once.
        for (int i = 0; FCells && i < FCells->ItemCount(); ++i)
            if (!FLayout->FindCell(FCells->GetItem(i)->Name()))
                cells.push_back(FCells->GetItem(i));
        for (Tcell *c : cells)
            menu->addAction(QStringLiteral("Place ") + c->Name(), this, [this, c] {
                FLayout->Mouse().PlaceItem(c);
                FView->setFocus();
                FView->FollowPointer();
            });
        if (cells.empty())
            menu->addAction(QStringLiteral("No cells to place"))->setEnabled(false);
    });
}

bool TLayoutFrame::ExportDXF()
{
    const QString fn = UserPrompt().AskSaveFileName(QStringLiteral("Export Layout as DXF"),
                                                    QStringLiteral("DXF files (*.dxf)"), FCaption + QStringLiteral(".dxf"));
    if (fn.isEmpty())
        return false;
    FLayout->ExportDXF(fn);
    QStringList said;
    for (const QString &mark : CopperMarkLines(*FLayout))
        said << mark + QStringLiteral(": written on the layer Error, not as copper.");
    if (const TLayout::TOffCopper off = FLayout->OffCopper(); off.Tracks + off.Lines > 0) {
        QStringList what;
        if (off.Tracks)
            what << Counted(off.Tracks, "track");
        if (off.Lines)
            what << Counted(off.Lines, "transmission line");
        said << QStringLiteral("%1 %2 on %3, not a copper layer: the DXF holds no copper for %4.")
                    .arg(what.join(QStringLiteral(" and ")),
                         QLatin1String(off.Tracks + off.Lines == 1 ? "lies" : "lie"), off.Layers.join(QStringLiteral(", ")),
                         QLatin1String(off.Tracks + off.Lines == 1 ? "it" : "them"));
    }
    if (!said.isEmpty())
        UserPrompt().Show(TPromptKind::Warning, said.join(QLatin1Char('\n')));
    return true;
}
