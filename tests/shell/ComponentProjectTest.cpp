// User-defined components in the running program: "New Component" names and
// adds one under "Components" and opens its dialog, a double click opens it
// again, and the component comes back with the project.
#include <gtest/gtest.h>

#include "platform/UserPrompt.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/UserDefCompForm.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

TEST(ComponentProject, NewComponentIsNamedEditedSavedAndReadBack)
{
    if (SymbolLibrary().ItemCount() == 0) {
        ASSERT_TRUE(LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb")).isEmpty());
    }
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    QStringList offered;
    project.InputQuery = [&offered](const QString &caption, const QString &, QString &value) {
        offered.append(caption + ": " + value);
        return true;
    };
    int dialogs = 0;
    QAction *newComponent = form.Action(QStringLiteral("New/Component"));
    ASSERT_NE(newComponent, nullptr);
    ASSERT_TRUE(newComponent->isEnabled());

    // The first: two ports as made, then three, a designator and code in the dialog.
    TUserDefCompForm::ExecHook = [&dialogs](TUserDefCompForm &f) {
        ++dialogs;
        EXPECT_EQ(f.NameEdit->text(), "Comp1");
        EXPECT_EQ(f.PortsEdit->value(), 2);
        f.PortsEdit->setValue(3);
        const auto found = f.SymbolList->findItems("SUBCKT3", Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        f.SymbolList->setCurrentItem(found.first());
        f.DesigEdit->setText("AMP");
        f.CodeEdit->setPlainText("func Initialise():Cmatrix\n  'quoted'\nendfunc; ");
        EXPECT_TRUE(f.OkClick());
    };
    newComponent->trigger();
    // The second is left as made: Cancel keeps it with two ports.
    TUserDefCompForm::ExecHook = [&dialogs](TUserDefCompForm &f) {
        ++dialogs;
        EXPECT_EQ(f.NameEdit->text(), "Comp2");
        f.reject();
    };
    newComponent->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(offered, QStringList({"New Component: Comp1", "New Component: Comp2"}));

    QTreeWidgetItem *root = project.Roots().Components;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Components");
    EXPECT_EQ(root->treeWidget(), form.TreeView1());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Comp1");
    EXPECT_EQ(root->child(1)->text(0), "Comp2");

    // A double click on a component's node opens its dialog; a new name shows on the node.
    TUserDefCompForm::ExecHook = [&dialogs](TUserDefCompForm &f) {
        ++dialogs;
        EXPECT_EQ(f.NameEdit->text(), "Comp2");
        f.NameEdit->setText("Mixer");
        EXPECT_TRUE(f.OkClick());
    };
    emit form.TreeView1()->itemDoubleClicked(root->child(1), 0);
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(root->child(1)->text(0), "Mixer");
    // A name another item of the project has is refused; the old one stays.
    TUserDefCompForm::ExecHook = [](TUserDefCompForm &f) {
        f.NameEdit->setText("comp1");
        EXPECT_TRUE(f.OkClick());
    };
    emit form.TreeView1()->itemDoubleClicked(root->child(1), 0);
    TUserDefCompForm::ExecHook = nullptr;
    EXPECT_EQ(root->child(1)->text(0), "Mixer");
    ASSERT_NE(project.FindComponent("Mixer"), nullptr);
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.last().contains("\"comp1\" already exists"));

    const QString fn = dir.filePath("components.cfg");
    const QStringList written = form.ProjectFile().ProjectLines();
    form.ProjectFile().SaveConfig(fn);
    form.ProjectFile().ClearProject();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(project.Components().isEmpty());
    form.ProjectFile().LoadConfig(fn);

    ASSERT_EQ(root->childCount(), 2);
    TUserDefComp *amp = project.FindComponent("Comp1");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(root->child(0)->text(0), "Comp1");
    EXPECT_EQ(amp->PortCount, 3);
    EXPECT_EQ(amp->RefDesig, "AMP");
    ASSERT_NE(amp->Symbol, nullptr);
    EXPECT_EQ(amp->Symbol->Name(), "SUBCKT3");
    EXPECT_EQ(amp->Code->Text, QStringList({"func Initialise():Cmatrix", "  'quoted'", "endfunc; "}));
    TUserDefComp *mixer = project.FindComponent("Mixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->PortCount, 2);
    // The blocks read come back as they were written.
    QStringList again = form.ProjectFile().ProjectLines();
    EXPECT_EQ(again.mid(2), written.mid(2));
}
