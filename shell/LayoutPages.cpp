#include "shell/LayoutPages.h"

#include "data/FileParser.h"
#include "layout/LayoutPage.h"
#include "layout/SchematicLayout.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"

#include <QAction>
#include <QPointer>

#include <map>
#include <utility>
#include <vector>

namespace {

// The layouts the project keeps, by schematic name (upper case), and the
// open layout pages with their schematics.
struct TLayoutShelf {
    struct TKept {
        QString Schematic;
        QStringList Lines;
    };
    std::map<QString, TKept> Kept;
    struct TOpen {
        QPointer<TSchemFrame> Schematic;
        QPointer<TLayoutFrame> Page;
    };
    std::vector<TOpen> Open;

    TLayoutFrame *PageOf(const TSchemFrame *schematic)
    {
        std::erase_if(Open, [](const TOpen &o) { return !o.Page; });
        for (const TOpen &o : Open)
            if (o.Schematic == schematic)
                return o.Page;
        return nullptr;
    }
};

TLayoutShelf &Shelf()
{
    static TLayoutShelf shelf;
    return shelf;
}

QString Key(const QString &schematic)
{
    return schematic.toUpper();
}

void ShowLayout(TMainForm &form, TSchemFrame &schematic)
{
    TLayoutShelf &shelf = Shelf();
    if (TLayoutFrame *open = shelf.PageOf(&schematic)) {
        open->SetActive();
        return;
    }
    if (HasLayout(schematic.Diagram()))
        throw ETrellinError("The schematic \"" + schematic.Caption().toStdString() + "\" is already shown as a layout");
    auto *page = static_cast<TLayoutFrame *>(
        form.CreatePage(form.GetUniqueCaption(schematic.Caption() + QStringLiteral(" Layout")), ptlayout));
    shelf.Open.push_back({&schematic, page});
    QPointer<TSchemFrame> from(&schematic);
    QObject::connect(page, &TLayoutFrame::KeepRequested, page, [page, from] {
        if (from)
            Shelf().Kept[Key(from->Caption())] = {from->Caption(), page->StateLines()};
    });
    try {
        if (const auto kept = shelf.Kept.find(Key(schematic.Caption())); kept != shelf.Kept.end())
            page->Restore(schematic.Diagram(), &schematic, kept->second.Lines);
        else
            page->ShowSchematic(schematic.Diagram(), &schematic);
    } catch (...) {
        form.FreePage(page);
        throw;
    }
}

void ReadLayout(TFileParser &F)
{
    const QString schematic = TrimLine(F.Line);
    QStringList lines;
    for (;;) {
        const QString nm = F.GetLine();
        if (nm.isEmpty() && F.Eot)
            RaiseReadError(F.ln, "The file ends before the \"EndLayout\" of the layout of " + schematic + ".");
        if (nm == u"ENDLAYOUT")
            break;
        lines << F.at(F.ln - 1);
    }
    Shelf().Kept[Key(schematic)] = {schematic, lines};
}

// Open pages go into the project as they stand, unless the user let their
// changes go or never changed an automatic layout.
bool WrittenAsItStands(const TLayoutShelf::TOpen &o)
{
    return o.Page && o.Schematic && !o.Page->Discarded() &&
           (o.Page->IsModified() || Shelf().Kept.count(Key(o.Schematic->Caption())));
}

void WriteLayouts(QStringList &F)
{
    TLayoutShelf &shelf = Shelf();
    std::map<QString, TLayoutShelf::TKept> all = shelf.Kept;
    for (const TLayoutShelf::TOpen &o : shelf.Open)
        if (WrittenAsItStands(o))
            all[Key(o.Schematic->Caption())] = {o.Schematic->Caption(), o.Page->StateLines()};
    for (const auto &[key, kept] : all) {
        F << "Layout=" + kept.Schematic;
        F << kept.Lines;
        F << QStringLiteral("EndLayout");
    }
}

} // namespace

void InstallLayoutPages(TMainForm &form)
{
    form.PageMakers[ptlayout] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TLayoutFrame(sheet, name);
    };
    form.ProjectFile().AddBlockKind({
        QStringLiteral("LAYOUT"),
        TBlockPlace::Layouts,
        [](TFileParser &F, TProjectReading &) { ReadLayout(F); },
        WriteLayouts,
        // A cleared project takes its layout pages with their schematics:
        // what they showed lived in the project the user let go.
        [&form] {
            TLayoutShelf &shelf = Shelf();
            shelf.Kept.clear();
            for (const TLayoutShelf::TOpen &o : std::exchange(shelf.Open, {}))
                if (o.Page)
                    form.FreePage(o.Page);
        },
        {},
        // A saved layout is the one kept: the page has no changes left to
        // ask about, and a later No at Exit goes back to it, not to an
        // older one.
        [] {
            for (const TLayoutShelf::TOpen &o : Shelf().Open)
                if (WrittenAsItStands(o))
                    o.Page->Keep();
        },
    });
    QObject::connect(&form, &QObject::destroyed, [] { Shelf() = {}; });
    // A layout page saved on a tab opens again by its caption, the one its
    // schematic's Layout button gives it.
    form.PageReopeners.push_back([&form](const QString &caption) -> TPageFrame * {
        for (QWidget *w : form.Project().Schematics()) {
            auto *schematic = qobject_cast<TSchemFrame *>(w);
            if (!schematic || form.GetUniqueCaption(schematic->Caption() + QStringLiteral(" Layout")) != caption)
                continue;
            ShowLayout(form, *schematic);
            return Shelf().PageOf(schematic);
        }
        return nullptr;
    });
    QAction *a = form.Action(QStringLiteral("SchematicToolbar/Layout"));
    if (!a)
        return;
    QObject::connect(a, &QAction::triggered, &form, [&form] {
        auto *schematic = qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data());
        if (!schematic)
            return;
        try {
            ShowLayout(form, *schematic);
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    a->setEnabled(true);
    a->setProperty("trellinCommand", true);
}

void TakeBackExitAnswers()
{
    for (const TLayoutShelf::TOpen &o : Shelf().Open)
        if (o.Page)
            o.Page->TakeBackNo();
}
