#pragma once
// The open-dialog and save-dialog objects: a script sets a file dialog's
// name, folder, caption, filter and default extension and shows it. They
// are the main window's dialogs (ui/FileDialogs.h): what a script sets
// stays for the user's next File > Open or Save As, and the file the user
// chose there is what the script reads.
// The file-search object fills in and starts "Search for files" unseen: its
// values are the ones that dialog opens with, so the user and a script see
// each other's.

#include "automation/AutoObject.h"
#include "ui/FileDialogs.h"

class TFileDialogObject : public TAutoObject {
public:
    enum TKind { Open, Save };
    explicit TFileDialogObject(TKind kind) : FKind(kind) {}

    // The program's dialog of that kind.
    TFileDialogState &State() const;
    // Shows the dialog; true when the user chose a file (then FileName holds it).
    bool Execute();

    const TClassBinding &Binding() const override { return FKind == Open ? OpenBindings() : SaveBindings(); }
    static const TClassBinding &OpenBindings();
    static const TClassBinding &SaveBindings();

private:
    TKind FKind;
};

class TOpenSearchObject : public TAutoObject {
public:
    // Starts the search as the dialog's "Start" does; a missing folder fails.
    void Execute();

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};
