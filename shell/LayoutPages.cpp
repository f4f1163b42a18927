#include "shell/LayoutPages.h"

#include "layout/LayoutPage.h"
#include "layout/SchematicLayout.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"

#include <QAction>

void InstallLayoutPages(TMainForm &form)
{
    form.PageMakers[ptlayout] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TLayoutFrame(sheet, name);
    };
    QAction *a = form.Action(QStringLiteral("SchematicToolbar/Layout"));
    if (!a)
        return;
    QObject::connect(a, &QAction::triggered, &form, [&form] {
        auto *schematic = qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data());
        if (!schematic)
            return;
        try {
            if (HasLayout(*schematic->Diagram1))
                throw ETrellinError("The schematic \"" + schematic->Caption().toStdString() +
                                    "\" is already shown as a layout");
            auto *page = static_cast<TLayoutFrame *>(
                form.CreatePage(form.GetUniqueCaption(schematic->Caption() + QStringLiteral(" Layout")), ptlayout));
            page->ShowSchematic(*schematic->Diagram1, schematic);
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    a->setEnabled(true);
    a->setProperty("trellinCommand", true);
}
