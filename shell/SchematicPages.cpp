/*
 * Puts schematic pages into the main window by handing callbacks to the form, its project tree and
 * its project file. The project's MakeSchematicPage asks the form for a page of kind ptschem, and
 * the PageMakers entry of that kind builds the frame, so InstallSchematicPages has to run before a
 * schematic is opened or read. Palette clicks, Save and Save As look up the active page when they
 * fire and do nothing here unless it is a schematic. OpenSchematicFile and ExportSchematicPage let
 * errors through to their caller, while the menu handlers catch standard exceptions and show them.
 */
#include "shell/SchematicPages.h"

#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"
#include "ui/FileDialogs.h"
#include "ui/MessagePane.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The cast gives nullptr for a null widget and for a page of another class, so callers test the
// result before using it.
TSchemFrame *PageOf(QWidget *w) { return qobject_cast<TSchemFrame *>(w); }

// Looked up afresh at each command, since the active page may change between clicks. The result is
// nullptr when no page is active or the active one is of another kind.
TSchemFrame *ActiveSchematic() { return qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data()); }

// Answers the schematic pages' questions from the form's project. It holds only a reference, so it
// must be withdrawn when the form goes; InstallSchematicPages connects that.
class TShellSchematicHost : public TSchematicHost {
public:
    explicit TShellSchematicHost(TMainForm &form) : FForm(form) {}

    // The port count must match exactly: with sets of 1, 2 and 2 ports, asking for 2 gives the two
    // 2-port names in the order of DataFiles.
    QStringList DataSetNames(int ports) override
    {
        QStringList r;
        for (const Tdataset *d : FForm.Project().DataFiles())
            if (d->Ports == ports)
                r << d->Name;
        return r;
    }
    // The tree's current item is taken as the one being dragged, so the answer follows the
    // selection at the moment of the call.
    TDraggedItem DraggedItem() override { return FForm.Project().DraggedItem(FForm.TreeView1()->currentItem()); }

private:
    TMainForm &FForm;
};

// The palette: each toolbar button by its hint, the element a click on it
// places (none for a button that only opens its menu) and its menu's
// entries. Every element of the definitions but the blocks is here; the
// blocks (SUBCKT, VNA2) come from dropping a page, a data file or an analyser.
struct TPaletteEntry {
    // Looked up with FindElement when the entry is chosen, so it must be a name the element
    // definitions know.
    const char *keyword;
    const char *caption;
};
struct TPaletteGroup {
    // Completes the action path "SchematicToolbar/..." and so must match the action's name there;
    // a group without a matching action is skipped.
    const char *hint;
    // A nullptr here also decides the popup mode: the whole button then opens the menu.
    const char *click;
    // The list only refers to its elements. They live as long as the static Palette table, which
    // is why the deferred menu code may keep a reference to a group.
    std::initializer_list<TPaletteEntry> entries;
};
const TPaletteGroup Palette[] = {
    {"Port", "PORT", {}},
    {"Ground", "GND", {}},
    {"Lumped elements",
     nullptr,
     {{"RES", "Resistor"},
      {"CAP", "Capacitor"},
      {"IND", "Inductor"},
      {"SLC", "Series LC"},
      {"PLC", "Parallel LC"},
      {"SMRES", "Chip resistor"},
      {"SMCAP", "Chip capacitor"}}},
    {"Transmission lines",
     "TLIN",
     {{"TLIN", "Transmission line (electrical spec)"},
      {"TLINP", "Transmission line (physical spec)"},
      {"DELAY", "Delay line"},
      {"PSHIFT", "Phase shift"},
      {"TLIN4", "Transmission line (floating shield)"},
      {"MSUB", "Microstrip substrate"}}},
    {"Transformers and Baluns",
     nullptr,
     {{"ITRANS", "Transformer"},
      {"STRANS", "Symetric Transformer"},
      {"MUT2", "2 mutual Inductors"},
      {"BAL4P", "4 Port Balun"}}},
    {"Dividers and Combiners",
     "PDIV2",
     {{"PDIV2", "2 port power divider"}, {"PDIV4", "4 Port power divider"}, {"PDIV8", "8 port power divider"}}},
    {"Coupled lines", nullptr, {{"CLIN", "Coupled Lines"}, {"COUPLER", "Coupler"}, {"HYBRID", "90 degree Hybrid"}}},
    {"Misc RF blocks",
     "NEG2",
     {{"NEG2", "2 port negation"},
      {"CIRC", "Circulator"},
      {"ISOL", "Isolator"},
      {"ATTEN", "Attenuator"},
      {"AMP", "Amplifier"},
      {"OPAMP", "Operational Amplifier"},
      {"BIAST", "Bias tee"},
      {"DCBLOCK", "DC block"},
      {"DCFEED", "DC feed"}}},
    {"Microstrip",
     "MLIN",
     {{"MLIN", "Microstrip line"},
      {"MTEE", "Microstrip tee"},
      {"MBEND", "Microstrip mitred bend"},
      {"MCORN", "Microstrip corner"},
      {"MCURVE", "Microstrip curve"},
      {"MCROSS", "Microstrip cross"},
      {"MSTEP", "Microstrip step"},
      {"MTAPER", "Microstrip taper"},
      {"MGAP", "Microstrip gap"},
      {"MLEF", "Microstrip open end"},
      {"MCLIN", "Microstrip coupled lines"},
      {"VIA", "Via hole"},
      {"MSUB", "Microstrip substrate"}}},
};

