#include "shell/SchematicPages.h"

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
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"
#include "ui/MessagePane.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

TSchemFrame *PageOf(QWidget *w) { return qobject_cast<TSchemFrame *>(w); }

TSchemFrame *ActiveSchematic() { return qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data()); }

class TShellSchematicHost : public TSchematicHost {
public:
    explicit TShellSchematicHost(TMainForm &form) : FForm(form) {}

    QStringList DataSetNames(int ports) override
    {
        QStringList r;
        for (const Tdataset *d : FForm.Project().DataFiles())
            if (d->Ports == ports)
                r << d->Name;
        return r;
    }
    TDraggedSource DraggedSource() override
    {
        const QTreeWidgetItem *node = FForm.TreeView1()->currentItem();
        if (!node || !node->parent())
            return {};
        void *data = TProjectTree::NodeData(node);
        const TProjectRoots &roots = FForm.Project().Roots();
        if (node->parent() == roots.DataFiles)
            return DraggedSourceOf(node->text(0), static_cast<const Tdataset *>(data));
        if (node->parent() == roots.Schematics)
            return DraggedSourceOf(node->text(0), static_cast<QWidget *>(data));
        if (node->parent() == roots.Instruments)
            return DraggedSourceOf(node->text(0), static_cast<QObject *>(data));
        return {};
    }

private:
    TMainForm &FForm;
};

// The palette: each toolbar button's elements, by keyword.
struct TPaletteGroup {
    const char *hint;
    std::initializer_list<const char *> keywords;
};
const TPaletteGroup Palette[] = {
    {"Port", {"PORT"}},
    {"Ground", {"GND"}},
    {"Lumped elements", {"RES", "CAP", "IND", "SLC", "PLC", "SMRES", "SMCAP", "SMIND"}},
    {"Transmission lines", {"TLIN", "TLINP", "TLIN4", "COAXLINE", "MLIN", "SLINE"}},
    {"Transformers and Baluns", {"ITRAFO", "TRAFO", "SYSBALUN", "BAL4P"}},
    {"Dividers and Combiners", {"PDIV2", "PDIV4", "PDIV8", "HYBRID", "TEE"}},
    {"Coupled lines", {"CLIN", "COUPLER", "MCLIN"}},
    {"Misc RF blocks", {"ATTEN", "ISOL", "CIRC", "AMPLIFIER", "PSHIFT", "DELAY", "BIAST", "DCBLOCK", "DCFEED"}},
};

void Place(const QString &keyword)
{
    TSchemFrame *page = ActiveSchematic();
    if (!page)
        return;
    const Telement def = FindElement(keyword);
    TLibItem *L = SymbolLibrary().FindItem(def.Name.isEmpty() ? keyword : def.Symbol);
    if (!L) {
        UserPrompt().Show(TPromptKind::Error, "The symbol library has no symbol for \"" + keyword + "\".");
        return;
    }
    page->PlaceItem(keyword, L);
    page->Diagram1->setFocus();
}

