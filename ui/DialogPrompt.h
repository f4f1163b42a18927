#pragma once
// The prompt the running program installs: message boxes and file dialogs.

#include "platform/UserPrompt.h"

class QWidget;

class TDialogPrompt : public TUserPrompt {
public:
    explicit TDialogPrompt(QWidget *parent) : FParent(parent) {}
    TPromptButton Ask(TPromptKind kind, const QString &text, unsigned buttons) override;
    void Show(TPromptKind kind, const QString &text) override;
    QString AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QString AskOpenFileName(const QString &caption, const QString &filter) override;

private:
    QWidget *FParent;
};
