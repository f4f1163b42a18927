// User-defined components: their project block read back as written, and the
// component dialog driven through its own commands.
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/UserDefCompForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>

namespace {

// Loads the shared library only when it is empty, so each test can run alone or after others. A
// failed ASSERT returns from this function only; the calling test goes on.
void LoadLibrary()
{
    if (SymbolLibrary().ItemCount() == 0) {
        ASSERT_TRUE(LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb")).isEmpty());
    }
}

// The block's lines read back into a component named by its first line.
std::unique_ptr<TUserDefComp> ReadBack(const QStringList &lines)
{
    // The order matters: GetLine moves onto the Component line, ReadName takes the name from it,
    // and Load reads the rest up to EndComp. The component is made with 0 ports, so a port count
    // found afterwards comes from the block.
    TFileParser f(lines);
    EXPECT_EQ(f.GetLine(), "COMPONENT");
    auto c = std::make_unique<TUserDefComp>(TUserDefComp::ReadName(f), 0);
    c->Load(f);
    return c;
}

} // namespace

TEST(UserDefComp, TheBlockRoundTrips)
{
    LoadLibrary();
    // The quotes in the name and the designator check the escaping: each one is doubled inside the
    // quoted value, so A'X is written as 'A''X'.
    TUserDefComp c("Bob's amp", 3);
    c.RefDesig = "A'X";
    c.IconIndex = 4;
    c.Symbol = SymbolLibrary().FindItem("SUBCKT3");
    ASSERT_NE(c.Symbol, nullptr);
    // Code lines are kept as they are, blank lines, comments and "EndComp" included.
    c.Code->Text = {"func Initialise():Cmatrix", "", "! not a comment here", "  EndComp", "endfunc; "};
    // Present only to show that properties are neither written to the block nor copied by clone.
    c.Properties.push_back(TdefaultProp{});

    QStringList lines;
    c.AddText(lines, "  ");
    // Code=5 gives the number of code lines that follow. Reading by count is what lets a code line
    // "  EndComp" pass without ending the block.
    EXPECT_EQ(lines.mid(0, 6), QStringList({"  Component='Bob''s amp'", "    Desig='A''X'", "    Ports=3",
                                            "    IconIndex=4", "    Symbol=SUBCKT3", "    Code=5"}));
    EXPECT_EQ(lines.last(), "  EndComp");

    const std::unique_ptr<TUserDefComp> r = ReadBack(lines);
    EXPECT_EQ(r->Name, c.Name);
    EXPECT_EQ(r->RefDesig, c.RefDesig);
    EXPECT_EQ(r->PortCount, 3);
    EXPECT_EQ(r->IconIndex, 4);
    // The block holds just the symbol's name, which is looked up again in the shared library, so
    // the same pointer comes back as long as that library is loaded.
    EXPECT_EQ(r->Symbol, c.Symbol);
    EXPECT_EQ(r->Code->Text, c.Code->Text);
    EXPECT_EQ(r->Code->Name, c.Name);
    EXPECT_TRUE(r->Properties.empty()); // not part of the block

    const std::unique_ptr<TUserDefComp> copy = c.clone();
    EXPECT_EQ(copy->Code->Text, c.Code->Text);
    EXPECT_EQ(copy->Symbol, c.Symbol);
    EXPECT_TRUE(copy->Properties.empty());
}

TEST(UserDefComp, BrokenBlocksLeaveTheComponentAndSayWhy)
{
    LoadLibrary();
    struct TCase {
        const char *name;
        QStringList lines;
        const char *message;
    };
    const TCase cases[] = {
        {"no end", {"Component='C'", "  Desig='X'", "  Ports=4"}, "Line 3: The text ends before its \"EndComp\" line."},
        {"code past the end",
         {"Component='C'", "  Ports=4", "  Code=3", "a", "EndComp"},
         "Line 3: Code line count 3 is beyond the end of the text."},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.name);
        // These values differ from those in the blocks, so a half-applied load would show.
        TUserDefComp c("C", 2);
        c.RefDesig = "CP";
        c.Code->Text = {"keep"};
        TFileParser f(t.lines);
        f.GetLine();
        try {
            c.Load(f);
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), t.message);
        }
        EXPECT_EQ(c.RefDesig, "CP");
        EXPECT_EQ(c.PortCount, 2);
        EXPECT_EQ(c.Code->Text, QStringList{"keep"});
    }
    // A symbol the library does not hold leaves the component without one.
    const std::unique_ptr<TUserDefComp> r = ReadBack({"Component='C'", "Symbol=NOSUCH", "EndComp"});
    EXPECT_EQ(r->Symbol, nullptr);
}

