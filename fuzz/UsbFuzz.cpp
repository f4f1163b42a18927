// The USB vendor libraries' replies (FuzzVendorLibrary.cpp answers every
// call from the bytes): byte 0 picks what the program does with them, the
// rest are the replies. 0: the USB set-up dialog's Scan lists the power
// sensors and the smart instruments; 1: a power sensor read at a frequency;
// otherwise the USB spectrum analyser, byte 1 the operation as for the
// spectrum analyser's replies (a trace, the getters, the marker). Every
// answer ends in values, a list or a clear error, never in undefined
// behaviour or a hang.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/bus/SiControl.h"
#include "instruments/drivers/LbApi.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/RssiFs.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/setup/USBsetupForm.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QListWidget>

#include <dlfcn.h>

namespace {

using TSetReplies = void (*)(const std::uint8_t *, std::size_t);

// The bindings load the fuzz library in place of the vendors'; its reply
// setter is reached through a handle of its own.
TSetReplies Library()
{
    static const TSetReplies set = [] {
        const QString path = QStringLiteral(TRELLIN_FUZZ_VENDOR_LIBRARY);
        TRssiFsLibrary::Instance().SetLocation(path);
        TLbApiLibrary::Instance().SetLocation(path);
        TSiControlLibrary::Instance().SetLocation(path);
        void *handle = dlopen(TRELLIN_FUZZ_VENDOR_LIBRARY, RTLD_NOW);
        fuzz::Require(handle != nullptr, "the fuzz vendor library is built");
        return reinterpret_cast<TSetReplies>(dlsym(handle, "FuzzVendor_SetReplies"));
    }();
    return set;
}

void Analyser(std::uint8_t operation)
{
    TSpecAna sa;
    sa.Descriptor = "USB::0x0AAD::0x0001::100123";
    sa.SetModel(int(TSAtype::FS300));
    operation %= 12;
    if (operation < 8) {
        sa.Getscreen(operation % 8 + 1);
        fuzz::Require(sa.Screen->count() <= 2 * TSpecAna::MaxTracePoints, "a trace stays within its bound");
    } else if (operation == 8) {
        sa.GetStart();
        sa.GetStop();
        sa.GetSpan();
        sa.GetFrequency();
        sa.GetPoints();
    } else if (operation == 9) {
        sa.GetRbw();
        sa.GetVbw();
        sa.GetLevel();
        sa.GetAttenuator();
        sa.GetAverage();
    } else if (operation == 10) {
        sa.GetMrkFreq();
        sa.MrkLevel();
    } else {
        sa.Readval(1e9);
    }
}

} // namespace

int FuzzUsb(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const TSetReplies setReplies = Library();
    setReplies(data + 2, size - 2);
    TScriptedPrompt prompt;
    const TPromptScope prompting(&prompt);
    try {
        if (data[0] % 3 == 0) {
            TUSBsetupform form;
            form.ScanBtnClick();
        } else if (data[0] % 3 == 1) {
            TPowerMeter meter;
            meter.SetModel(PM_LBxxx);
            meter.SetFrequency(1e9);
            meter.ReadPower(1e9);
        } else {
            Analyser(data[1]);
        }
    } catch (const ETrellinError &) {
    }
    setReplies(nullptr, 0);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzUsb)
