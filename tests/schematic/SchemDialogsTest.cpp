// The schematic page's own dialogs: "Schematic Properties" and the
// parameters and equations editor, driven through their controls and the
// page's commands, applied and undone.
#include "SchemPageHarness.h"
#include "common/CutTexts.h"

#include "schematic/Diagram.h"
#include "schematic/EqEditForm.h"
#include "schematic/ParamForm.h"
#include "schematic/SchemPropsForm.h"
#include "simulator/Circuit.h"
#include "simulator/SPsolver.h"
#include "ui/ModalDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Clicks the real button in the dialog's button box, so the dialog's own accept or reject handling
// runs. The dialog must have a box holding that button, since neither lookup is checked for null.
void Press(QDialog &d, QDialogButtonBox::StandardButton which)
{
    d.findChild<QDialogButtonBox *>()->button(which)->click();
}

// Solves the page without noise at one frequency and returns the real part of S(1,0), indices
// counted from 0, so port 2 driven from port 1. For a series resistor R between 50 ohm ports this
// is 2 / (R/50 + 2): 25 ohms give 2 / 2.5 = 0.8.
double S21(TSchemFrame &page)
{
    TSweep s("f");
    // Start equal to stop makes a sweep of one point. The sweep counts in GHz while GetSPresults
    // takes Hz, so 1 here and 1e9 below are the same frequency.
    s.start = s.stop = 1;
    s.step = 1;
    page.Doc().Solve(s, false);
    return page.Doc().GetSPresults(1e9)(1, 0).r;
}

} // namespace

// Fixture for the dialog tests. The harness base installs the simulator services, host and shell
// before each test and removes them afterwards, so pages must be made inside a test.
class SchemDialogs : public TPageHarness {
protected:
    // A series resistor bound to the variable Rs of an "Equations" block.
    std::unique_ptr<TSchemFrame> WithEquations(const QString &rs)
    {
        auto page = Page("Amp");
        schem::Tsymbol *r = SeriesResistor(*page, 50);
        auto eq = std::make_unique<TtextBlock>(&page->Diagram());
        eq->Name = "Equations";
        eq->Text = QStringList{"Rs = " + rs};
        page->Diagram().AddItem(std::move(eq));
        // The property is given a variable's name instead of a number. The block defining Rs is
        // already on the page, and ResolveVariables then puts the variable's value into R; until
        // that call the binding has no result to solve with.
        r->Circuit->Properties->find("R")->SetPropScaled("Rs");
        page->Doc().ResolveVariables();
        return page;
    }
};