TEST(UserDefComp, ScriptLanguageModulesComeFromTheInstalledMaker)
{
    struct TModule : TcodeModule {
        using TcodeModule::TcodeModule;
    };
    // The added "#" shows that the maker was called with the component's name and that its result
    // was used; the cast shows the same for the type.
    SetCodeModuleMaker([](const QString &name) { return std::make_unique<TModule>(name + "#"); });
    TUserDefComp c("Mixer", 3);
    EXPECT_NE(dynamic_cast<TModule *>(c.Code.get()), nullptr);
    EXPECT_EQ(c.Code->Name, "Mixer#");
    // The maker is a global setting that acts when a component is constructed. An empty one brings
    // back the plain module, named like its component.
    SetCodeModuleMaker({});
    EXPECT_EQ(TUserDefComp("M", 1).Code->Name, "M");
}

TEST(UserDefCompForm, EditsTheComponentOnlyOnOk)
{
    LoadLibrary();
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TUserDefComp c("Comp1", 2);
    // The grid has no column for maxval or IsDB. They are set here to see whether they survive the
    // edit and the move of their row.
    TdefaultProp gain;
    gain.Name = "G";
    gain.PropType = PT_Float;
    gain.UnitType = UTgain;
    gain.Value = "10";
    gain.maxval = 100;
    gain.IsDB = true;
    c.Properties = {gain};

    TUserDefCompForm form;
    // The hook gets the form while Execute runs and plays the user. It is static and captures
    // locals of this test by reference, so it must not stay installed after the test.
    TUserDefCompForm::ExecHook = [&](TUserDefCompForm &f) {
        EXPECT_EQ(f.windowTitle(), "User Defined Component");
        EXPECT_EQ(f.Pages->currentIndex(), 0);
        EXPECT_EQ(f.DesigEdit->text(), "CP");
        EXPECT_EQ(f.NameEdit->text(), "Comp1");
        EXPECT_TRUE(f.CodeEdit->toPlainText().startsWith("func Initialise():Cmatrix"));
        // Only two-pin symbols are offered; the first is chosen and drawn.
        ASSERT_GT(f.SymbolList->count(), 0);
        for (int i = 0; i < f.SymbolList->count(); ++i)
            EXPECT_EQ(SymbolLibrary().FindItem(f.SymbolList->item(i)->text())->NodeCount(), 2);
        // The component has no symbol yet, so the form chooses the first in the list.
        EXPECT_EQ(f.CurrentEdit->text(), f.SymbolList->item(0)->text());
        EXPECT_EQ(f.SymbolView->Model().Items().size(), 1u);
        // A new port count offers other symbols and replaces the chosen one. SUBCKT3 can be picked
        // from the list only after this step.
        f.PortsEdit->setValue(3);
        EXPECT_EQ(f.Chosen->NodeCount(), 3);
        f.SymbolList->setCurrentItem(f.SymbolList->findItems("SUBCKT3", Qt::MatchExactly).first());
        EXPECT_EQ(f.CurrentEdit->text(), "SUBCKT3");

        // The grid: the heading and one row; a second row of the chosen kind.
        ASSERT_EQ(f.PropGrid->rowCount(), 1);
        EXPECT_EQ(f.PropGrid->item(0, 0)->text(), "G");
        EXPECT_EQ(static_cast<QComboBox *>(f.PropGrid->cellWidget(0, 1))->currentText(), "Float");
        EXPECT_EQ(static_cast<QComboBox *>(f.PropGrid->cellWidget(0, 3))->currentText(), "Gain");
        f.TypeCombo->setCurrentText("Net");
        // The new row takes its kind from TypeCombo and becomes the current row, which
        // MoveProperty(-1) then moves from 1 to 0.
        f.AddProperty();
        ASSERT_EQ(f.PropGrid->rowCount(), 2);
        f.PropGrid->item(1, 0)->setText("Source");
        f.PropGrid->item(1, 2)->setText("amp.s2p");
        f.PropGrid->item(1, 5)->setText("Where it comes from");
        f.MoveProperty(-1);
        EXPECT_EQ(f.PropGrid->item(0, 0)->text(), "Source");

        // A number kind with a text default is refused and nothing is kept.
        static_cast<QComboBox *>(f.PropGrid->cellWidget(0, 1))->setCurrentText("Int");
        // "amp.s2p" is a fine default for Net but not for Int. OkClick then returns false after a
        // message, and the component still has its single property although the grid has two rows.
        EXPECT_FALSE(f.OkClick());
        EXPECT_EQ(prompt.shown.last(), "The default of Source is not a number: \"amp.s2p\"");
        EXPECT_EQ(c.Properties.size(), 1u);
        // Back to a kind that takes text, or the OkClick below would be refused as well.
        static_cast<QComboBox *>(f.PropGrid->cellWidget(0, 1))->setCurrentText("Net");

        f.NameEdit->setText("Doubler");
        f.DesigEdit->setText("DB");
        f.IconCombo->setCurrentIndex(2);
        f.CodeEdit->setPlainText("line 1\nline 2\nline 3");
        EXPECT_TRUE(f.OkClick());
    };
    // The hook above runs inside this call, so the component holds the edited values when it
    // returns.
    ASSERT_EQ(form.Execute(&c), QDialog::Accepted);
    EXPECT_EQ(c.Name, "Doubler");
    EXPECT_EQ(c.RefDesig, "DB");
    EXPECT_EQ(c.PortCount, 3);
    EXPECT_EQ(c.IconIndex, 2);
    ASSERT_NE(c.Symbol, nullptr);
    EXPECT_EQ(c.Symbol->Name(), "SUBCKT3");
    EXPECT_EQ(c.Code->Text, QStringList({"line 1", "line 2", "line 3"}));
    ASSERT_EQ(c.Properties.size(), 2u);
    // Properties come back in grid order, so the moved row is first.
    EXPECT_EQ(c.Properties[0].Name, "Source");
    EXPECT_EQ(c.Properties[0].PropType, PT_Net);
    EXPECT_EQ(c.Properties[0].Description, "Where it comes from");
    // What the grid does not show travels with its row.
    EXPECT_EQ(c.Properties[1].Name, "G");
    EXPECT_EQ(c.Properties[1].maxval, 100);
    EXPECT_TRUE(c.Properties[1].IsDB);

    // Cancel keeps everything.
    TUserDefCompForm::ExecHook = [](TUserDefCompForm &f) {
        f.NameEdit->setText("Other");
        // Removes a row from the form only; after Cancel the component still has both properties.
        f.DeleteProperty();
        f.CancelBtn->click();
    };
    EXPECT_EQ(form.Execute(&c), QDialog::Rejected);
    EXPECT_EQ(c.Name, "Doubler");
    EXPECT_EQ(c.Properties.size(), 2u);
    // Cleared so that a form executed by a later test does not run this hook.
    TUserDefCompForm::ExecHook = nullptr;
}

