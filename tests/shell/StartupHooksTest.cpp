#include <gtest/gtest.h>

#include "numeric/ThinPlateSpline.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "shell/Startup.h"

#include <QLocale>

TEST(StartupHooks, UserNumbersFollowLocaleAndSplineErrorsReachThePrompt)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallNumericHooks();
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_EQ(FloatToStrDot(1.5), "1.5"); // the files' form never follows the locale

    TScriptedPrompt prompt;
    {
        TPromptScope scope(&prompt);
        const TThinPlateSpline spline(2, {0, 1}, {0, 1}, {1, 2}, 0);
        EXPECT_FALSE(spline.IsInitialized());
    }
    EXPECT_EQ(prompt.shown, QStringList{"Input Error"});

    QLocale::setDefault(before);
    SetUserFormatSettings({'.'});
    TThinPlateSpline::OnInputError = nullptr;
}

TEST(StartupHooks, OnlyAStartWithoutParametersShowsTheSplash)
{
    const struct {
        QStringList arguments;
        bool splash;
    } cases[] = {
        {{"Trellin3"}, true},
        {{"Trellin3", "amp.s2p"}, false},
        {{"Trellin3", "/I"}, false},         // no document, still a parameter
        {{"Trellin3", "-Embedding"}, false}, // started by the bus for a client
        {{"Trellin3", ""}, false},           // an empty quoted parameter is one too
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShowsSplash(c.arguments), c.splash) << c.arguments.join(' ').toStdString();
}
