// The application object and the dispatch layer's rules, offscreen, with a
// recording shell standing in for the main window.
#include <gtest/gtest.h>

#include "automation/AutoCalls.h"

#include "automation/Application.h"
#include "automation/ClassFactory.h"
#include "automation/PointObject.h"
#include "numeric/Errors.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Makes a fresh application object through the class factory, by the id a client would give, so
// each test has its own children and its own event sink. The cast is unchecked: it relies on the
// factory making a TCOMTrellin for this id.
std::shared_ptr<TCOMTrellin> App()
{
    return std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")));
}

TAutoRef Point(double f, double re, double im)
{
    return std::make_shared<TPointObject>(f, re, im);
}

// Runs one conversion by its member name, as a client would, so the dispatch layer's argument
// checks are exercised along with the arithmetic. The dynamic cast gives null when the result is
// an object of another class.
std::shared_ptr<TPointObject> Converted(TCOMTrellin &app, const char *member, double f, double re, double im)
{
    return std::dynamic_pointer_cast<TPointObject>(
        app.Invoke(QLatin1String(member), TMemberKind::Method, {Point(f, re, im)}).ToObject());
}


// Keeps the names of the events in the order they arrive and drops their arguments, so a test can
// compare the whole list at once.
class TSink : public TEventSink {
public:
    QStringList Events;
    void Event(const QString &name, const TAutoArgs &) override { Events << name; }
};

} // namespace

TEST(Application, AboutAndTheChildrenMadeOnce)
{
    TRecordingShell shell;
    // Declared after the shell, so it is destroyed first and the shell outlives the scope that
    // points to it. Keep this order in the other tests too.
    TShellScope scope(&shell);
    auto app = App();
    EXPECT_EQ(app->Invoke(QStringLiteral("about"), TMemberKind::Method, {}).ToText(),
              QStringLiteral("Trellin,version.dll"));
    const TAutoRef charts = app->Invoke(QStringLiteral("Charts"), TMemberKind::Get, {}).ToObject();
    ASSERT_NE(charts, nullptr);
    // Member names match in any case, and the comparison is of pointers: the second read must give
    // the very same object, not an equal one.
    EXPECT_EQ(app->Invoke(QStringLiteral("CHARTS"), TMemberKind::Get, {}).ToObject(), charts);
    EXPECT_EQ(app->Invoke(QStringLiteral("Rootdir"), TMemberKind::Get, {}).ToText(), ProgramFolder);
    // Two application objects are two objects over one program.
    EXPECT_NE(App()->Invoke(QStringLiteral("Charts"), TMemberKind::Get, {}).ToObject(), charts);
}

TEST(Application, ConversionsGiveTheNumberFormsAndKeepTheFrequency)
{
    auto app = App();
    const auto db = Converted(*app, "UVtoDB", 7, 0, 0);
    EXPECT_EQ(db->Freq, 7);
    // The logarithm of a zero magnitude would be minus infinity; the conversion answers with a
    // finite floor of -200 dB instead.
    EXPECT_EQ(db->Re, -200);
    // A resistance of 1 with no reactance is the match: (1 - 1) / (1 + 1) = 0, so both parts are
    // exactly 0.
    const auto uv = Converted(*app, "RXtoUV", 1, 1, 0);
    EXPECT_EQ(uv->Re, 0);
    EXPECT_EQ(uv->Im, 0);
    // An open is the largest finite resistance, as its neighbours tend to; never a short.
    const auto rx = Converted(*app, "UVtoRX", 1, 1, 0);
    EXPECT_EQ(rx->Re, std::numeric_limits<double>::max());
    EXPECT_EQ(rx->Im, 0);
    // Just short of the open, (1 + G) / (1 - G) is about 2 / 1e-9 = 2e9, so the values climb
    // towards the open's and do not drop back.
    EXPECT_GT(Converted(*app, "UVtoRX", 1, 1 - 1e-9, 0)->Re, 1e9);
    // Near the open, (1 + G) / (1 - G) to its last digits (python3, exact
    // fractions of the double 0.999999); it gave 2000043.24.
    EXPECT_NEAR(Converted(*app, "UVtoRX", 1, 0.999999, 0)->Re, 1999998.9999424887, 1e-6);
    // The finite open must survive the way back: beside the largest double the ones in (R - 1) /
    // (R + 1) are lost to rounding, and the quotient is exactly 1.
    EXPECT_EQ(Converted(*app, "RXtoUV", 1, rx->Re, rx->Im)->Re, 1);
    // A 3-4-5 triangle: the magnitude is 5 and the angle atan2(4, 3) = 53.13, in degrees. The way
    // back is compared with a tolerance, since the angle is rounded.
    const auto ma = Converted(*app, "UVtoMA", 2, 3, 4);
    EXPECT_EQ(ma->Freq, 2);
    EXPECT_DOUBLE_EQ(ma->Re, 5);
    EXPECT_NEAR(ma->Im, 53.1301023541559, 1e-12);
    const auto back = Converted(*app, "MAtoUV", 2, ma->Re, ma->Im);
    EXPECT_NEAR(back->Re, 3, 1e-12);
    EXPECT_NEAR(back->Im, 4, 1e-12);
    // 20 dB at 0 degrees is 10^(20/20) = 10. The frequency of 0 goes along like any other.
    const auto fromDb = Converted(*app, "DBtoUV", 0, 20, 0);
    EXPECT_NEAR(fromDb->Re, 10, 1e-12);

    // A missing point, and an object that is no point.
    auto [code, text] = Failure([&] { app->Invoke(QStringLiteral("UVtoDB"), TMemberKind::Method, {TAutoRef()}); });
    EXPECT_EQ(code, hrPointer);
    EXPECT_TRUE(text.contains(QStringLiteral("Missing IPoint"))) << text.toStdString();
    std::tie(code, text) = Failure([&] { app->Invoke(QStringLiteral("UVtoDB"), TMemberKind::Method, {app}); });
    EXPECT_EQ(code, hrTypeMismatch);
}

