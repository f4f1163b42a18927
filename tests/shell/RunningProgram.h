#pragma once
// A running program as a user meets it: the main window shown and active,
// with the program's own dialogs, driven through its keys.

#include "common/DialogKeys.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "ui/DialogPrompt.h"

#include <QTest>

#include <gtest/gtest.h>

struct TRunning {
    TMainForm form;
    TDialogPrompt dialogs{&form};
    TPromptScope prompt{&dialogs};
    TRunning()
    {
        form.SetViewAsForms(false);
        form.resize(1200, 900);
        form.show();
        form.FormActivate();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // File > Open by its keys, the file typed into the dialog.
    void OpenByKeys(const QString &fn)
    {
        TDialogKeys user;
        user.Answers = {fn};
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(user.Seen.size(), 1u);
    }
};
