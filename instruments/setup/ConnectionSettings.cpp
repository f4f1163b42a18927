/*
 * Decides which connection dialog a transport gets, opens it, and lets an exchange run over
 * settings that are not yet applied. One function gives the reason a transport has no dialog, and
 * both the button and the opening code ask it, so they cannot disagree. For an exchange, the
 * instrument's settings are saved, replaced by the shown ones and put back when the exchange ends.
 */
#include "instruments/setup/ConnectionSettings.h"

#include "instruments/setup/RS232setupForm.h"
#include "instruments/setup/SktSetupForm.h"
#include "instruments/setup/USBsetupForm.h"
#include "instruments/setup/VisaSetupForm.h"
#include "platform/UserPrompt.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

QString DcomUnavailableReason()
{
    return QStringLiteral("DCOM reaches an analyser's own COM server, which does not run on this system: "
                          "choose LAN to reach the analyser over its socket");
}

QString ConnectionSettingsWhyNot(Trcmode transport, TGpibSettings gpib)
{
    switch (transport) {
    case rc_rs232:
    case rc_lan:
    case rc_usb:
    case rc_visa:
    case rc_IVI:
        return {};
    case rc_gpib:
        if (gpib == TGpibSettings::Visa)
            return {};
        return QStringLiteral("The GPIB card is set up for the whole program: Options > System setup");
    case rc_dcom:
        return DcomUnavailableReason();
    // Leaves the switch for the general reason below, as would a value with no case here.
    case rc_sim:
        break;
    }
    return QStringLiteral("This transport has no settings");
}

void UpdateConnectionSettingsButton(QWidget &button, Trcmode transport, TGpibSettings gpib)
{
    const QString why = ConnectionSettingsWhyNot(transport, gpib);
    button.setEnabled(why.isEmpty());
    button.setToolTip(why);
}

bool OpenConnectionSettings(QWidget *parent, Trcmode transport, TGpibSettings gpib, const TConnectionEdit &edit)
{
    // Turns away GPIB without the VISA option, DCOM and the simulation, so the default case below
    // cannot open a VISA dialog for them.
    if (!ConnectionSettingsWhyNot(transport, gpib).isEmpty())
        return false;
    switch (transport) {
    case rc_rs232: {
        TRS232setupForm dialog(parent);
        return dialog.execute(edit.inst.Comport()) == QDialog::Accepted;
    }
    case rc_lan: {
        TSktSetupForm dialog(parent);
        return dialog.execute(edit.inst.Socket()) == QDialog::Accepted;
    }
    case rc_usb: {
        // The descriptor reaches the instrument at the USB dialog's own OK;
        // the working copy follows, so that Apply does not take the old one back.
        TUSBsetupform dialog(parent);
        if (dialog.execute(&edit.inst) != QDialog::Accepted)
            return false;
        edit.visaDescriptor = edit.inst.Descriptor;
        return true;
    }
    default: {
        // GPIB, VISA and IVI: the VISA resource and its time-out, kept until Apply.
        TVisaSetupForm dialog(parent);
        try {
            return dialog.execute(edit.visaDescriptor, edit.visaTimeout) == QDialog::Accepted;
        } catch (const std::exception &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            return false;
        }
    }
    }
}

TInstrumentReach TInstrumentReach::Of(const TInstrument &inst)
{
    // The values follow the declaration order of the struct's members; a member added or moved
    // there must move here too.
    return {inst.ModelIndex(), inst.IVImodel,         inst.Descriptor,      inst.VisaTimeOut, inst.Address(),
            inst.RCtype(),     inst.DelayAfterReset(), inst.DelayAfterSet(), inst.AsciiMode};
}

// Does not invalidate the driver; callers do that straight after.
void TInstrumentReach::To(TInstrument &inst) const
{
    inst.SetModelIndex(Model);
    inst.IVImodel = IviModel;
    inst.Descriptor = Descriptor;
    inst.VisaTimeOut = VisaTimeOut;
    inst.SetAddress(Address);
    inst.SetRCtype(Transport);
    inst.SetDelayAfterReset(DelayAfterReset);
    inst.SetDelayAfterSet(DelayAfterSet);
    inst.AsciiMode = Ascii;
}

// The IVI model is compared on IVI alone because a dialog may fill it in for any transport: on
// LAN, "A" against "B" still counts as the same.
bool TInstrumentReach::Same(const TInstrumentReach &o) const
{
    return Model == o.Model && Descriptor == o.Descriptor && VisaTimeOut == o.VisaTimeOut && Address == o.Address &&
           Transport == o.Transport && DelayAfterReset == o.DelayAfterReset && DelayAfterSet == o.DelayAfterSet &&
           Ascii == o.Ascii && (Transport != rc_IVI || IviModel == o.IviModel);
}

void OverReach(TInstrument &inst, const TInstrumentReach &shown, const std::function<void()> &exchange)
{
    const TInstrumentReach stored = TInstrumentReach::Of(inst);
    // Nothing differs, so the driver keeps what it knows and no restore is needed.
    if (shown.Same(stored)) {
        exchange();
        return;
    }
    shown.To(inst);
    inst.Invalidate();
    // Turns null if the instrument is destroyed during the exchange, so the restore does not touch
    // a dead object.
    const QPointer<TInstrument> kept = &inst;
    // Runs on leaving the function, also when exchange throws: with GPIB stored and LAN shown, a
    // failed exchange still ends on GPIB.
    const auto back = qScopeGuard([&] {
        if (!kept)
            return;
        stored.To(*kept);
        kept->Invalidate();
    });
    exchange();
}
