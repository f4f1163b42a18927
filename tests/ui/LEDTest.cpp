/*
 * Tests the lamp and the captioned lamp, from the shared picture strip they draw from to the
 * pixels that reach the screen. State, colour and enabling together select one cell of the strip,
 * and a change in them fires the change event. The first test needs no lamp to be alive when it
 * begins, so a lamp outliving its own test would break it.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "ui/LED.h"

#include <QImage>
#include <memory>

TEST(LED, StripIsMadeByTheFirstLampAndFreedWithTheLast)
{
    ASSERT_EQ(TLEDBitmap::Instance(), nullptr);
    // The count is a running total that earlier tests may have raised, so only differences are
    // compared.
    const int loads = TLEDBitmap::LoadCount();
    {
        auto a = std::make_unique<TLED>();
        TLEDLabel b;
        EXPECT_EQ(TLEDBitmap::LoadCount(), loads + 1);
        ASSERT_NE(TLEDBitmap::Instance(), nullptr);
        EXPECT_EQ(TLEDBitmap::Instance()->Strip().size(), QSize(24, 52));
        // Held by pointer so that it can go before the label, which then keeps the strip alive
        // alone.
        a.reset();
        EXPECT_NE(TLEDBitmap::Instance(), nullptr);
    }
    EXPECT_EQ(TLEDBitmap::Instance(), nullptr);
    TLED c;
    EXPECT_EQ(TLEDBitmap::LoadCount(), loads + 2);
}

TEST(LED, CellFollowsStateColourAndEnabled)
{
    struct Row {
        bool lit;
        TLEDColor color;
        bool enabled;
        // The column is 1 when lit and the row follows the colour; a disabled lamp uses cell 0, 3
        // whatever its state and colour. Cells of 12 by 13 make up the 24 by 52 strip: two
        // columns, four rows.
        QPoint cell;
    } rows[] = {
        {false, lcRed, true, {0, 0}},    {true, lcRed, true, {1, 0}},     {true, lcGreen, true, {1, 1}},
        {false, lcYellow, true, {0, 2}}, {true, lcYellow, false, {0, 3}}, {false, lcGreen, false, {0, 3}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.lit << " " << r.color << " " << r.enabled);
        EXPECT_EQ(LEDCell(r.lit, r.color, r.enabled), r.cell);
    }
}

TEST(LED, ChangesFireOnlyWhenSomethingChanges)
{
    TLED led;
    int fired = 0;
    led.OnChangeState = [&](QObject *sender) {
        EXPECT_EQ(sender, &led);
        ++fired;
    };
    // A new lamp is already red and unlit, so neither call changes anything or fires.
    led.SetColor(lcRed);
    led.SetLit(false);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(led.ChangeState());
    EXPECT_EQ(fired, 1);
    led.SetColor(lcYellow);
    // ChangeColor steps on from yellow round to red and returns the new colour.
    EXPECT_EQ(led.ChangeColor(), lcRed);
    EXPECT_EQ(fired, 3);
    led.setEnabled(false);
    EXPECT_EQ(fired, 4);
}

TEST(LED, LampKeepsItsSizeButTheLabelLaysOut)
{
    TLED led;
    led.resize(30, 30);
    EXPECT_EQ(led.size(), QSize(12, 13));
    led.setGeometry(5, 5, 1, 100);
    EXPECT_EQ(led.size(), QSize(12, 13));

    TLEDLabel label;
    EXPECT_EQ(label.size(), QSize(97, 17));
    EXPECT_EQ(label.LampRect(), QRect(0, 2, 12, 13));
    EXPECT_EQ(label.TextRect(), QRect(15, 0, 82, 17));
    label.resize(40, 40);
    label.SetAlignment(caTop);
    // Lamp centred across, (40 - 12) / 2 = 14, and at the bottom, 40 - 13 = 27; the text gets what
    // is left above after a gap of 3, so 24.
    EXPECT_EQ(label.LampRect(), QRect(14, 27, 12, 13));
    EXPECT_EQ(label.TextRect(), QRect(0, 0, 40, 24));
    struct Row {
        TCaptionAlignment alignment;
        QRect lamp, text;
    } rows[] = {
        {caLeft, {85, 2, 12, 13}, {0, 0, 82, 17}},
        {caRight, {0, 2, 12, 13}, {15, 0, 82, 17}},
        {caTop, {42, 4, 12, 13}, {0, 0, 97, 1}},
        {caBottom, {42, 0, 12, 13}, {0, 16, 97, 1}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.alignment);
        const TLEDLabelLayout l = LayOutLEDLabel(r.alignment, 97, 17);
        EXPECT_EQ(l.Lamp, r.lamp);
        EXPECT_EQ(l.Text, r.text);
    }
}

TEST(LED, PaintsTheCellOverTheParentsColour)
{
    QWidget parent;
    QPalette pal = parent.palette();
    // Magenta has no green in it, so green at the centre must come from the lamp, and the corner
    // shows whether the parent's colour comes through.
    pal.setColor(QPalette::Window, QColor(255, 0, 255));
    parent.setPalette(pal);
    auto *led = new TLED(&parent);
    led->SetColor(lcGreen);
    led->SetLit(true);
    // Grabs anew at each call, so it sees the state set just before.
    const auto centre = [&] { return led->grab().toImage().pixelColor(6, 7); };
    const QColor lit = centre();
    EXPECT_GT(lit.green(), lit.red() + 60);
    EXPECT_EQ(led->grab().toImage().pixelColor(0, 0), QColor(255, 0, 255));
    led->SetLit(false);
    EXPECT_LT(centre().green(), lit.green());
    led->setEnabled(false);
    const QColor off = centre();
    // Near-equal red, green and blue mean grey: a disabled lamp shows no colour of its own.
    EXPECT_LT(std::abs(off.red() - off.green()) + std::abs(off.green() - off.blue()), 10);
}
