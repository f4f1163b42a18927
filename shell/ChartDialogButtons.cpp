/*
 * Maps a toolbar button's hint to a command that finds the active page when it runs, not when it
 * is made, and does nothing if that page is not a chart.
 */
#include "shell/ChartDialogButtons.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/EditText.h"
#include "shell/ShellGlobals.h"

std::function<void()> ChartButtonCommand(const QString &hint)
{
    if (hint == u"Scales")
        return [] {
            if (auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data())) {
                TChartForm form(page);
                form.execute(page, TChartForm::tabScales, 0);
            }
        };
    if (hint == u"Edit comments")
        return [] {
            if (auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data())) {
                TCommentsForm form(page);
                form.Execute(page);
            }
        };
    // Callers must test for this empty function, since calling one throws std::bad_function_call.
    return {};
}
