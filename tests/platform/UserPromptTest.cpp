#include <gtest/gtest.h>

#include "platform/UserPrompt.h"

TEST(UserPrompt, ScriptedAnswersThenCautiousDefaults)
{
    TScriptedPrompt prompt;
    prompt.answers = {pbYes};
    TPromptScope scope(&prompt);
    EXPECT_EQ(UserPrompt().Ask(TPromptKind::Confirmation, "Save?", pbYes | pbNo | pbCancel), pbYes);
    // The one scripted answer is spent, so the offered buttons decide: Cancel if present, else No,
    // and Ignore rather than Abort.
    EXPECT_EQ(UserPrompt().Ask(TPromptKind::Confirmation, "Again?", pbYes | pbNo | pbCancel), pbCancel);
    EXPECT_EQ(UserPrompt().Ask(TPromptKind::Confirmation, "Sure?", pbYes | pbNo), pbNo);
    EXPECT_EQ(UserPrompt().Ask(TPromptKind::Error, "Bad line", pbIgnore | pbAbort), pbIgnore);
    UserPrompt().Show(TPromptKind::Error, "Broken");
    EXPECT_EQ(prompt.asked, (QStringList{"Save?", "Again?", "Sure?", "Bad line"}));
    EXPECT_EQ(prompt.shown, QStringList{"Broken"});
    EXPECT_TRUE(UserPrompt().AskSaveFileName("Save As", "*.s2p", "a.s2p").isEmpty());
}

TEST(UserPrompt, ScopeRestoresPrevious)
{
    TUserPrompt *before = &UserPrompt();
    {
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        EXPECT_EQ(&UserPrompt(), &prompt);
    }
    EXPECT_EQ(&UserPrompt(), before);
}