TEST_F(SchemDialogs, SettingsLoadApplyAndUndo)
{
    auto page = Page("Amp");
    SeriesResistor(*page, 50);
    TDiagramModel &D = page->Diagram();
    // A grid size other than the one applied later, so that both the loaded text "x2" and the
    // change to 0.5 can be told apart.
    D.SetGridSize(2);
    TSchemPropsForm form;
    form.Load(*page);
    EXPECT_EQ(form.windowTitle(), "Schematic Properties - Amp");
    EXPECT_EQ(form.GridSize->currentText(), "x2");
    EXPECT_FALSE(form.ApplyButton->isEnabled());
    EXPECT_EQ(form.ParamList->rowCount(), 1) << "one empty row without parameters";

    form.GridSize->setCurrentIndex(0);
    EXPECT_TRUE(form.ApplyButton->isEnabled());
    // Three kinds of row: a name with a value, a value without a name, and a name without a value.
    // They come out as "a=1.5", nothing, and "b=".
    form.ParamList->setRowCount(3);
    form.ParamList->setItem(0, 0, new QTableWidgetItem("a"));
    form.ParamList->setItem(0, 1, new QTableWidgetItem("1.5"));
    form.ParamList->setItem(1, 1, new QTableWidgetItem("7"));
    form.ParamList->setItem(2, 0, new QTableWidgetItem("b"));
    {
        // The hook must be in place before the click, because the colour dialog is modal and the
        // click returns only once it has closed. An ASSERT inside the lambda leaves only the
        // lambda, not the test.
        const TModalHookScope hook([](QDialog &d) {
            auto *c = dynamic_cast<QColorDialog *>(&d);
            ASSERT_NE(c, nullptr);
            c->setCurrentColor(QColor(0, 0, 255));
            c->accept();
        });
        form.Colours[3]->click();
    }
    form.Apply();
    EXPECT_FALSE(form.ApplyButton->isEnabled());
    EXPECT_EQ(D.GridSize(), 0.5);
    // TColor keeps blue in the high byte and red in the low one, so QColor(0, 0, 255) becomes
    // 0xFF0000. The 0x0000FF expected after the undo is therefore red.
    EXPECT_EQ(D.WireColor, TColor(0xFF0000)) << "blue in the file's colour order";
    auto *block = dynamic_cast<TtextBlock *>(D.FindItemX("Parameters"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Text, (QStringList{"a=1.5", "b="})) << "the row without a name is dropped";
    // The applied text has to reach the netlist as well as the drawing; undo and redo below are
    // checked on both.
    ASSERT_NE(page->Doc().Netlist()->findParam("a"), nullptr);

    // One undo step takes all of it back, the block placed for the parameters too.
    page->Undo();
    EXPECT_EQ(D.GridSize(), 2);
    EXPECT_EQ(D.WireColor, TColor(0x0000FF));
    EXPECT_EQ(D.FindItemX("Parameters"), nullptr);
    EXPECT_EQ(page->Doc().Netlist()->findParam("a"), nullptr);
    page->Redo();
    EXPECT_EQ(D.GridSize(), 0.5);
    EXPECT_EQ(dynamic_cast<TtextBlock *>(D.FindItemX("Parameters"))->Text, (QStringList{"a=1.5", "b="}));
    ASSERT_NE(page->Doc().Netlist()->findParam("a"), nullptr);
}

TEST_F(SchemDialogs, TheSymbolTabPreviewsTheSymbolAndTabAddsAParameterRow)
{
    auto page = Page("Amp");
    SeriesResistor(*page, 50);
    TSchemPropsForm form;
    form.Load(*page);
    // The symbol the page stands for is drawn beside the list.
    ASSERT_NE(form.Preview, nullptr);
    ASSERT_FALSE(form.Current->text().isEmpty());
    ASSERT_EQ(form.Preview->Model().ItemCount(), 1);
    // Another entry of the list is drawn in its place.
    ASSERT_GT(form.Symbollist->count(), 1);
    // Picks a row that is surely not the current one: 1 when row 0 is current, else 0. The count
    // checked above guarantees that row 1 exists.
    const int other = form.Symbollist->currentRow() == 0 ? 1 : 0;
    form.Symbollist->setCurrentRow(other);
    EXPECT_EQ(form.Current->text(), form.Symbollist->item(other)->text());
    // Still one item, so the new symbol replaced the former one instead of being drawn over it.
    ASSERT_EQ(form.Preview->Model().ItemCount(), 1);
    EXPECT_TRUE(form.ApplyButton->isEnabled());

    // Tab in the last row's value appends a row; Tab elsewhere only moves on.
    form.Pages->setCurrentIndex(0);
    form.show();
    ASSERT_EQ(form.ParamList->rowCount(), 1);
    form.ParamList->setCurrentCell(0, 0);
    QTest::keyClick(form.ParamList, Qt::Key_Tab);
    EXPECT_EQ(form.ParamList->rowCount(), 1);
    form.ParamList->setCurrentCell(0, 1);
    QTest::keyClick(form.ParamList, Qt::Key_Tab);
    EXPECT_EQ(form.ParamList->rowCount(), 2);
    EXPECT_EQ(form.ParamList->currentRow(), 1);
    EXPECT_EQ(form.ParamList->currentColumn(), 0);

    // As a user types: a name, Tab, a value, Tab, the next name, Enter. The
    // editor's own Tab goes on to a new row, never back to the first.
    form.ParamList->setCurrentCell(1, 0);
    // editItem does nothing for a null item, so this also relies on the appended row having been
    // given an item in its name cell.
    form.ParamList->editItem(form.ParamList->item(1, 0));
    // Types into the open cell and ends with the given key. The editor is looked up on every call
    // because Tab closes one cell's editor and opens the next cell's.
    const auto type = [&form](const char *text, Qt::Key end) {
        // The cell's editor, open where the grid's cursor is.
        QWidget *editor = form.ParamList->indexWidget(form.ParamList->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, end);
    };
    // The cursor goes from (1,0) to (1,1) with the first Tab, and the second Tab appends row 2 and
    // goes to (2,0), which makes three rows in all.
    type("W", Qt::Key_Tab);
    type("10", Qt::Key_Tab);
    type("L", Qt::Key_Return);
    QCoreApplication::processEvents(); // Return commits from the event loop
    ASSERT_EQ(form.ParamList->rowCount(), 3);
    EXPECT_EQ(form.ParamList->item(1, 0)->text(), "W");
    EXPECT_EQ(form.ParamList->item(1, 1)->text(), "10");
    EXPECT_EQ(form.ParamList->item(2, 0)->text(), "L");
    // A cell never filled has no item at all, so a null pointer and an empty text both count as
    // untouched.
    const QTableWidgetItem *first = form.ParamList->item(0, 0);
    EXPECT_TRUE(!first || first->text().isEmpty()) << "the first row left as it was";
    form.close();
}

TEST_F(SchemDialogs, ATemperatureAndFontsChangeOnlyWhenAsked)
{
    auto page = Page("Hot");
    SeriesResistor(*page, 50);
    // The netlist holds kelvin and the dialog shows degrees Celsius, hence the offset here and the
    // plain 100 expected in TempEdit.
    page->Doc().Netlist()->Temperature = 100 + KelvinAtZeroCelsius;
    TSweep s("f");
    s.start = s.stop = 1;
    s.step = 1;
    page->Doc().Solve(s, true);
    const TCmatrix noise = page->Doc().GetSPNresults(1e9);

    TSchemPropsForm form;
    form.Load(*page);
    EXPECT_DOUBLE_EQ(form.TempEdit->value(), 100);
    EXPECT_FALSE(form.GlobalTemp->isChecked());
    {
        // Only a colour is changed, so Apply has something to write while the temperature must
        // come through untouched.
        const TModalHookScope hook([](QDialog &d) {
            static_cast<QColorDialog &>(d).setCurrentColor(Qt::yellow);
            d.accept();
        });
        form.Colours[0]->click();
    }
    form.Apply();
    EXPECT_DOUBLE_EQ(page->Doc().Netlist()->Temperature, 100 + KelvinAtZeroCelsius);
    page->Doc().Solve(s, true);
    const TCmatrix again = page->Doc().GetSPNresults(1e9);
    // EXPECT_DOUBLE_EQ against 0 allows only a few of the smallest representable steps, so the
    // noise matrices must in effect agree exactly; a temperature slightly altered by conversion
    // would show here.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_DOUBLE_EQ(CMag(again(i, j) - noise(i, j)), 0);

    // A font chosen and then Cancel: the page keeps its fonts.
    const TFont before = page->Diagram().TextFont;
    // One hook serves two nested dialogs. EditSettings opens the properties form, whose font
    // button opens a QFontDialog and so calls the hook again. The font dialog is tested for first
    // and returns early; otherwise the cast to TSchemPropsForm would be applied to the wrong
    // dialog.
    const TModalHookScope hook([](QDialog &d) {
        if (auto *f = dynamic_cast<QFontDialog *>(&d)) {
            f->setCurrentFont(QFont("Courier", 20));
            f->accept();
            return;
        }
        static_cast<TSchemPropsForm &>(d).FontButtons[0]->click();
        Press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(page->EditSettings(), QDialog::Rejected);
    EXPECT_EQ(page->Diagram().TextFont.Name, before.Name);
    EXPECT_EQ(page->Diagram().TextFont.Size, before.Size);

    // The global temperature ticked: back to it.
    form.Load(*page);
    // Ticking the box drops the page's own 100 degrees, and the netlist returns to
    // DefaultTemperature.
    form.GlobalTemp->setChecked(true);
    form.Apply();
    EXPECT_DOUBLE_EQ(page->Doc().Netlist()->Temperature, DefaultTemperature);
}

TEST_F(SchemDialogs, ThreePortsOfferThreeNodeSymbols)
{
    auto page = Page("Tri");
    for (int k = 0; k < 3; ++k)
        page->Addcomponent("PORT", 0, 40 * k, 0);
    TSchemPropsForm form;
    form.Load(*page);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_GT(form.Symbollist->count(), 0);
    for (int i = 0; i < form.Symbollist->count(); ++i)
        EXPECT_EQ(SymbolLibrary().FindItem(form.Symbollist->item(i)->text())->NodeCount(), 3)
            << form.Symbollist->item(i)->text().toStdString();
    EXPECT_EQ(form.Current->text(), "SUBCKT3");
    form.Apply();
    // A null SchemSymbol means that no symbol was chosen for the page. Applying with the default
    // still selected must not turn it into an explicit choice.
    EXPECT_EQ(page->SchemSymbol, nullptr) << "the default stays the default";
}

TEST_F(SchemDialogs, EquationsEditedEitherWayChangeTheResult)
{
    auto page = WithEquations("25");
    EXPECT_NEAR(S21(*page), 2 / (25 / 50.0 + 2), 1e-12);

    // Closed with OK, nothing typed: Cancel, nothing changes.
    {
        const TModalHookScope hook([](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Amp Equations");
            Press(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(page->EditEquations(false), QDialog::Rejected);
    }

    // The sheet menu's "Equations".
    const auto typing = [](const QString &text) {
        // The text is captured by value, because the returned lambda runs when the dialog opens,
        // after the parameter of the outer one is gone.
        return [text](QDialog &d) {
            static_cast<TEqEditForm &>(d).Memo1->setPlainText(text);
            Press(d, QDialogButtonBox::Ok);
        };
    };
    {
        const TModalHookScope hook(typing("Rs = 100"));
        EXPECT_EQ(page->EditEquations(false), QDialog::Accepted);
    }
    // 100 ohms give 2 / (2 + 2) = 0.5, against 0.8 for the 25 ohms before the edit and again after
    // the undo.
    EXPECT_NEAR(S21(*page), 2 / (100 / 50.0 + 2), 1e-12);
    page->Undo();
    EXPECT_NEAR(S21(*page), 2 / (25 / 50.0 + 2), 1e-12);
    EXPECT_EQ(dynamic_cast<TtextBlock *>(page->Diagram().FindItemX("Equations"))->Text, QStringList{"Rs = 25"});

    // The properties command on the selected block.
    page->Diagram().Selectall(false);
    page->Diagram().FindItemX("Equations")->SetSelected(true);
    {
        const TModalHookScope hook(typing("Rs = 50"));
        page->Properties1Click();
    }
    EXPECT_NEAR(S21(*page), 2 / 3.0, 1e-12);
}

TEST_F(SchemDialogs, ANewBlockIsPlacedByThePointer)
{
    auto page = Page("Amp");
    SeriesResistor(*page, 50);
    TEqEditForm form;
    form.Load(*page, true);
    EXPECT_EQ(form.windowTitle(), "Amp Parameters");
    form.Memo1->setPlainText("w = 3");
    EXPECT_TRUE(form.Apply());
    // The page has no "Parameters" block yet, so Apply succeeds without adding one: it hands the
    // text to the drawing tools as an outline, and the page waits in placing mode for the pointer.
    EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::DmplacingText);
    ASSERT_NE(page->Tools().OutlineText, nullptr);
    EXPECT_EQ(page->Tools().OutlineText->Name, "Parameters");
}

// A value with many digits, as a tuned or optimised part holds, is shown
// whole in the Parameters tab's Value column, not "2....".
TEST_F(SchemDialogs, TheElementDialogsValuesAreShownWhole)
{
    auto page = Page("A");
    schem::Tsymbol *r = SeriesResistor(*page, 22.3606797749979);
    page->Diagram().Selectall(false);
    r->SetSelected(true);
    // The checks live in the hook, which runs only if a dialog opens. This flag makes the test
    // fail when none does, instead of passing unchecked.
    bool shown = false;
    TModalHookScope hook([&](QDialog &dialog) {
        auto &form = static_cast<TParamForm &>(dialog);
        // isVisibleTo asks whether the table would be seen once the dialog is shown, so it holds
        // for the tab in front even if the dialog itself is not on screen.
        ASSERT_TRUE(form.Props->isVisibleTo(&dialog));
        ASSERT_GT(form.Props->rowCount(), 0);
        shown = true;
        QString value;
        for (int row = 0; row < form.Props->rowCount(); ++row)
            if (form.Props->item(row, 0)->text() == "R")
                value = form.Props->item(row, 1)->text();
        // Only the leading digits are compared, which leaves the rounding of the last ones open.
        EXPECT_TRUE(value.startsWith("22.36067977")) << value.toStdString();
        EXPECT_EQ(CutTexts(dialog), QStringList());
        Press(dialog, QDialogButtonBox::Cancel);
    });
    page->Properties1Click();
    EXPECT_TRUE(shown);
}

TEST_F(SchemDialogs, TheElementDialogsStatisticsShowEveryNameAndNumberWhole)
{
    // A user's number format groups the digits: a resistor's largest value
    // reads "1,000,000,000,000".
    const QLocale was;
    // The default locale is taken up by QLocale objects made afterwards, so it is set before the
    // page and its dialog exist.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // ... at a desktop's larger font.
    const QFont font = QApplication::font();
    QFont large = font;
    // pointSize is -1 for a font sized in pixels, so 9 serves as the floor: -1 becomes 13 and 12
    // becomes 16.
    large.setPointSize(std::max(font.pointSize(), 9) + 4);
    QApplication::setFont(large);
    // Puts the locale and font back from its destructor, so a failed ASSERT that leaves the test
    // early cannot carry them into later tests. Declared before the page, it is destroyed after
    // it.
    struct TBack {
        QLocale was;
        QFont font;
        ~TBack()
        {
            QLocale::setDefault(was);
            QApplication::setFont(font);
        }
    } back{was, font};
    auto page = Page("A");
    schem::Tsymbol *r = SeriesResistor(*page, 50);
    page->Diagram().Selectall(false);
    r->SetSelected(true);
    bool shown = false;
    TModalHookScope hook([&](QDialog &dialog) {
        auto &form = static_cast<TParamForm &>(dialog);
        auto *tabs = form.findChild<QTabWidget *>();
        ASSERT_NE(tabs, nullptr);
        // indexOf gives -1 when the table is not itself a tab's page, which the next check catches
        // before tabRect uses the index.
        const int stats = tabs->indexOf(form.Stats);
        ASSERT_GE(stats, 0);
        // The tab is clicked as a user would, so whatever the form does on a change of tab runs
        // before the texts are measured.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(stats).center());
        ASSERT_EQ(tabs->currentWidget(), form.Stats);
        shown = form.Stats->rowCount() > 0;
        EXPECT_EQ(form.Stats->item(0, 2)->text(), "1,000,000,000,000");
        EXPECT_EQ(CutTexts(dialog), QStringList());
        Press(dialog, QDialogButtonBox::Cancel);
    });
    page->Properties1Click();
    EXPECT_TRUE(shown);
}