TEST(Application, CallsOutsideTheTableFailWithTheirCodes)
{
    auto app = App();
    // One row for each way a call can miss the table. A member is found by name and kind together,
    // so About read with Get counts as unknown. The count of arguments and their conversion have
    // codes of their own: 1e12 is a number, but lies past 2147483647, so it overflows where "soon"
    // mismatches.
    const struct {
        const char *name;
        QString member;
        TMemberKind kind;
        TAutoArgs args;
        std::uint32_t code;
    } rows[] = {
        {"unknown name", QStringLiteral("Frobnicate"), TMemberKind::Method, {}, hrMemberNotFound},
        {"a method read as a property", QStringLiteral("About"), TMemberKind::Get, {}, hrMemberNotFound},
        {"a read-only property put", QStringLiteral("Rootdir"), TMemberKind::Put, {TAutoVariant("x")}, hrMemberNotFound},
        {"too many arguments", QStringLiteral("About"), TMemberKind::Method, {TAutoVariant(1)}, hrBadParamCount},
        {"too few arguments", QStringLiteral("Sleep"), TMemberKind::Method, {}, hrBadParamCount},
        {"text that is no number", QStringLiteral("Sleep"), TMemberKind::Method, {TAutoVariant("soon")}, hrTypeMismatch},
        {"a number past a long", QStringLiteral("Sleep"), TMemberKind::Method, {TAutoVariant(1e12)}, hrOverflow},
        {"a number where an object goes", QStringLiteral("UVtoMA"), TMemberKind::Method, {TAutoVariant(1.0)},
         hrTypeMismatch},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Failure([&] { app->Invoke(row.member, row.kind, row.args); }).first, row.code);
    }
    // The instrument objects are served, each made once and kept.
    for (const char *member : {"GPIB", "SPCapture", "Instruments"}) {
        SCOPED_TRACE(member);
        const TAutoRef first = app->Invoke(QLatin1String(member), TMemberKind::Get, {}).ToObject();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(app->Invoke(QLatin1String(member), TMemberKind::Get, {}).ToObject(), first);
    }
}

TEST(Application, ExceptionsOfTheProgramBecomeUnexpectedWithTheirMessage)
{
    TRecordingShell shell;
    shell.Open = [](const QString &name) { throw ETrellinError("Cannot open " + name.toStdString()); };
    TShellScope scope(&shell);
    auto app = App();
    // Failure catches only EAutoError, so this passes only if the dispatch layer turns the shell's
    // ETrellinError into one; left as it was, the exception would leave the lambda and fail the
    // test.
    const auto [code, text] =
        Failure([&] { app->Invoke(QStringLiteral("Open"), TMemberKind::Method, {TAutoVariant("/x/amp.s2p")}); });
    EXPECT_EQ(code, 0x8000FFFFu);
    EXPECT_EQ(text, QStringLiteral("Cannot open /x/amp.s2p"));
    // The object goes on.
    EXPECT_EQ(app->Invoke(QStringLiteral("About"), TMemberKind::Method, {}).ToText().size(), 19);
}

TEST(Application, PrintShowAndTheOutputList)
{
    TRecordingShell shell;
    TShellScope shellScope(&shell);
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    auto app = App();
    app->Invoke(QStringLiteral("Print"), TMemberKind::Method, {TAutoVariant(42)});
    app->Invoke(QStringLiteral("Print"), TMemberKind::Method, {TAutoVariant("done")});
    // The number 42 arrives as the text "42", and the lines stand in the order of the calls.
    EXPECT_EQ(shell.Lines[int(TMessageList::Output)], (QStringList{"42", "done"}));
    app->Invoke(QStringLiteral("ClrPrint"), TMemberKind::Method, {});
    EXPECT_TRUE(shell.Lines[int(TMessageList::Output)].isEmpty());
    app->Invoke(QStringLiteral("ShowMessage"), TMemberKind::Method, {TAutoVariant("Hello")});
    EXPECT_EQ(prompt.shown, QStringList{"Hello"});
}

