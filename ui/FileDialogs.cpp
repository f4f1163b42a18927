#include "ui/FileDialogs.h"

#include "platform/UserPrompt.h"
#include "ui/DialogPrompt.h"

#include <QDir>
#include <QFileInfo>

TFileDialogState &FileDialogState(TFileDialogKind kind)
{
    static TFileDialogState open, save;
    return kind == TFileDialogKind::Open ? open : save;
}

namespace {

// Where the dialog opens: a file name with a folder of its own opens there,
// a bare one in InitialDir.
QString Suggested(const TFileDialogState &s)
{
    if (s.InitialDir.isEmpty() || QDir::isAbsolutePath(s.FileName))
        return s.FileName;
    return s.FileName.isEmpty() ? s.InitialDir : QDir(s.InitialDir).filePath(s.FileName);
}

} // namespace

QStringList ExecOpenDialog(bool several)
{
    TFileDialogState &s = FileDialogState(TFileDialogKind::Open);
    // The program's own dialogs open where they are told; a prompt without
    // dialogs (a test's, the console's) answers as it answers.
    auto *dialogs = dynamic_cast<TDialogPrompt *>(&UserPrompt());
    QStringList chosen;
    if (dialogs)
        chosen = several ? dialogs->AskOpenFilesFrom(s.Title, s.Filter, Suggested(s))
                         : QStringList{dialogs->AskOpenFileFrom(s.Title, s.Filter, Suggested(s))};
    else
        chosen = several ? UserPrompt().AskOpenFileNames(s.Title, s.Filter)
                         : QStringList{UserPrompt().AskOpenFileName(s.Title, s.Filter)};
    chosen.removeAll(QString());
    if (!chosen.isEmpty())
        s.FileName = chosen.first();
    return chosen;
}

QString ExecSaveDialog()
{
    TFileDialogState &s = FileDialogState(TFileDialogKind::Save);
    QString chosen = UserPrompt().AskSaveFileName(s.Title, s.Filter, Suggested(s));
    if (chosen.isEmpty())
        return {};
    if (QFileInfo(chosen).suffix().isEmpty() && !s.DefaultExt.isEmpty())
        chosen += u'.' + s.DefaultExt;
    s.FileName = chosen;
    return chosen;
}
