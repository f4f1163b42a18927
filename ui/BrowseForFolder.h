#pragma once
// Asks the user for a folder, starting at FolderName.

#include <QString>

class QWidget;

class TBrowseForFolder {
public:
    explicit TBrowseForFolder(QWidget *owner) : FOwner(owner) {}
    QString Caption = QStringLiteral("Select Folder");
    QString StatusText = QStringLiteral("Plase select folder");
    QString FolderName = QStringLiteral("/");
    // The chosen folder's own name (set by Execute).
    const QString &DisplayName() const { return FDisplayName; }
    // True when a folder was chosen; FolderName then holds its full path.
    bool Execute();

private:
    QWidget *FOwner;
    QString FDisplayName;
};
