#pragma once
// The program's file dialogs show their details (size, kind, date) whole:
// those columns follow their contents as the folder's entries arrive, the
// name column keeps what is left.

class QFileDialog;

void FitFileDialogColumns(QFileDialog &dialog);
