/*
 * Loads the power-sensor library on demand, ties its functions to the object's pointers, and turns
 * model codes and serial numbers into text. Load looks up the whole list of required names before
 * it assigns a pointer, so a library lacking one leaves them null. The sensor queries call Require
 * first, because the pointers are null until a load succeeds and again after Unload.
 */
#include "instruments/drivers/LbApi.h"

#include "instruments/RemoteLog.h"
#include "instruments/drivers/LbApiNames.h"
#include "numeric/Errors.h"

#include <cfenv>
#include <cstdint>

TLbApiLibrary &TLbApiLibrary::Instance()
{
    static TLbApiLibrary lib;
    return lib;
}

void TLbApiLibrary::ClearEntries()
{
    LB_SensorCnt = nullptr;
    LB_GetAddress_Idx = nullptr;
    LB_GetModelNumber_Addr = nullptr;
    LB_GetSerNo_Addr = nullptr;
    LB_SetFrequency = nullptr;
    LB_MeasureCW = nullptr;
}

bool TLbApiLibrary::Load()
{
    if (FLib.Loaded())
        return true;
    // The environment is put back before the result is tested, so a failed load restores it too.
    std::fenv_t saved;
    std::fegetenv(&saved);
    const bool loaded = FLib.Load(FLocation);
    std::fesetenv(&saved);
    if (!loaded)
        return false;
    // Holds the first name not found; once it is set, the macro's test skips the remaining
    // lookups.
    const char *missing = nullptr;
#define LB_RESOLVE(name)                                                                                          \
    if (!missing && !FLib.Symbol(#name))                                                                           \
        missing = #name;
    LB_API_ENTRY_POINTS(LB_RESOLVE)
#undef LB_RESOLVE
    if (missing) {
        // Read before Unload, so the message does not depend on what FLib reports afterwards.
        const QString file = FLib.FilePath();
        FLib.Unload();
        ClearEntries();
        throw ETrellinError(("Error loading " + (file.isEmpty() ? FLocation : file) + ". Function \"" +
                             QString::fromLatin1(missing) + "\" not found in library.")
                                .toStdString());
    }
    auto take = [&](auto &fn, const char *name) {
        // The cast takes its type from the pointer's declaration in the header. Nothing checks
        // that against the library, so a wrong signature there would still compile.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(FLib.Symbol(name));
    };
    take(LB_SensorCnt, "LB_SensorCnt");
    take(LB_GetAddress_Idx, "LB_GetAddress_Idx");
    take(LB_GetModelNumber_Addr, "LB_GetModelNumber_Addr");
    take(LB_GetSerNo_Addr, "LB_GetSerNo_Addr");
    take(LB_SetFrequency, "LB_SetFrequency");
    take(LB_MeasureCW, "LB_MeasureCW");
    RemoteLog().AddNotice("Power-sensor library loaded from " + FLib.FilePath());
    return true;
}

void TLbApiLibrary::Unload()
{
    FLib.Unload();
    // The old addresses lie in a library that may no longer be mapped.
    ClearEntries();
}

void TLbApiLibrary::Require()
{
    if (!Load())
        throw ETrellinError(("Power-sensor library not available: " + LoadError()).toStdString());
}

QString LBModelName(int code)
{
    struct TRow {
        int code;
        const char *name;
    };
    static const TRow rows[] = {
        {0, "LB4xxA"},    {1, "LB478A"},    {2, "LB479A"},    {3, "LB480A"},    {4, "LB559A"},    {5, "LB579A"},
        {6, "LB589A"},    {7, "LB679A"},    {8, "LB680A"},    {64, "GOEMOEM"},  {65, "GUnSet"},   {66, "GT8888A"},
        {67, "GT8551A"},  {68, "GT8552A"},  {69, "GT8553A"},  {70, "GT8554A"},  {71, "GT8555A"},  {76, "GT8888B"},
        {77, "GT8551B"},  {78, "GT8552B"},  {79, "GT8553B"},  {80, "GT8554B"},  {81, "GT8555B"},  {95, "SPS8"},
        {101, "PSM4110"}, {102, "PSM4120"}, {103, "PSM5110"}, {104, "PSM5120"}, {105, "PSM3110"}, {106, "PSM3120"},
        {107, "PSM3310"}, {108, "PSM3320"}, {109, "PSM3510"}, {110, "PSM4410"}, {111, "PSM4320"}, {112, "PSM5410"},
        {113, "PSM5320"}};
    // Only the low byte counts: 0x141 becomes 65, "GUnSet". A byte from 128 up turns negative, as
    // 200 becomes -56, and matches no row.
    const int signedCode = std::int8_t(std::uint8_t(code & 0xFF));
    for (const TRow &r : rows)
        if (r.code == signedCode)
            return QString::fromLatin1(r.name);
    return QStringLiteral("MNUknwn");
}

QString TLbApiLibrary::SensorModelName(int address)
{
    Require();
    int code = 0;
    LB_GetModelNumber_Addr(address, &code);
    return LBModelName(code);
}

QString TLbApiLibrary::SensorSerial(int address)
{
    Require();
    // Room beyond the 12 bytes the library fills, so that the text always ends.
    char buffer[16] = {};
    LB_GetSerNo_Addr(address, buffer);
    buffer[12] = 0;
    // Stops at six characters or at the first zero byte, so a three-character serial gives three.
    return QString::fromLatin1(buffer, qsizetype(qstrnlen(buffer, 6)));
}