// Works in two lookups: the keyword gives the element definition, and the definition's Symbol
// gives the drawing in the library. Nothing is placed unless both succeed, and without an active
// schematic the click is ignored silently.
void Place(const QString &keyword)
{
    TSchemFrame *page = ActiveSchematic();
    if (!page)
        return;
    // Only an element the definitions know: a bare symbol would have no element to solve.
    const Telement def = FindElement(keyword);
    TLibItem *L = def.Name.isEmpty() ? nullptr : SymbolLibrary().FindItem(def.Symbol);
    // L is null for two different reasons, so the definition is tested first to choose the right
    // message; the single test of L below then ends both cases.
    if (def.Name.isEmpty())
        UserPrompt().Show(TPromptKind::Error, "The element definitions have no element \"" + keyword + "\".");
    else if (!L)
        UserPrompt().Show(TPromptKind::Error, "The symbol library has no symbol for \"" + keyword + "\".");
    if (!L)
        return;
    page->PlaceItem(def.Name, L);
    // The click came from the toolbar or a menu, so the keyboard focus is moved to the drawing for
    // the keys that follow.
    page->Diagram1->setFocus();
}

void InstallPalette(TMainForm &form)
{
    // The action is connected at once, but the menu waits for the toolbar, because the popup mode
    // belongs to a button widget that must exist first.
    for (const TPaletteGroup &g : Palette) {
        QAction *a = form.Action("SchematicToolbar/" + QString::fromLatin1(g.hint));
        if (!a)
            continue;
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
        // The keyword is copied into the lambda as a QString, so the connection does not depend on
        // the loop variable.
        if (g.click)
            QObject::connect(a, &QAction::triggered, &form, [k = QString::fromLatin1(g.click)] { Place(k); });
        // Port and Ground have no entries and stay plain buttons without a menu.
        if (g.entries.size() == 0)
            continue;
        // The menu goes with the button, made when the bar first shows.
        form.WhenSchematicToolbarFilled([&form, a, &g] {
            // The form is the parent and frees the menu, since QAction::setMenu does not take
            // ownership.
            auto *menu = new QMenu(&form);
            for (const TPaletteEntry &e : g.entries) {
                const QString k = QString::fromLatin1(e.keyword);
                QAction *item = menu->addAction(QString::fromLatin1(e.caption));
                item->setObjectName(k);
                QObject::connect(item, &QAction::triggered, &form, [k] { Place(k); });
            }
            a->setMenu(menu);
            // With a click element the button is split: "Transmission lines" places TLIN when
            // pressed and opens its menu from the arrow. "Lumped elements" has no click element,
            // so pressing it anywhere opens the menu. An action without a tool button on this bar
            // gives nullptr and keeps just its menu.
            if (auto *button = qobject_cast<QToolButton *>(form.SchematicToolbar->widgetForAction(a)))
                button->setPopupMode(g.click ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        });
    }
}

} // namespace

TSchemFrame *OpenSchematicFile(const QString &fn)
{
    TProjectTree &project = MainForm->Project();
    // The name is made unique before the page exists, so the same string can identify the page for
    // removal if the load fails.
    const QString name = project.MakeUniqueName(PageNameOfFile(fn), false);
    TSchemFrame *page = PageOf(project.AddSchematic(name));
    if (!page)
        throw ETrellinError("A schematic page could not be made");
    // The page has to exist before it can load. On any exception it is taken out of the project
    // again and the original error is passed on unchanged.
    try {
        page->LoadfromFile(fn);
    } catch (...) {
        project.DeleteSchematic(name, true);
        throw;
    }
    // The file names the schematic it was saved from: the page keeps the project's name.
    page->setcaption(name);
    page->Filename = fn;
    // Written from a tab, the file hides the page until it is shown.
    page->SetActive();
    return page;
}

void ExportSchematicPage(TSchemFrame &page)
{
    const QString fn = ExecSaveDialogFor(
        QStringLiteral("Export Schematic"),
        QStringLiteral("Schematic files (*.sch)|*.sch|Touchstone results (*.snp)|*.s?p|CSV results (*.csv)|*.csv"),
        QStringLiteral("sch"), page.Caption() + ".sch", &page);
    // An empty name means the dialog was cancelled; the page keeps its file name and its modified
    // state.
    if (fn.isEmpty())
        return;
    // If this throws, the lines below are not reached, so the page neither takes over the new file
    // name nor counts as saved.
    page.SaveToFile(fn);
    // Results written out leave the page as it was; a schematic file is what
    // it now saves to, and holds all of it.
    if (FileKindOf(fn).Kind == TFileKind::Schematic) {
        page.Filename = fn;
        page.SetModified(false);
    }
}