void InstallPalette(TMainForm &form)
{
    for (const TPaletteGroup &g : Palette) {
        QAction *a = form.Action("SchematicToolbar/" + QString::fromLatin1(g.hint));
        if (!a)
            continue;
        QStringList keywords;
        for (const char *k : g.keywords)
            if (!FindElement(QString::fromLatin1(k)).Name.isEmpty() || QLatin1String(k) == "GND")
                keywords << QString::fromLatin1(k);
        if (keywords.isEmpty())
            continue;
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
        if (keywords.size() == 1) {
            QObject::connect(a, &QAction::triggered, &form, [k = keywords.front()] { Place(k); });
            continue;
        }
        auto *menu = new QMenu(&form);
        for (const QString &k : keywords) {
            const Telement def = FindElement(k);
            QAction *item = menu->addAction(def.Description.isEmpty() ? k : k + " - " + def.Description);
            item->setObjectName(k);
            QObject::connect(item, &QAction::triggered, &form, [k] { Place(k); });
        }
        a->setMenu(menu);
        if (auto *button = qobject_cast<QToolButton *>(form.SchematicToolbar->widgetForAction(a)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
}

} // namespace

TSchemFrame *OpenSchematicFile(const QString &fn)
{
    TProjectTree &project = MainForm->Project();
    const QString name = project.MakeUniqueName(QFileInfo(fn).completeBaseName(), false);
    TSchemFrame *page = PageOf(project.AddSchematic(name));
    if (!page)
        throw ETrellinError("A schematic page could not be made");
    try {
        page->LoadfromFile(fn);
    } catch (...) {
        project.DeleteSchematic(name, true);
        throw;
    }
    // The file names the schematic it was saved from: the page keeps the project's name.
    page->setcaption(name);
    // Written from a tab, the file hides the page until it is shown.
    page->SetActive();
    return page;
}

void ExportSchematicPage(TSchemFrame &page)
{
    QString fn = UserPrompt().AskSaveFileName(
        QStringLiteral("Export Schematic"),
        QStringLiteral("Schematic files (*.sch)|*.sch|Touchstone results (*.snp)|*.s?p|CSV results (*.csv)|*.csv"),
        page.Caption() + ".sch");
    if (fn.isEmpty())
        return;
    if (QFileInfo(fn).suffix().isEmpty())
        fn += QStringLiteral(".sch");
    page.SaveToFile(fn);
}

void InstallSchematicPages(TMainForm &form)
{
    static TShellSchematicHost *host = nullptr;
    delete host;
    host = new TShellSchematicHost(form);
    SetSchematicHost(host);
    QObject::connect(&form, &QObject::destroyed, [] { SetSchematicHost(nullptr); });

    form.PageMakers[ptschem] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        auto *page = new TSchemFrame(sheet, name);
        return page;
    };
    TProjectTree &project = form.Project();
    project.MakeSchematicPage = [&form](const QString &name) -> QWidget * { return form.CreatePage(name, ptschem); };
    TProjectFile &file = form.ProjectFile();
    file.WriteSchematic = [](QWidget *page, QStringList &F) {
        if (TSchemFrame *s = PageOf(page))
            s->Write(F, QString());
    };
    file.LoadSchematic = [](QWidget *page, TFileParser &F) {
        TSchemFrame *s = PageOf(page);
        if (!s)
            throw ETrellinError("A schematic page could not be made");
        s->Read(F);
    };
    file.SchematicsLoaded = [&project] {
        for (QWidget *w : project.Schematics())
            if (TSchemFrame *s = PageOf(w))
                s->Doc().ResolveSubCircuits();
    };
    if (QAction *a = form.Action(QStringLiteral("New/Schematic"))) {
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [&project] {
            QString name = project.DefaultName(QStringLiteral("Schematic"),
                                               [&project](const QString &n) { return project.FindItem(n) != nullptr; });
            if (project.InputQuery && !project.InputQuery(QStringLiteral("New Schematic"),
                                                          QStringLiteral("Enter Schematic name"), name))
                return;
            try {
                project.AddSchematic(name);
            } catch (const std::exception &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
        });
    }
    // Save As of a schematic page exports it; chart pages answer the same command themselves.
    if (QAction *a = form.Action(QStringLiteral("File/Save As")))
        QObject::connect(a, &QAction::triggered, &form, [] {
            TSchemFrame *page = ActiveSchematic();
            if (!page)
                return;
            try {
                ExportSchematicPage(*page);
            } catch (const std::exception &e) {
                const QString why = QString::fromUtf8(e.what());
                ::AddErrorLine(why);
                UserPrompt().Show(TPromptKind::Error, why);
            }
        });
    form.TreeView1()->setDragEnabled(true);
    form.TreeView1()->setDragDropMode(QAbstractItemView::DragOnly);
    InstallPalette(form);
}
