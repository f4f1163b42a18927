#include "ui/FileDialogColumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void FitFileDialogColumns(QFileDialog &dialog)
{
    // The dialog's own widgets, there when it draws them itself (not a
    // desktop's dialog).
    for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int col = 1; col < header->count(); ++col)
            header->setSectionResizeMode(col, QHeaderView::ResizeToContents);
    }
}
