#pragma once
// What a set-up dialog's "Settings" button opens for the transport chosen in
// it: the serial line's dialog, the socket's, the USB dialog, or the VISA
// dialog. The serial line and the socket are edited on the instrument at
// their dialog's OK, the USB descriptor too; the VISA descriptor and time-out
// are working copies that reach the instrument at the set-up dialog's Apply.
// A transport without a dialog here has its reason, shown on the greyed
// button.

#include "instruments/Instrument.h"

#include <QByteArray>
#include <QString>

class QWidget;

// What "Settings" does on GPIB: the instrument set-up dialog opens the VISA
// dialog (a GPIB instrument may be reached as a VISA resource); the analyser
// dialogs have none (the GPIB card is the program's, set up under Options).
enum class TGpibSettings { None, Visa };

struct TConnectionEdit {
    TInstrument &inst;
    QByteArray &visaDescriptor;
    int &visaTimeout;
};

// Why Settings has no dialog for the transport; empty when it has one.
QString ConnectionSettingsWhyNot(Trcmode transport, TGpibSettings gpib);
// Enables the button when the transport has a dialog, and says why not on it otherwise.
void UpdateConnectionSettingsButton(QWidget &button, Trcmode transport, TGpibSettings gpib);
// Opens the transport's dialog; true when it closed with OK. A VISA dialog
// that cannot open (no VISA library) says why and returns false.
bool OpenConnectionSettings(QWidget *parent, Trcmode transport, TGpibSettings gpib, const TConnectionEdit &edit);

// Why the DCOM transport is greyed in the analyser dialogs.
QString DcomUnavailableReason();
