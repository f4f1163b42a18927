#pragma once
// The program's open and save file dialogs: one of each, whose settings stay
// from one use to the next whoever uses it. The File menu's commands set
// the caption and filter they need (and Save As the page's file name); a
// script's dialog objects read and write the same settings, so a folder
// and a name a script set wait for the user's next File > Open, and the
// file the user chose there is what the script reads.

#include <QString>
#include <QStringList>

class TPageFrame;

struct TFileDialogState {
    QString FileName; // with its folder once chosen
    QString InitialDir;
    QString Title;
    QString Filter; // description|pattern|description|pattern ...
    QString DefaultExt;
};

enum class TFileDialogKind { Open, Save };

TFileDialogState &FileDialogState(TFileDialogKind kind);

// Both dialogs as the program starts: empty but for their initial folder.
// That folder yields to the folder of the last file chosen, as the
// platform's dialogs let it; a folder set since, by a command or a script,
// is where a dialog opens.
void ResetFileDialogs(const QString &initialDir);

// Shows the open dialog as its settings say: in FileName's folder when it
// has one, else in InitialDir, with FileName selected. The files chosen (one
// unless several), the first becoming FileName; empty when cancelled, and
// FileName stays.
QStringList ExecOpenDialog(bool several = false);
// Shows the save dialog likewise; the file chosen, DefaultExt added to a
// name without an extension, becomes FileName. Empty when cancelled.
QString ExecSaveDialog();
// The save dialog set up for one command's kind of file (its caption,
// filter, default extension and the name it offers) and shown; its folder
// stays as a script or an earlier command left it. A file that another page
// than saver (null: any page) stands for is given up by that page first, as
// the main window asks (ShellServices' FreeFileForSave); empty when it is
// kept, as when the dialog is cancelled.
QString ExecSaveDialogFor(const QString &title, const QString &filter, const QString &defaultExt,
                          const QString &fileName, const TPageFrame *saver);
// The same for the page in front, the one saving.
QString ExecSaveDialogFor(const QString &title, const QString &filter, const QString &defaultExt,
                          const QString &fileName);
