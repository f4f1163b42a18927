// The shell services: the default without a main window, a scope that
// installs a recording shell and restores the one before, and the message
// pane's routines going through whichever is installed.
#include "numeric/Errors.h"
#include "ui/MessagePane.h"
#include "ui/ShellServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The smallest page that can be built, without a parent, so a unique_ptr may own it. Its kind
// alone decides IsChart, and with it whether FindChart may return the page: ptsmith and ptxy
// count, ptscript does not.
class TPlainPage : public TPageFrame {
public:
    explicit TPlainPage(TpageType kind) : TPageFrame(kind, nullptr) {}
    bool IsChart() const override { return Kind() == ptsmith || Kind() == ptxy; }
};

} // namespace

TEST(ShellServices, WithoutAMainWindowNothingIsMadeOrOpened)
{
    // The default shell splits its answers in two: calls that must deliver a page or open a file
    // throw ETrellinError, while lookups and queries return null, false or the default settings.
    TShellServices &none = ShellServices();
    EXPECT_THROW(none.AddPage("c", ptxy, false), ETrellinError);
    EXPECT_THROW(none.OpenFile("amp.s2p"), ETrellinError);
    EXPECT_EQ(none.FindChart("c"), nullptr);
    EXPECT_EQ(none.Action("File/Save"), nullptr);
    EXPECT_EQ(none.Window(), nullptr);
    EXPECT_FALSE(none.AbortRequested());
    EXPECT_EQ(none.Settings().FreqRes, 4);
    EXPECT_EQ(none.Settings().StatsBins, 10);
}

TEST(ShellServices, ScopesNestAndRestore)
{
    TShellServices *before = &ShellServices();
    // Declared outside the scopes because their recorded lines are read after both scopes have
    // ended.
    TRecordingShell outer, inner;
    {
        TShellScope a(&outer);
        EXPECT_EQ(&ShellServices(), &outer);
        {
            TShellScope b(&inner);
            AddErrorLine("inner");
        }
        EXPECT_EQ(&ShellServices(), &outer);
        AddMessageLine("one");
        AddOutputLine("two");
        SetStatusText(3, "x");
        // An index beyond the status panels must be accepted without an error.
        SetStatusText(99, "ignored");
    }
    EXPECT_EQ(&ShellServices(), before);
    EXPECT_EQ(inner.Lines[int(TMessageList::Errors)], QStringList{"inner"});
    EXPECT_EQ(outer.Lines[int(TMessageList::Messages)], QStringList{"one"});
    EXPECT_EQ(outer.Lines[int(TMessageList::Output)], QStringList{"two"});
    EXPECT_EQ(outer.Status[3], "x");
    ClearMessagePane(); // the default: nothing to clear, nothing raised
}

TEST(ShellServices, RecordingShellFindsThePagesItMadeByName)
{
    TRecordingShell shell;
    // Until MakePage is set, the recording shell has no way to build a page and refuses as the
    // default does.
    EXPECT_THROW(shell.AddPage("c", ptxy, false), ETrellinError);
    // MakePage hands back a bare pointer, so this vector owns the pages. Growing it moves the
    // unique_ptrs and not the pages, so chart stays valid after the second page is made.
    std::vector<std::unique_ptr<TPageFrame>> made;
    shell.MakePage = [&](const QString &, TpageType kind) {
        made.push_back(std::make_unique<TPlainPage>(kind));
        return made.back().get();
    };
    TPageFrame *chart = shell.AddPage("Gain", ptxy, false);
    TPageFrame *script = shell.AddPage("Run", ptscript, false);
    // Names are compared without regard to case.
    EXPECT_EQ(shell.FindChart("GAIN"), chart);
    EXPECT_EQ(shell.FindChart("Run"), nullptr); // not a chart
    // The new name replaces the old one: "gain" finds nothing afterwards. The log line keeps the
    // case in which the names were given.
    shell.PageRenamed(chart, "Loss");
    EXPECT_EQ(shell.FindChart("gain"), nullptr);
    EXPECT_EQ(shell.FindChart("loss"), chart);
    EXPECT_EQ(shell.Renamed, QStringList{"Gain -> Loss"});
    EXPECT_NE(script, nullptr);
}

TEST(ShellServices, AReadyPageIsAdoptedOnlyWhereThereIsAWindow)
{
    // Without a main window the page goes with the refusal.
    EXPECT_THROW(ShellServices().AdoptPage(std::make_unique<TPlainPage>(ptsmith), "amp", true), ETrellinError);

    TRecordingShell shell;
    TShellScope scope(&shell);
    auto page = std::make_unique<TPlainPage>(ptsmith);
    // Taken before the move, which leaves page null.
    TPageFrame *ready = page.get();
    EXPECT_EQ(ShellServices().AdoptPage(std::move(page), "amp", true), ready);
    EXPECT_EQ(shell.FindChart("AMP"), ready);
    // The shell now owns the page, so the pointer stays good as long as the shell keeps it in
    // Adopted.
    ASSERT_EQ(shell.Adopted.size(), 1u);
    EXPECT_EQ(shell.Adopted.front().get(), ready);
}

TEST(ShellServices, EverySeamHasOneDefaultOneSetterAndNestingScopes)
{
    TShellServices &none = ShellServices();
    TRecordingShell a, b;
    SetShellServices(&a);
    EXPECT_EQ(&ShellServices(), &a);
    {
        TShellScope inner(&b);
        EXPECT_EQ(&ShellServices(), &b);
        // A null scope installs the default for its lifetime. Locals are destroyed in reverse
        // order, so this scope first gives back b, then inner gives back a.
        TShellScope restoreDefault(nullptr);
        EXPECT_EQ(&ShellServices(), &none);
    }
    EXPECT_EQ(&ShellServices(), &a) << "scopes give back what was installed before them";
    // SetShellServices restores nothing by itself. Without this call the global would still point
    // to the local a after the test.
    SetShellServices(nullptr);
    EXPECT_EQ(&ShellServices(), &none);
    ShellServices().ShowHelp("html\\Sweeps.htm"); // the default shows nothing and raises nothing
    EXPECT_EQ(ShellServices().FindDataSet("amp"), nullptr);
}