TEST(Application, SleepIsCappedAndKeepsTheProgramGoing)
{
    // The span is clamped to 0..MaxSleep. It is checked through the static function, so the long
    // requests, INT32_MAX among them, are tried without any waiting.
    const struct {
        int asked, made;
    } spans[] = {{-5, 0}, {0, 0}, {250, 250}, {TCOMTrellin::MaxSleep, TCOMTrellin::MaxSleep},
                 {TCOMTrellin::MaxSleep + 1, TCOMTrellin::MaxSleep}, {INT32_MAX, TCOMTrellin::MaxSleep}};
    for (const auto &s : spans)
        EXPECT_EQ(TCOMTrellin::SleepSpan(s.asked), s.made) << s.asked;

    // Timers (and so painting) run while a client sleeps.
    auto app = App();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    app->Invoke(QStringLiteral("Sleep"), TMemberKind::Method, {TAutoVariant(200)});
    // A 5 ms timer could fire about 40 times in 200 ms. One tick is enough to show that events are
    // served, and a slow machine does not fail the test.
    EXPECT_GT(ticks, 0);
    bool ran = false;
    // A zero timer fires only when events are processed, and nothing else in between does that, so
    // the flag is set by DoEvents or not at all.
    QTimer::singleShot(0, [&] { ran = true; });
    app->Invoke(QStringLiteral("DoEvents"), TMemberKind::Method, {});
    EXPECT_TRUE(ran);
}

TEST(Application, OneEventSinkAtATime)
{
    auto app = App();
    auto first = std::make_shared<TSink>();
    auto second = std::make_shared<TSink>();
    app->Advise(first);
    // The refused call must leave the first sink in place, which the event raised next shows: it
    // reaches the first sink and not the second.
    EXPECT_EQ(Failure([&] { app->Advise(second); }).first, 0x80040201u);
    app->RaiseEvent(QStringLiteral("OnNewData"), {TAutoVariant("")});
    EXPECT_EQ(first->Events, QStringList{"OnNewData"});
    EXPECT_TRUE(second->Events.isEmpty());
    // A sink is known by its pointer. Taking off one that is not connected fails, and the place
    // becomes free only once the connected one is taken off.
    EXPECT_EQ(Failure([&] { app->Unadvise(second.get()); }).first, hrNoConnection);
    app->Unadvise(first.get());
    app->Advise(second);
    EXPECT_TRUE(app->HasSink());
    // Objects without a connection point refuse a sink.
    EXPECT_EQ(Failure([&] { CreateObject(QStringLiteral("Trellin3.Point"))->Advise(first); }).first, hrNoConnection);
}

TEST(AutoVariant, ConvertsAsTheVariantsOfThePlatform)
{
    EXPECT_EQ(TAutoVariant().ToLong(), 0);
    // Automation's true is -1, all bits set, not the 1 of C++.
    EXPECT_EQ(TAutoVariant(true).ToLong(), -1);
    // Both halves are needed: rounding half up would give 3 here, while cutting off the fraction
    // would pass here and give 3 for the 3.5 below.
    EXPECT_EQ(TAutoVariant(2.5).ToLong(), 2) << "rounded to even";
    EXPECT_EQ(TAutoVariant(3.5).ToLong(), 4);
    EXPECT_EQ(TAutoVariant(" 12 ").ToLong(), 12);
    EXPECT_EQ(TAutoVariant("1e3").ToDouble(), 1000);
    EXPECT_EQ(TAutoVariant(7).ToText(), QStringLiteral("7"));
    // The text is the short form, not the 0.1000000000000000055 that the double really holds.
    EXPECT_EQ(TAutoVariant(0.1).ToText(), QStringLiteral("0.1"));
    EXPECT_TRUE(TAutoVariant("TRUE").ToBool());
    EXPECT_FALSE(TAutoVariant("0").ToBool());
    // NaN has no place in any range, so it is a type mismatch, while -3e9 is a number below
    // -2147483648 and overflows.
    EXPECT_EQ(Failure([] { TAutoVariant(std::nan("")).ToLong(); }).first, hrTypeMismatch);
    EXPECT_EQ(Failure([] { TAutoVariant(-3e9).ToLong(); }).first, hrOverflow);
    EXPECT_EQ(Failure([] { TAutoVariant("maybe").ToBool(); }).first, hrTypeMismatch);
    EXPECT_EQ(Failure([] { TAutoVariant(1).ToObject(); }).first, hrTypeMismatch);
    // A null reference is an object value, not an empty one: the empty variant gives 0 as a long,
    // this one refuses, yet ToObject below hands the null back without failing.
    EXPECT_EQ(Failure([] { TAutoVariant(TAutoRef()).ToLong(); }).first, hrTypeMismatch);
    EXPECT_EQ(TAutoVariant(TAutoRef()).ToObject(), nullptr);
}