TEST(UserDefCompForm, BookmarksRememberLines)
{
    TUserDefComp c("C", 2);
    TUserDefCompForm form;
    TUserDefCompForm::ExecHook = [](TUserDefCompForm &f) {
        QTextCursor cur = f.CodeEdit->textCursor();
        cur.movePosition(QTextCursor::Start);
        // Four steps down from block 0 reach block 4, the fifth line of the starter code a new
        // component gets.
        cur.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 4);
        // The cursor is a copy, so moving it changes nothing in the editor until it is set again.
        // SetBookmark needs the editor's own cursor on the line.
        f.CodeEdit->setTextCursor(cur);
        f.SetBookmark(3);
        cur.movePosition(QTextCursor::Start);
        f.CodeEdit->setTextCursor(cur);
        f.GotoBookmark(3);
        EXPECT_EQ(f.CodeEdit->textCursor().blockNumber(), 4);
        EXPECT_EQ(f.CodeEdit->textCursor().block().text(), "func Calculate(Freq:float):Cmatrix");
        f.GotoBookmark(7); // never set: the cursor stays
        EXPECT_EQ(f.CodeEdit->textCursor().blockNumber(), 4);
    };
    // The result is not checked, because the hook neither accepts nor cancels; the expectations
    // are inside it.
    form.Execute(&c);
    TUserDefCompForm::ExecHook = nullptr;
}
