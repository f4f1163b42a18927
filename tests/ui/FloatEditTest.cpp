/*
 * Drives the number edits through their setters, simulated keys and focus moves, then reads back
 * the text and value they hold. Formatting, range checks and the key filter are tested on an edit
 * that is never shown. The tests about leaving a field put the edit in a real window, since focus
 * changes reach it only while that window is active. Messages are caught by a scripted prompt
 * where a test expects one.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "platform/UserPrompt.h"
#include "ui/FloatEdit.h"
#include "ui/FloatSpinEdit.h"
#include "ui/SpinButton.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with the edit under test and a second field to move the focus to.
struct TFocusFixture {
    // Declared before the second field so that it is destroyed after it: a child that dies first
    // takes itself off its parent, while a window dying first would delete a member it does not
    // own. The edit under test does belong to the window once laid out, so tests create it with
    // new and never delete it.
    QWidget window;
    QLineEdit other;
    explicit TFocusFixture(QWidget *edit)
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(edit);
        l->addWidget(&other);
        window.show();
        window.activateWindow();
    }
};

} // namespace

TEST(FloatEdit, FormatsDigitsAndClampsWhenRangeSet)
{
    TFloatEdit e;
    EXPECT_EQ(e.text(), QStringLiteral("0.0"));
    EXPECT_TRUE(e.alignment() & Qt::AlignRight);
    e.SetDigits(3);
    EXPECT_EQ(e.text(), QStringLiteral("0.000"));
    e.SetDigits(25);
    EXPECT_EQ(e.Digits(), 18);
    e.SetDigits(1);
    e.SetValue(2);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    e.ErrorMessage = "Out of range";
    e.SetMin(5);
    EXPECT_EQ(e.text(), QStringLiteral("5.0"));
    // Raising the minimum above the value 2 lifts it to 5 without a message; only the write of
    // -1e9 below is reported.
    EXPECT_TRUE(prompt.shown.isEmpty());
    e.SetValue(-1e9);
    EXPECT_EQ(e.text(), QStringLiteral("5.0"));
    EXPECT_EQ(prompt.shown, QStringList{"Out of range"});
    // A maximum below the minimum pulls the minimum down with it, here from 5 to 1, so the range
    // is never inverted.
    e.SetMax(1);
    EXPECT_EQ(e.Min(), 1);
    EXPECT_EQ(e.About(), QStringLiteral("TFloatEdit 1.3,"));
}

TEST(FloatEdit, NoRangeAcceptsAnyValueAndOddTextsReadAsZero)
{
    TFloatEdit e;
    e.SetValue(-1e12);
    EXPECT_EQ(double(e.Value()), -1e12);
    for (const char *t : {"-", "", "E", "."}) {
        SCOPED_TRACE(t);
        e.setText(t);
        EXPECT_EQ(double(e.Value()), 0.0);
    }
    e.setText("abc");
    EXPECT_EQ(double(e.Value()), 0.0); // Min
}

TEST(FloatEdit, KeyFilter)
{
    struct TCase {
        const char *name;
        const char *start;
        int digits;
        const char *keys;
        const char *expect;
    };
    const TCase cases[] = {
        {"minus on empty", "", 1, "-", "-0"},
        {"separator on empty", "", 1, ".", "0.0"},
        {"second minus refused", "-5", 1, "-", "-5"},
        {"second separator refused", "1.5", 2, ".", "1.5"},
        {"second e refused", "1e5", 1, "e", "1e5"},
        {"third decimal refused", "1.25", 2, "3", "1.25"},
        {"e after two decimals refused", "1.25", 2, "e", "1.25"},
        {"capital E refused", "1", 1, "E", "1"},
        {"plus refused", "1", 1, "+", "1"},
        {"letters refused", "1", 1, "x", "1"},
        {"separator with no digits refused", "1", 0, ".", "1"},
        {"digits typed", "", 3, "12.5", "12.5"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFloatEdit e;
        // The digits go first because SetDigits rewrites the text from the value, which would
        // replace the start text.
        e.SetDigits(c.digits);
        e.setText(c.start);
        e.setCursorPosition(int(e.text().size()));
        QTest::keyClicks(&e, c.keys);
        EXPECT_EQ(e.text(), QString(c.expect));
    }
    TFloatEdit e;
    e.setText("7.5");
    e.selectAll();
    // A minus typed over the whole text leaves its zero selected, so the next digit replaces it: 4
    // would make -4. The separator does the same with the zero after it, at position 2.
    QTest::keyClick(&e, '-');
    EXPECT_EQ(e.text(), QStringLiteral("-0"));
    EXPECT_EQ(e.selectedText(), QStringLiteral("0"));
    e.selectAll();
    QTest::keyClick(&e, '.');
    EXPECT_EQ(e.text(), QStringLiteral("0.0"));
    EXPECT_EQ(e.selectionStart(), 2);
}

TEST(FloatEdit, EnterNotifiesWithoutFormattingAndExitFormats)
{
    TFloatEdit *e = new TFloatEdit;
    TFocusFixture w(e);
    QList<int> keys;
    // One handler serves both events: Return passes 13, leaving the field passes 0.
    e->OnEnterPress = [&](QObject *, QChar &k) { keys << k.unicode(); };
    e->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    e->setText("3.2");
    e->setCursorPosition(3);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(keys, QList<int>{13});
    EXPECT_EQ(e->text(), QStringLiteral("3.2"));
    e->setText("3");
    w.other.setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("3.0"));
    EXPECT_EQ(keys.back(), 0);
}

TEST(FloatEdit, LeavingWithOutOfRangeTextRestoresAndKeepsFocus)
{
    TFloatEdit *e = new TFloatEdit;
    TFocusFixture w(e);
    e->SetMin(1);
    e->SetMax(10);
    e->SetValue(4);
    e->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // setText gets past the range 1 to 10, so the check happens on leaving, which puts back the
    // last good value, 4.
    e->setText("50");
    w.other.setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("4.0"));
    // The focus comes back once the event that took it is done.
    EXPECT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 10000));
}

TEST(SpinFloatEdit, StepsReadOnlyAndComputedIncrement)
{
    TSpinFloatEdit e;
    e.Increment = 0.5;
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(e.text(), QStringLiteral("0.5"));
    QTest::keyClick(&e, Qt::Key_Down);
    QTest::keyClick(&e, Qt::Key_Down);
    EXPECT_EQ(e.text(), QStringLiteral("-0.5"));
    e.setReadOnly(true);
    e.StepUp();
    EXPECT_EQ(e.text(), QStringLiteral("-0.5"));
    e.setReadOnly(false);
    QList<bool> asked;
    // While this handler is set it replaces the fixed Increment: it is told the direction and the
    // edit itself changes nothing, so the text stays until the handler is cleared.
    e.OnComputedIncrement = [&](QObject *, bool up) { asked << up; };
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(e.text(), QStringLiteral("-0.5"));
    EXPECT_EQ(asked, QList<bool>{true});
    e.OnComputedIncrement = nullptr;
    e.EditorEnabled = false;
    QTest::keyClicks(&e, "7");
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(e.text(), QStringLiteral("-0.5"));
    e.EditorEnabled = true;
    // EditorEnabled shuts out typing and arrow keys, but the button steps regardless of the
    // keyboard; here it is switched on again first, and -0.5 plus 0.5 gives 0.0.
    e.Button()->OnUpClick();
    EXPECT_EQ(e.text(), QStringLiteral("0.0"));
}

TEST(FloatSpinEdit, RangeOnWriteAndLooseKeys)
{
    TFloatSpinEdit e;
    EXPECT_EQ(e.text(), QStringLiteral("0.0"));
    e.MaxValue = 100;
    e.SetValue(150);
    EXPECT_EQ(e.text(), QStringLiteral("100"));
    // Equal limits mean no range, so 150 is kept, where a maximum of 100 over a minimum of 0 cut
    // it to 100.
    e.MinValue = e.MaxValue = 5;
    e.SetValue(150);
    EXPECT_EQ(e.text(), QStringLiteral("150"));
    EXPECT_TRUE(e.IsAcceptedKey('+'));
    EXPECT_FALSE(e.IsAcceptedKey('e'));
    EXPECT_FALSE(e.IsAcceptedKey(QChar(13)));
    e.clear();
    // The plus and the digits pass while e and x are dropped one by one, which leaves +12 and not
    // an exponent.
    QTest::keyClicks(&e, "+1e2x");
    EXPECT_EQ(e.text(), QStringLiteral("+12"));
    e.MinValue = 0;
    e.MaxValue = 100;
    e.setText("abc");
    EXPECT_EQ(e.Value(), 0.0);
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    e.Increment = 2.5;
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(e.text(), QStringLiteral("2.5"));
    e.EditorEnabled = false;
    EXPECT_TRUE(e.IsAcceptedKey(QChar(9)));
    EXPECT_FALSE(e.IsAcceptedKey(QChar(8)));
    EXPECT_FALSE(e.IsAcceptedKey('1'));
}