void InstallSchematicPages(TMainForm &form)
{
    // The static pointer keeps one host at a time: a later call frees the previous host and
    // installs one that refers to the new form.
    static TShellSchematicHost *host = nullptr;
    delete host;
    host = new TShellSchematicHost(form);
    SetSchematicHost(host);
    // The host's reference ends with the form, so pages must no longer find it. The host object
    // itself stays allocated until the next call deletes it.
    QObject::connect(&form, &QObject::destroyed, [] { SetSchematicHost(nullptr); });

    form.PageMakers[ptschem] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        auto *page = new TSchemFrame(sheet, name);
        return page;
    };
    TProjectTree &project = form.Project();
    project.MakeSchematicPage = [&form](const QString &name) -> QWidget * { return form.CreatePage(name, ptschem); };
    TProjectFile &file = form.ProjectFile();
    // The first callback reads a single schematic, while the writing, clearing, resolving and
    // saved-state callbacks go over the project's whole list.
    file.AddBlockKind({QStringLiteral("SCHEMATIC"), TBlockPlace::Schematics,
                       [&project](TFileParser &F, TProjectReading &) {
                           // The schematic's name is read first and the page is made under it;
                           // only then can the page read the rest of its block from the same
                           // parser.
                           TSchemFrame *s = PageOf(project.AddSchematic(TrimLine(F.GetString())));
                           if (!s)
                               throw ETrellinError("A schematic page could not be made");
                           s->Read(F);
                       },
                       [&project](QStringList &F) {
                           for (QWidget *page : project.Schematics())
                               if (TSchemFrame *s = PageOf(page))
                                   s->Write(F, QString());
                       },
                       [&project] { project.DeleteAllSchematics(); },
                       // Sub-circuits may name schematics that come later in the file.
                       [&project] {
                           for (QWidget *w : project.Schematics())
                               if (TSchemFrame *s = PageOf(w))
                                   s->Doc().ResolveSubCircuits();
                       },
                       // A saved sheet has no changes left, as one read back.
                       [&project] {
                           for (QWidget *w : project.Schematics())
                               if (TSchemFrame *s = PageOf(w))
                                   s->SetModified(false);
                       }});
    if (QAction *a = form.Action(QStringLiteral("New/Schematic"))) {
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [&project] {
            // The test passed in tells DefaultName which names are in use, so the proposal avoids
            // those FindItem already knows.
            QString name = project.DefaultName(QStringLiteral("Schematic"),
                                               [&project](const QString &n) { return project.FindItem(n) != nullptr; });
            // InputQuery is optional. Without it the default name is used unasked; with it the
            // name is edited in place, and a false result cancels the command.
            if (project.InputQuery && !project.InputQuery(QStringLiteral("New Schematic"),
                                                          QStringLiteral("Enter Schematic name"), name))
                return;
            // Exceptions must not travel through Qt's signal delivery, so a failure ends here as a
            // prompt.
            try {
                project.AddSchematic(name);
            } catch (const std::exception &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
        });
    }
    // Save writes a schematic back to the file it stands for (without one it
    // is Save As); Save As exports it. Chart pages answer the same commands themselves.
    const auto onSchematic = [&form](const char *command, void (*save)(TSchemFrame &)) {
        // The second parameter is a plain function pointer, so it accepts ExportSchematicPage
        // directly and lambdas only if they capture nothing.
        if (QAction *a = form.Action(QLatin1String(command)))
            QObject::connect(a, &QAction::triggered, &form, [save] {
                TSchemFrame *page = ActiveSchematic();
                if (!page)
                    return;
                try {
                    save(*page);
                } catch (const std::exception &e) {
                    // The text is converted once and goes both to the error list, where it can be
                    // read later, and to a prompt.
                    const QString why = QString::fromUtf8(e.what());
                    ::AddErrorLine(why);
                    UserPrompt().Show(TPromptKind::Error, why);
                }
            });
    };
    onSchematic("File/Save", [](TSchemFrame &page) {
        if (page.OwnFile().isEmpty()) {
            ExportSchematicPage(page);
            return;
        }
        // The order matters: a write that throws leaves the page marked as modified and the file
        // history untouched.
        page.SaveToFile(page.OwnFile());
        page.SetModified(false);
        UpdateHistory(page.OwnFile());
    });
    onSchematic("File/Save As", ExportSchematicPage);
    // The tree gives out drags but accepts no drops, so its own nodes cannot be rearranged by
    // dragging.
    form.TreeView1()->setDragEnabled(true);
    form.TreeView1()->setDragDropMode(QAbstractItemView::DragOnly);
    InstallPalette(form);
}
