/*
 * Loads the USB smart-instrument library on demand and lists the devices it sees. DeviceCount and
 * DeviceInfo load it themselves, so a scan needs no separate step: DeviceCount refreshes the
 * device list, then DeviceInfo is asked for each index. ModelOfProduct works from a fixed table
 * without the library.
 */
#include "instruments/bus/SiControl.h"

#include "instruments/RemoteLog.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <utility>

namespace {

// In the order they are resolved.
const char *const EntryPoints[] = {
    "SiLibInit",          "SiLibExit",        "SiGetDeviceCaps", "SiGetStatus",      "SiSetRegister",
    "SiGetRegister",      "SiSendCommand",    "SiWriteData",     "SiReadData",       "SiUpdateDeviceList",
    "SiGetDeviceCount",   "SiGetDeviceInfo",  "SiFindRsrc",      "SiFindNext",       "SiOpenDevice",
    "SiCloseDevice",      "SiSetAttribute",   "SiGetAttribute",  "SiHandleEvent",    "SiFlushEventQueue",
    "SiGetErrorString",
};

} // namespace

TSiControlLibrary &TSiControlLibrary::Instance()
{
    static TSiControlLibrary lib;
    return lib;
}

bool TSiControlLibrary::Load()
{
    if (FLib.Loaded())
        return true;
    if (!FLib.Load(FLocation))
        return false;
    // Every name is checked before any pointer is set, so a library lacking one, even one not
    // called here, leaves all three pointers null.
    for (const char *name : EntryPoints)
        if (!FLib.Symbol(name)) {
            Unload();
            throw ETrellinError("Failed to load function \"" + std::string(name) + "\" from rssism library");
        }
    SiUpdateDeviceList = reinterpret_cast<decltype(SiUpdateDeviceList)>(FLib.Symbol("SiUpdateDeviceList"));
    SiGetDeviceCount = reinterpret_cast<decltype(SiGetDeviceCount)>(FLib.Symbol("SiGetDeviceCount"));
    SiGetDeviceInfo = reinterpret_cast<decltype(SiGetDeviceInfo)>(FLib.Symbol("SiGetDeviceInfo"));
    RemoteLog().AddNotice("USB smart-instrument library loaded from " + FLib.FilePath());
    return true;
}

void TSiControlLibrary::Unload()
{
    FLib.Unload();
    SiUpdateDeviceList = nullptr;
    SiGetDeviceCount = nullptr;
    SiGetDeviceInfo = nullptr;
}

int TSiControlLibrary::DeviceCount()
{
    if (!Load())
        return 0;
    SiUpdateDeviceList();
    // A negative count, like a library that cannot be loaded, comes out as no devices; a missing
    // entry point still raises from Load.
    return std::max(0, SiGetDeviceCount());
}

bool TSiControlLibrary::DeviceInfo(int index, TSiDeviceInfo &info)
{
    if (!Load())
        return false;
    // The list is not refreshed here, so an index belongs to the last DeviceCount.
    return SiGetDeviceInfo(index, &info.VendorId, &info.ProductId, &info.SerialNo, &info.ModelSerialNo) == 0;
}

QString TSiControlLibrary::ModelOfProduct(unsigned productId)
{
    static const std::pair<unsigned, const char *> models[] = {
        {5, "AM300"}, {6, "FS300"}, {7, "SM300"}, {8, "UP300"}, {28, "FS315"}};
    for (const auto &[id, model] : models)
        if (id == productId)
            return QString::fromLatin1(model);
    return QStringLiteral("???");
}
