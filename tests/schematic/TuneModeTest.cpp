// Tuning as a user reaches it: the sheet menu's Tune, the pointer over the
// parts, a click on a capacitor or its value, the tune window in front of
// the main window, and the help page of tuning.
#include "SchemPageHarness.h"

#include "platform/AppFolders.h"
#include "schematic/TuneForm.h"
#include "ui/FloatEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

using schem::Tsymbol;

namespace {

class TuneMode : public TPageHarness {
protected:
    void SetUp() override
    {
        TPageHarness::SetUp();
        ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
        // The page in a main window, as the program shows it.
        page = Page("A").release();
        main.setCentralWidget(page);
        main.resize(800, 600);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        c = page->Addcomponent("CAP", 0, 0, 0);
        ASSERT_TRUE(c);
        c->Circuit->Properties->find("C")->SetScaledValue(3.2);
        page->Diagram().Selectall(false);
        page->Diagram().FitView();
        Show();
    }
    void TearDown() override
    {
        TuneForm().Forget(page);
        delete page;
        TPageHarness::TearDown();
    }
    void Show()
    {
        page->Diagram().Repaint();
        QCoreApplication::processEvents();
        page->Diagram1->repaint();
    }
    // A move event to the sheet itself, as the pointer sends it.
    void Move(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), page->Diagram1->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page->Diagram1, &move);
        page->Diagram1->repaint();
    }
    // A command of the sheet menu, chosen as a user does: a right click on
    // empty sheet, then a click on the entry.
    void SheetCommand(const QString &text)
    {
        const QPoint empty(10, 10);
        ASSERT_EQ(page->Diagram().OverObject(empty.x(), empty.y()), nullptr);
        Move(empty);
        QTest::mouseClick(page->Diagram1, Qt::RightButton, {}, empty);
        QMenu *menu = page->Diagram1->SchemMenu;
        ASSERT_TRUE(menu->isVisible()) << "the sheet menu";
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == text)
                entry = a;
        ASSERT_TRUE(entry) << text.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        EXPECT_FALSE(menu->isVisible());
    }
    // Pure red pixels of the sheet as the screen shows it, in r.
    int RedIn(const QRect &r) const
    {
        const QImage shot = page->Diagram1->grab().toImage();
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(shot.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(shot.width() - 1, r.right()); ++x)
                n += shot.pixelColor(x, y) == QColor(Qt::red);
        return n;
    }
    // The tune window when it is shown.
    static TTuneForm *Shown() { return TuneForm().isVisible() ? &TuneForm() : nullptr; }
    // What the status bar says, its panels joined.
    QString StatusBar() const
    {
        QStringList all;
        for (const QString &text : host.Status)
            if (!text.isEmpty())
                all << text;
        return all.join(" | ");
    }
    // The middle of the property text's line k (0 the label, 1 the first value).
    QPoint TextLine(int k) const
    {
        const int line = (c->PRlpB - c->PRlpT) / (int(c->PropStrings.size()) + 1);
        return {c->PRlpL + 2, c->PRlpT + k * line + line / 2};
    }
    QPoint Body() const { return {(c->Lpl + c->Lpr) / 2, (c->Lpt + c->Lpb) / 2}; }
    QRect Around() const { return QRect(QPoint(c->Lpl, c->Lpt), QPoint(c->Lpr, c->Lpb)).adjusted(-6, -6, 6, 6); }

    QMainWindow main;
    TSchemFrame *page = nullptr; // owned by main
    Tsymbol *c = nullptr;
};

} // namespace

// Tune shows itself on the status bar, marks the capacitor under the pointer,
// and a click on its body, its name or its value opens its slider.
TEST_F(TuneMode, TuneMarksWhatCanBeTunedAndAClickOnTheSymbolOpensIt)
{
    SheetCommand("Tune");
    EXPECT_TRUE(StatusBar().contains("Tune: click a part")) << StatusBar().toStdString();

    // Nothing marked until the pointer is over the part.
    EXPECT_EQ(RedIn(Around()), 0);
    Move(Body());
    EXPECT_GT(RedIn(Around()), 20) << "a red frame round the capacitor";
    EXPECT_EQ(page->Diagram1->cursor().shape(), Qt::PointingHandCursor);
    Move(QPoint(10, 10));
    EXPECT_EQ(RedIn(Around()), 0) << "the mark follows the pointer";
    EXPECT_NE(page->Diagram1->cursor().shape(), Qt::PointingHandCursor);

    // A click on the body, on the label and on the value line each tune C1.
    ASSERT_GT(c->PRlpB, c->PRlpT);
    for (QPoint at : {Body(), TextLine(0), TextLine(1)}) {
        SCOPED_TRACE(at.x());
        TuneForm().Forget(page);
        Move(at);
        QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, at);
        TTuneForm *form = Shown();
        ASSERT_TRUE(form && form->isVisible()) << "the tune window";
        EXPECT_EQ(form->windowTitle(), "C1");
        ASSERT_EQ(form->Bars().size(), 1u);
        EXPECT_DOUBLE_EQ(form->Bars()[0]->Value(), 3.2);
    }
    EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::dmtuning) << "tune mode lasts";

    // A value typed in the element dialog is where the open slider starts again.
    TModalHookScope hook([](QDialog &dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }));
        // Each key goes where the keyboard is, as a user's does: the first
        // one opens the cell's editor, the rest go into it.
        for (const char key : {'2', '.', '5'})
            QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(page->Diagram1, Qt::Key_Escape);
    Move(Body());
    QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, Body());
    QTest::mouseDClick(page->Diagram1, Qt::LeftButton, {}, Body());
    ASSERT_TRUE(Shown());
    ASSERT_EQ(Shown()->Bars().size(), 1u);
    EXPECT_DOUBLE_EQ(Shown()->Bars()[0]->Value(), 2.5);
    EXPECT_EQ(Shown()->Bars()[0]->ActV->text(), "2.50");
    SheetCommand("Tune");

    // Escape ends the mode and takes its words back.
    QTest::keyClick(page->Diagram1, Qt::Key_Escape);
    EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::dmnone);
    EXPECT_FALSE(StatusBar().contains("Tune")) << StatusBar().toStdString();
}

