// The read progress of the running program: nothing shows for a short
// read; a long one gets a window-modal dialog over its window, named after
// the file, whose Cancel stops the read; the dialog goes with the read.
#include "ui/DialogReadProgress.h"

#include <QProgressDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(DialogReadProgress, ShowsOnceTheReadRunsAndItsCancelStopsIt)
{
    QWidget window;
    window.show();
    TDialogReadProgress progress(&window, 200);
    progress.Begin(QStringLiteral("big.s16p"));
    EXPECT_TRUE(progress.Report(1, 100));
    EXPECT_EQ(progress.Dialog(), nullptr); // not yet: the read may end soon
    // Once the read has run past the delay, a report shows the dialog.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_TRUE(progress.Report(50, 100));
            return progress.Dialog() != nullptr;
        },
        10000));
    QProgressDialog *dialog = progress.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->labelText(), "Reading big.s16p ...");
    EXPECT_EQ(dialog->value(), 500);
    dialog->cancel();
    EXPECT_FALSE(progress.Report(60, 100));
    EXPECT_FALSE(progress.Report(70, 100)); // stays stopped
    progress.End();
    EXPECT_EQ(progress.Dialog(), nullptr);

    // The next read starts afresh.
    progress.Begin(QStringLiteral("small.s2p"));
    EXPECT_TRUE(progress.Report(1, 2));
    progress.End();
}
