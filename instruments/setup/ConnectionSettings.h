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

#include <functional>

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

// Everything a set-up dialog's Apply sets on an instrument about how it is
// reached and driven.
struct TInstrumentReach {
    int Model;
    QString IviModel;
    QByteArray Descriptor;
    int VisaTimeOut;
    int Address;
    Trcmode Transport;
    int DelayAfterReset;
    int DelayAfterSet;
    bool Ascii;

    static TInstrumentReach Of(const TInstrument &inst);
    void To(TInstrument &inst) const;
    // The same instrument driven the same way (the IVI model counts on IVI only).
    bool Same(const TInstrumentReach &other) const;
};

// Runs exchange (a dialog's Test, Read or Send) with inst reached as shown,
// which the dialog shows and the user may not have applied: with LAN chosen
// and not applied, the exchange goes over LAN. What inst held comes back
// after (the dialog's Apply and OK keep what is shown), the driver
// forgetting what it learnt over the connection shown.
void OverReach(TInstrument &inst, const TInstrumentReach &shown, const std::function<void()> &exchange);
