/*
 * Connects geometry pages to the main window: a page maker for ptgeom, the command for a new page,
 * the two save commands and the opening of a file. The save commands look up the active page when
 * they run, so they are connected once for all geometry pages. A file is loaded into a model of
 * its own first, which the new page then takes over.
 */
#include "shell/FilePages.h"
#include "shell/GeometryPages.h"

#include "data/FileKinds.h"
#include "layout/GeometryFile.h"
#include "layout/GeometryModel.h"
#include "layout/GeometryPage.h"
#include "layout/LayerStack.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "automation/CodeFrame.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>

namespace {

TGeometryFrame *ActiveGeometry() { return qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data()); }

void Connect(TMainForm &form, const QString &name, std::function<void()> command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, std::move(command));
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

// A save command on the active geometry page, its failure shown.
std::function<void()> OnActivePage(bool (TGeometryFrame::*command)())
{
    // Only the member pointer is captured. With no page active, or one of another kind, the cast
    // gives null and the command does nothing.
    return [command] {
        TGeometryFrame *page = ActiveGeometry();
        if (!page)
            return;
        try {
            (page->*command)();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    };
}

} // namespace

void InstallGeometryPages(TMainForm &form)
{
    form.PageMakers[ptgeom] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TGeometryFrame(sheet, name);
    };
    Connect(form, QStringLiteral("New/Geometry"), [&form] {
        // Caught inside the handler, since Qt does not support exceptions that leave a slot.
        try {
            form.CreatePage(form.GetUniqueCaption(QStringLiteral("Geometry")), ptgeom);
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    Connect(form, QStringLiteral("File/Save"), OnActivePage(&TGeometryFrame::Save));
    Connect(form, QStringLiteral("File/Save As"), OnActivePage(&TGeometryFrame::SaveAs));
}

void OpenGeometryFile(const QString &fn)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    TGeometryModel geometry;
    LoadGeometryFile(geometry, fn, &GlobalLayerStack());
    // The unchecked cast holds because the maker registered for ptgeom returns a TGeometryFrame;
    // register no other type there.
    auto *page = static_cast<TGeometryFrame *>(MainForm->CreatePage(NameForFilePage(*MainForm, fn, nullptr), ptgeom));
    page->Adopt(std::move(geometry), fn);
}
