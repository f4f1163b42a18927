/*
 * Moves the bus settings between the settings file and the objects that use them. The controller's
 * own choices go to the TGPIB passed in, but library locations go to the single instance of each
 * binding, so both functions also touch state that the caller does not hand over. The two must
 * agree on every key, or a saved value is not found again.
 */
#include "instruments/bus/BusSettings.h"

#include "instruments/bus/Gpib.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/SiControl.h"
#include "instruments/bus/Sicl.h"
#include "instruments/bus/Visa.h"
#include "instruments/drivers/LbApi.h"
#include "instruments/drivers/RssiFs.h"
#include "platform/IniFile.h"

namespace {
const QString System = QStringLiteral("System");
}

void ReadSystemSettings(const TIniFile &ini, TGPIB &gpib)
{
    int type = ini.ReadInteger(System, "CardDriver", LtNi488);
    // The set-up dialog once wrote its "None" item as 4: it meant no card.
    if (type == LtAgt488)
        type = LtNone;
    // A number outside the range from LtSicl to LtNone falls back to LtNi488 before the cast. A
    // change of type also makes the controller unload the old library and forget its device
    // handles.
    gpib.SetLibType(TlibType(type >= LtSicl && type <= LtNone ? type : LtNi488));
    // The board number is written under "NIboardNo"; older files hold it as "BoardNo".
    gpib.SetNIBoardNo(ini.ReadInteger(System, "NIboardNo", ini.ReadInteger(System, "BoardNo", 0)));
    gpib.Libname = ini.ReadString(System, "BoardName", "hpib7");
    gpib.AssertIFC = ini.ReadBool(System, "AssertIFC", false);
    gpib.AssertREN = ini.ReadBool(System, "AssertREN", true);
    gpib.Use4882 = ini.ReadBool(System, "Use4882", false);
    gpib.LanIP = ini.ReadString(System, "LanIP", "192.168.1.128");
    TGpibLibrary &ni = TGpibLibrary::Instance();
    // The flag picks one of two locations in the same binding: false for the NI library, true for
    // the Agilent one.
    ni.SetLocation(false, ini.ReadString(System, "GpibLibrary", "libgpib.so.0"));
    ni.SetLocation(true, ini.ReadString(System, "Agilent488Library", "libgpib.so.0"));
    TSiclLibrary::Instance().SetLocation(ini.ReadString(System, "SiclLibrary", "libsicl.so"));
    TVisaLibrary::Instance().SetLocation(ini.ReadString(System, "VisaLibrary", "libvisa.so"));
    TSiControlLibrary::Instance().SetLocation(ini.ReadString(System, "SmartUsbLibrary", "libsicontrol.so"));
    TLbApiLibrary::Instance().SetLocation(ini.ReadString(System, "PowerSensorLibrary", "libLB_API2.so"));
    TRssiFsLibrary::Instance().SetLocation(ini.ReadString(System, "UsbAnalyserLibrary", "librssifs.so"));
}

void WriteSystemSettings(TIniFile &ini, const TGPIB &gpib)
{
    ini.WriteString(System, "BoardName", gpib.Libname);
    // Written under the newer key only; the reader prefers it, so a BoardNo still in the file no
    // longer counts.
    ini.WriteInteger(System, "NIboardNo", gpib.NIBoardNo());
    ini.WriteInteger(System, "CardDriver", gpib.LibType());
    ini.WriteBool(System, "AssertIFC", gpib.AssertIFC);
    ini.WriteBool(System, "AssertREN", gpib.AssertREN);
    ini.WriteBool(System, "Use4882", gpib.Use4882);
    ini.WriteString(System, "LanIP", gpib.LanIP);
    const TGpibLibrary &ni = TGpibLibrary::Instance();
    ini.WriteString(System, "GpibLibrary", ni.Location(false));
    ini.WriteString(System, "Agilent488Library", ni.Location(true));
    ini.WriteString(System, "SiclLibrary", TSiclLibrary::Instance().Location());
    ini.WriteString(System, "VisaLibrary", TVisaLibrary::Instance().Location());
    ini.WriteString(System, "SmartUsbLibrary", TSiControlLibrary::Instance().Location());
    ini.WriteString(System, "PowerSensorLibrary", TLbApiLibrary::Instance().Location());
    ini.WriteString(System, "UsbAnalyserLibrary", TRssiFsLibrary::Instance().Location());
}