// A part with nothing to tune is not marked and a click on it opens nothing.
TEST_F(TuneMode, APartWithNothingToTuneStaysUnmarked)
{
    c->Circuit->Properties->find("C")->SetScaledValue(0);
    Show();
    SheetCommand("Tune");
    Move(Body());
    EXPECT_EQ(RedIn(Around()), 0);
    QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, Body());
    EXPECT_FALSE(Shown());
}

// The window belongs to the main window (it stays in front of it while a
// chart tab is clicked), its title can be read, and the value has its unit.
TEST_F(TuneMode, TheTuneWindowBelongsToTheMainWindowAndShowsTheUnit)
{
    SheetCommand("Tune");
    Move(TextLine(1));
    QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, TextLine(1));
    TTuneForm *form = Shown();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentWidget(), &main);
    EXPECT_TRUE(form->isWindow());
    ASSERT_TRUE(form->windowHandle());
    EXPECT_EQ(form->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_GE(form->width(), form->fontMetrics().horizontalAdvance(form->windowTitle()) + 90)
        << "room for the title beside the title bar's buttons";
    TTuneBar &bar = *form->Bars()[0];
    QLabel *unit = nullptr;
    for (QLabel *l : bar.findChildren<QLabel *>())
        if (l->text() == "pF")
            unit = l;
    ASSERT_TRUE(unit) << "the value's unit";
    EXPECT_TRUE(unit->isVisible());
    EXPECT_GE(bar.ActV->width(), bar.ActV->fontMetrics().horizontalAdvance("3.20") + 4) << "the value can be read";

    // F1 in the window and the sheet menu's entry open the page of tuning.
    QTest::keyClick(form, Qt::Key_F1);
    ASSERT_TRUE(HelpWindow());
    auto *browser = HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->source().path().endsWith("html/Tuning.htm")) << browser->source().toString().toStdString();
    EXPECT_TRUE(browser->toPlainText().contains("Tune mode"));
    CloseHelp();
    QTest::keyClick(page->Diagram1, Qt::Key_Escape);
    SheetCommand("Tuning Help");
    ASSERT_TRUE(HelpWindow());
    browser = HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    EXPECT_TRUE(browser->source().path().endsWith("html/Tuning.htm"));
    CloseHelp();
}

// The element dialog's Help leads to tuning: its page links to the page of
// tuning, which a user follows from the keyboard.
TEST_F(TuneMode, TheElementDialogsHelpLeadsToTuning)
{
    QString shown;
    TModalHookScope hook([&](QDialog &dialog) {
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        buttons->button(QDialogButtonBox::Help)->click();
        ASSERT_TRUE(HelpWindow());
        auto *browser = HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
        ASSERT_TRUE(browser);
        EXPECT_TRUE(browser->source().path().endsWith("html/ElementPropsDlg.htm"));
        // Tab steps through the page's links; Enter follows the one on "Tuning".
        for (int k = 0; k < 10 && browser->textCursor().selectedText() != "Tuning"; ++k)
            QTest::keyClick(browser, Qt::Key_Tab);
        ASSERT_EQ(browser->textCursor().selectedText(), "Tuning");
        QTest::keyClick(browser, Qt::Key_Return);
        shown = browser->source().path();
        EXPECT_TRUE(browser->toPlainText().contains("Tune mode"));
        CloseHelp();
    });
    Move(Body());
    QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, Body());
    QTest::mouseDClick(page->Diagram1, Qt::LeftButton, {}, Body());
    EXPECT_TRUE(shown.endsWith("html/Tuning.htm")) << shown.toStdString();
}
