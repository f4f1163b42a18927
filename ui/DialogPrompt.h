#pragma once
// The prompt the running program installs: message boxes and file dialogs.

#include "platform/UserPrompt.h"

class QWidget;

// The folder the next file dialog starts in: the folder of the file chosen
// in the last one (the shell sets it at start from the recent files).
QString FileDialogFolder();
void SetFileDialogFolder(const QString &folder);

class TDialogPrompt : public TUserPrompt {
public:
    explicit TDialogPrompt(QWidget *parent) : FParent(parent) {}
    TPromptButton Ask(TPromptKind kind, const QString &text, unsigned buttons) override;
    void Show(TPromptKind kind, const QString &text) override;
    QString AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QString AskOpenFileName(const QString &caption, const QString &filter) override;
    QStringList AskOpenFileNames(const QString &caption, const QString &filter) override;
    QString AskText(const QString &caption, const QString &prompt, const QString &initial, bool *ok,
                    const TAnswerCheck &check = {}) override;
    // A file to open, the dialog starting in a folder, or in a file's folder
    // with that file selected (a name alone stays in the start folder).
    QString AskOpenFileFrom(const QString &caption, const QString &filter, const QString &suggested);
    QStringList AskOpenFilesFrom(const QString &caption, const QString &filter, const QString &suggested);

private:
    QWidget *FParent;
};
