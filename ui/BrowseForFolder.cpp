/*
 * Runs a folder dialog and takes over its result only when the user accepted an existing folder;
 * otherwise FolderName and the display name keep their values.
 */
#include "ui/BrowseForFolder.h"

#include "ui/FileDialogColumns.h"
#include "ui/ModalDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

bool TBrowseForFolder::Execute()
{
    QFileDialog dialog(FOwner, Caption, FolderName);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, StatusText);
    FitFileDialogColumns(dialog);
    if (!FolderName.isEmpty())
        dialog.selectFile(FolderName);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().front();
    // Accepting the dialog is not enough: the path must be a folder on disk.
    if (!QFileInfo(chosen).isDir())
        return false;
    FolderName = QDir::cleanPath(chosen);
    // Empty for a root such as "/", which has no last part.
    FDisplayName = QFileInfo(FolderName).fileName();
    return true;
}
