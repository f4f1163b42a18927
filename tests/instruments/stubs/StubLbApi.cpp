// A USB power-sensor library for the tests: every entry point the binding
// resolves, the ones it calls with a behaviour the test sets (sensor count,
// addresses, model code, serial number, the result and value of a reading)
// and the frequency last set. Its start-up changes the floating-point
// rounding, as some vendor libraries' start-ups change the FPU state, so that
// a test sees the binding restore it.
// Compiled once more without LB_MeasureBurst_DBM, to test a library that
// lacks an entry point.

#include "instruments/drivers/LbApiNames.h"

#include <cfenv>
#include <cstring>
#include <string>

namespace {

int ModelCode = 1;
std::string Serial = "123456789";
int MeasureResult = 1;
double Reading = -10.0;
double LastFrequency = 0;
int LastAddress = 0;
int SensorCount = 2;

__attribute__((constructor)) void ChangeTheFpuAtLoad() { std::fesetround(FE_UPWARD); }

} // namespace

// The entry points the program calls are defined below; every other one
// just exists.
#define LB_SensorCnt LB_SensorCnt_unused
#define LB_GetAddress_Idx LB_GetAddress_Idx_unused
#define LB_GetModelNumber_Addr LB_GetModelNumber_Addr_unused
#define LB_GetSerNo_Addr LB_GetSerNo_Addr_unused
#define LB_SetFrequency LB_SetFrequency_unused
#define LB_MeasureCW LB_MeasureCW_unused
#ifdef STUB_LB_NO_ENTRY
#define LB_MeasureBurst_DBM LB_MeasureBurst_DBM_absent
#endif
#define STUB_EXPORT(name) extern "C" int name() { return 0; }
#define STUB_ENTRY(name) STUB_EXPORT(name)
LB_API_ENTRY_POINTS(STUB_ENTRY)
#undef LB_SensorCnt
#undef LB_GetAddress_Idx
#undef LB_GetModelNumber_Addr
#undef LB_GetSerNo_Addr
#undef LB_SetFrequency
#undef LB_MeasureCW

extern "C" {

int LB_SensorCnt() { return SensorCount; }
int LB_GetAddress_Idx(int index) { return 10 + index; }
int LB_GetModelNumber_Addr(int, int *model)
{
    *model = ModelCode;
    return 1;
}
int LB_GetSerNo_Addr(int, char *buffer)
{
    std::memset(buffer, 0, 12);
    std::strncpy(buffer, Serial.c_str(), 12);
    return 1;
}
int LB_SetFrequency(int address, double hertz)
{
    LastAddress = address;
    LastFrequency = hertz;
    return 1;
}
int LB_MeasureCW(int address, double *reading)
{
    LastAddress = address;
    *reading = Reading;
    return MeasureResult;
}

// Test controls.
void StubLb_SetModelCode(int code) { ModelCode = code; }
void StubLb_SetSensorCount(int count) { SensorCount = count; }
void StubLb_SetSerial(const char *serial) { Serial = serial; }
void StubLb_SetMeasure(int result, double value)
{
    MeasureResult = result;
    Reading = value;
}
double StubLb_LastFrequency() { return LastFrequency; }
int StubLb_LastAddress() { return LastAddress; }
}
