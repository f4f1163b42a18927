/*
 * Checks the address parsing functions on plain strings, then the four-field edit built for the
 * same addresses. Reading text is lenient, wrapping or ignoring what does not fit, while a scan
 * range and the edit's numeric value raise errors for fields they cannot use. The typing test
 * needs an active window, because moving between fields and leaving the edit are both seen through
 * focus.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/IPAddress.h"
#include "ui/IPEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

QStringList Fields(const TIPEdit &e)
{
    QStringList r;
    for (int i = 0; i < 4; ++i)
        r.append(e.Field(i)->text());
    return r;
}

} // namespace

TEST(IPAddress, TextSetsFieldsLeniently)
{
    // A number keeps its low byte, so 300 becomes 300 - 256 = 44. Hex is read after 0x or $,
    // reading stops at the first odd character (7abc gives 7), and an empty part gives 0. Parts
    // after the fourth are dropped, but missing ones are not filled in: 1.2 gives two fields.
    struct Row {
        const char *text;
        QStringList fields;
    } rows[] = {
        {" 10.0.0.1 ", {"10", "0", "0", "1"}},        {"300.1.2.3", {"44", "1", "2", "3"}},  {"1.2", {"1", "2"}},
        {"0x1F.$ff. 7abc.", {"31", "255", "7", "0"}}, {"1.2.3.4.5.6", {"1", "2", "3", "4"}}, {"", {"0"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(IPTextFields(r.text), r.fields);
    }
}

TEST(IPAddress, ScanRangeSharesThreeFieldsAndRunsForwards)
{
    const auto one = IPScanRange("192.168.1.10", "192.168.1.10");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Prefix, QStringLiteral("192.168.1."));
    EXPECT_EQ(one->First, 10);
    EXPECT_EQ(one->Last, 10);
    for (const char *to : {"192.168.1.9", "192.168.2.10"}) {
        SCOPED_TRACE(to);
        // Caught by hand to compare the message too; without the failure after the call, a call
        // that throws nothing would pass. An end below the start and a different third field give
        // the same error.
        try {
            IPScanRange("192.168.1.10", to);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), "IP address fields too wide");
        }
    }
    // An address with too few fields gives an empty result, while a field that is no number
    // throws.
    EXPECT_FALSE(IPScanRange("192.168.1", "192.168.1.9"));
    EXPECT_THROW(IPScanRange("192.168.1.a", "192.168.1.9"), EConvertError);
}

TEST(IPEdit, TextAndValueReadAndWriteTheFields)
{
    TIPEdit e;
    int changes = 0;
    e.OnChange = [&](QObject *) { ++changes; };
    e.SetText(" 10.0.0.1 ");
    EXPECT_EQ(Fields(e), (QStringList{"10", "0", "0", "1"}));
    EXPECT_EQ(e.Text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(e.Value(), 0x0A000001u);
    // One SetText reported two changes here, so a handler cannot take each call as one whole
    // address written.
    EXPECT_EQ(changes, 2);
    e.SetText("300.1.2.3");
    EXPECT_EQ(e.Field(0)->text(), QStringLiteral("44"));
    // Only the fields given are written: 2 and 3 stay from the address before.
    e.SetText("7.8");
    EXPECT_EQ(Fields(e), (QStringList{"7", "8", "2", "3"}));
    // The first field is the highest byte: C0, A8, 01 and 80 are 192, 168, 1 and 128.
    e.SetValue(0xC0A80180u);
    EXPECT_EQ(Fields(e), (QStringList{"192", "168", "1", "128"}));
    EXPECT_EQ(e.Dot(0)->text(), QStringLiteral("."));
    EXPECT_TRUE(e.Dot(3)->isHidden());
    e.Field(2)->clear();
    try {
        e.Value();
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &err) {
        EXPECT_STREQ(err.what(), "'' is not a valid integer value");
    }
}

TEST(IPEdit, TypingFiltersKeysAndAPointMovesOn)
{
    QWidget window;
    auto *e = new TIPEdit(&window);
    auto *other = new QLineEdit(&window);
    auto *l = new QVBoxLayout(&window);
    l->addWidget(e);
    l->addWidget(other);
    int entered = 0, clicks = 0;
    e->OnEnter = [&](QObject *) { ++entered; };
    e->OnClick = [&](QObject *) { ++clicks; };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::TabFocusReason);
    // Activating the window may already have put the focus in the edit, so counting starts here.
    entered = 0;

    e->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), e->Field(0));
    EXPECT_EQ(entered, 1);
    e->Field(0)->clear();
    QTest::keyClicks(e->Field(0), "1a9-2.");
    EXPECT_EQ(e->Field(0)->text(), QStringLiteral("192"));
    EXPECT_EQ(QApplication::focusWidget(), e->Field(1));
    // The click that follows a point's move is swallowed, the next one counts.
    QTest::mouseClick(e->Field(1), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(e->Field(1), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(e->Dot(1), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);

    e->Field(3)->setFocus(Qt::TabFocusReason);
    e->Field(3)->selectAll();
    // The last field has nowhere to move on to, so the point leaves the focus there. 256 may stand
    // while typing; leaving the field keeps its low byte, 0.
    QTest::keyClicks(e->Field(3), "25x6.");
    EXPECT_EQ(e->Field(3)->text(), QStringLiteral("256"));
    EXPECT_EQ(QApplication::focusWidget(), e->Field(3));
    EXPECT_EQ(entered, 1);

    // Leaving a field keeps its byte; a field that is no number says why.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(e->Field(3)->text(), QStringLiteral("0"));
    EXPECT_TRUE(prompt.shown.isEmpty());
    e->Field(2)->clear();
    e->Field(2)->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(prompt.shown, QStringList{"'' is not a valid integer value"});
    // Moves from field to field inside the edit do not count as entering; only the two arrivals
    // from the other widget do.
    EXPECT_EQ(entered, 2);
}

TEST(IPEdit, TooSmallPanelGrowsToFourFields)
{
    TIPEdit e;
    e.resize(10, 40);
    // Qt holds back resize events for a widget that is not shown, so the layout is called by hand.
    e.LayOut();
    const int border = e.width() - e.contentsRect().width();
    const int w3 = QFontMetrics(e.Dot(0)->font()).horizontalAdvance(QStringLiteral("000"));
    const int d = e.Dot(0)->width();
    EXPECT_EQ(e.width(), border + 4 * w3 + 3 * d);
    e.LayOut();
    EXPECT_EQ(e.Field(1)->x() - e.Field(0)->x(), w3 + d);
    EXPECT_EQ(e.Field(3)->geometry().right(), e.contentsRect().right());
    // QRect's right() is the last pixel inside, so the dot starts at the very next one, with no
    // gap.
    EXPECT_EQ(e.Dot(0)->x(), e.Field(0)->geometry().right() + 1);
}
