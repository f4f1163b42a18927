// A window with a diagram of shipped symbols, for checking the drawings and
// the editing by eye (on a desktop, or under Xvfb with a screenshot):
//   diagram_preview             a small amplifier stage, wired
//   diagram_preview --all       every symbol of the library with its name
//   diagram_preview NAME ...    the symbols named, in a row (--turn N quarter turns, --flip)
//   --edit                      a palette of the library's symbols beside the sheet (a click
//                               places one) and a tool bar of drawing tools
// The library is the program folder's Circuit.vlb unless --library FILE says otherwise.
// The sheet answers the mouse and keys as in the program: drag, Space, Delete,
// Ctrl+A/C/X/V/Z/Y, the wheel while placing or pasting.
#include "schematic/Diagram.h"
#include "schematic/SymbolLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDockWidget>
#include <QInputDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QToolBar>

#include <cstdio>

using schem::Tsymbol;

namespace {

Tsymbol *Place(TDiagramModel &D, const TdrawLibrary &lib, const QString &name, const QString &desig, double x, double y,
               int turn = 0)
{
    TLibItem *L = lib.FindItem(name);
    if (!L) {
        std::fprintf(stderr, "No symbol named %s\n", qPrintable(name));
        return nullptr;
    }
    auto s = std::make_unique<Tsymbol>(&D, L);
    s->Name = name;
    s->SetRefDesig(desig);
    s->Orientation = turn;
    return D.AddSymbol(std::move(s), x, y);
}

void Wire(TDiagramModel &D, Tsymbol *a, int pa, Tsymbol *b, int pb)
{
    if (a && b)
        D.Newconnection(a->Nodes[std::size_t(pa - 1)].get(), b->Nodes[std::size_t(pb - 1)].get());
}

// A one-stage amplifier between two ports: a series capacitor and a shunt
// inductor to ground at the input, a line and a bias tee at the output.
void AmplifierStage(TDiagramModel &D, const TdrawLibrary &lib)
{
    Tsymbol *p1 = Place(D, lib, "PORT", "P1", 0, -2);
    Tsymbol *c1 = Place(D, lib, "CAP", "C1", 10, -2);
    Tsymbol *l1 = Place(D, lib, "IND", "L1", 24, 0, 1);
    Tsymbol *g1 = Place(D, lib, "GND", "G1", 20, 10);
    Tsymbol *a1 = Place(D, lib, "AMP", "A1", 28, -4);
    Tsymbol *t1 = Place(D, lib, "TLIN", "TL1", 44, -2);
    Tsymbol *b1 = Place(D, lib, "BIAST", "BT1", 56, -2);
    Tsymbol *v1 = Place(D, lib, "VDC", "V1", 62, 10);
    Tsymbol *g2 = Place(D, lib, "GND", "G2", 62, 20);
    Tsymbol *p2 = Place(D, lib, "PORT", "P2", 78, 2, 2);
    Wire(D, p1, 1, c1, 1);
    Wire(D, c1, 2, l1, 1);
    Wire(D, l1, 1, a1, 1);
    Wire(D, l1, 2, g1, 1);
    Wire(D, a1, 2, t1, 1);
    Wire(D, t1, 2, b1, 1);
    Wire(D, b1, 3, v1, 1);
    Wire(D, v1, 2, g2, 1);
    Wire(D, b1, 2, p2, 1);
    auto block = std::make_unique<TtextBlock>(&D);
    block->Name = QStringLiteral("Parameters");
    block->Text = {QStringLiteral("F0=2.4 GHz"), QStringLiteral("Zline=50")};
    block->SetPos({0, 12});
    D.AddItem(std::move(block));
}

void EverySymbol(TDiagramModel &D, const TdrawLibrary &lib)
{
    const int perRow = 12;
    for (int i = 0; i < lib.ItemCount(); ++i) {
        const QString name = lib.GetItem(i)->Name();
        Place(D, lib, name, name, (i % perRow) * 20, (i / perRow) * 24);
    }
    D.SetShowNames(false);
}

// A palette of the library's symbols and a tool bar around the sheet.
void AddEditing(QMainWindow &window, TDiagram &View, const TdrawLibrary &lib)
{
    TDiagramModel &D = View.Model();
    auto *palette = new QListWidget;
    for (int i = 0; i < lib.ItemCount(); ++i)
        palette->addItem(lib.GetItem(i)->Name());
    QObject::connect(palette, &QListWidget::itemClicked, &View, [&View, &lib](QListWidgetItem *item) {
        View.Tools().PlaceItem(item->text(), lib.FindItem(item->text()));
        View.setFocus();
    });
    auto *dock = new QDockWidget(QStringLiteral("Symbols"));
    dock->setWidget(palette);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);

    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    const std::pair<const char *, TDrawingTool> shapes[] = {
        {"Line", dtLine}, {"Rectangle", dtRectangle}, {"Ellipse", dtEllipse}, {"Text", dttext}, {"Node", dTSchNode}};
    for (const auto &[name, tool] : shapes)
        tools->addAction(QString::fromLatin1(name), &View, [&View, tool = tool] { View.Tools().NewShape(tool); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Undo"), &View, [&D] { D.undo(); });
    tools->addAction(QStringLiteral("Redo"), &View, [&D] { D.Redo(); });
    tools->addAction(QStringLiteral("Rotate"), &View, [&D] { D.RotateSelected(); });
    tools->addAction(QStringLiteral("Mirror"), &View, [&D] { D.ReflectSelected(); });
    tools->addAction(QStringLiteral("Fit"), &View, [&D] { D.FitView(); });
    // Each new symbol gets a designator of its own, as the schematic page gives them.
    D.OnNewSymbolplaced = [&D](TCommonItem *item) {
        auto *s = dynamic_cast<Tsymbol *>(item);
        if (!s || (!s->RefDesig().isEmpty() && !D.FindItem(s->RefDesig())))
            return;
        const QString prefix = s->Name.left(1).toUpper();
        int n = 1;
        while (D.FindItem(prefix + QString::number(n)))
            ++n;
        s->SetRefDesig(prefix + QString::number(n));
    };
    D.OnEditText = [&window](TDiagramModel *, TDrawItem *F) {
        const QString text = QInputDialog::getText(&window, QStringLiteral("Text"), QStringLiteral("Text:"));
        if (!text.isEmpty())
            F->Text() << text;
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"library", "Symbol library file.", "file"});
    parser.addOption({"all", "Every symbol of the library."});
    parser.addOption({"size", "Window size, WxH.", "size", "1200x700"});
    parser.addOption({"turn", "Quarter turns of the named symbols.", "n", "0"});
    parser.addOption({"flip", "Mirror the named symbols."});
    parser.addOption({"edit", "A palette of symbols and a tool bar beside the sheet."});
    parser.addPositionalArgument("names", "Symbols to show.");
    parser.process(app);

    TdrawLibrary lib;
    try {
        lib.LoadFromfile(parser.isSet("library") ? parser.value("library")
                                                 : QApplication::applicationDirPath() + "/../../Circuit.vlb");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    TDiagramModel D;
    QMainWindow window;
    auto *view = new TDiagram(D);
    window.setCentralWidget(view);
    window.setWindowTitle(QStringLiteral("Diagram preview"));
    const QStringList size = parser.value("size").split('x');
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    if (parser.isSet("edit"))
        AddEditing(window, *view, lib);
    view->resize(size.value(0).toInt(), size.value(1).toInt());
    D.SetCanvas(view->width(), view->height());
    D.SetGridSize(2);
    D.SetShowGrid(true);
    if (parser.isSet("all")) {
        EverySymbol(D, lib);
    } else if (!parser.positionalArguments().isEmpty()) {
        const QStringList names = parser.positionalArguments();
        for (int i = 0; i < names.size(); ++i)
            if (Tsymbol *sym = Place(D, lib, names[i], names[i].left(1) + QString::number(i + 1), 16 * i, 0,
                                     parser.value("turn").toInt()))
                sym->Flipped = parser.isSet("flip");
    } else {
        AmplifierStage(D, lib);
    }
    // One painting first, so that the labels' boxes count when the view is fitted.
    QImage first(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->GetBitmap(first);
    D.FitView();
    D.UndoBuffer().Clear();
    window.show();
    view->setFocus();
    return QApplication::exec();
}
