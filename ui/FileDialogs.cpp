#include "ui/FileDialogs.h"

#include "platform/UserPrompt.h"
#include "ui/DialogPrompt.h"
#include "ui/ShellServices.h"

#include <QDir>
#include <QFileInfo>

TFileDialogState &FileDialogState(TFileDialogKind kind)
{
    static TFileDialogState open, save;
    return kind == TFileDialogKind::Open ? open : save;
}

namespace {

// The initial folder the dialogs were given at start.
QString &StartDir()
{
    static QString dir;
    return dir;
}

// Where the dialog opens: a file name with a folder of its own opens there,
// a bare one in InitialDir. The folder given at start counts only until a
// file has been chosen in any file dialog: then, as with no InitialDir, the
// dialog opens in that file's folder.
QString Suggested(const TFileDialogState &s)
{
    const bool startOnly = s.InitialDir == StartDir() && !FileDialogFolder().isEmpty();
    if (s.InitialDir.isEmpty() || startOnly || QDir::isAbsolutePath(s.FileName))
        return s.FileName;
    return s.FileName.isEmpty() ? s.InitialDir : QDir(s.InitialDir).filePath(s.FileName);
}

} // namespace

void ResetFileDialogs(const QString &initialDir)
{
    StartDir() = initialDir;
    for (TFileDialogKind kind : {TFileDialogKind::Open, TFileDialogKind::Save}) {
        FileDialogState(kind) = {};
        FileDialogState(kind).InitialDir = initialDir;
    }
}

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

QString ExecSaveDialogFor(const QString &title, const QString &filter, const QString &defaultExt,
                          const QString &fileName, const TPageFrame *saver)
{
    TFileDialogState &s = FileDialogState(TFileDialogKind::Save);
    s.Title = title;
    s.Filter = filter;
    s.DefaultExt = defaultExt;
    s.FileName = fileName;
    const QString chosen = ExecSaveDialog();
    // One file never has two pages: the other page goes first, or nothing is written.
    if (chosen.isEmpty() || !ShellServices().FreeFileForSave(chosen, saver))
        return {};
    return chosen;
}

QString ExecSaveDialogFor(const QString &title, const QString &filter, const QString &defaultExt,
                          const QString &fileName)
{
    return ExecSaveDialogFor(title, filter, defaultExt, fileName, TPageFrame::ActiveFrame.data());
}
