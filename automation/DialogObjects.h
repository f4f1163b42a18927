#pragma once
// The open-dialog and save-dialog objects: a script sets a file dialog's
// name, folder, caption, filter and default extension and shows it. The
// settings are the program's (one open and one save dialog), so what one
// client sets stays for the next; the dialog itself is the user prompt's.
// The file-search object fills in and starts "Search for files" unseen: its
// values are the ones that dialog opens with, so the user and a script see
// each other's.

#include "automation/AutoObject.h"

struct TFileDialogState {
    QString FileName;
    QString InitialDir;
    QString Title;
    QString Filter; // description|pattern|description|pattern ...
    QString DefaultExt;
};

class TFileDialogObject : public TAutoObject {
public:
    enum TKind { Open, Save };
    explicit TFileDialogObject(TKind kind) : FKind(kind) {}

    // The program's dialog of that kind.
    static TFileDialogState &State(TKind kind);
    TFileDialogState &State() const { return State(FKind); }
    // Shows the dialog; true when the user chose a file (then FileName holds it).
    bool Execute();
    // "Touchstone|*.s2p;*.s1p|All|*.*" as the dialogs take it: "Touchstone (*.s2p *.s1p);;All (*.*)".
    static QString DialogFilter(const QString &filter);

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
