// A stand-in for the USB smart-instrument library: the 21 entry points, two
// devices (an FS300 and one of a product the program does not know) and a
// third whose information fails. Built once more without SiFindNext, to show
// a library that lacks an entry.
#include <cstdint>

extern "C" {

int SiLibInit() { return 0; }
int SiLibExit() { return 0; }
int SiGetDeviceCaps() { return 0; }
int SiGetStatus() { return 0; }
int SiSetRegister() { return 0; }
int SiGetRegister() { return 0; }
int SiSendCommand() { return 0; }
int SiWriteData() { return 0; }
int SiReadData() { return 0; }
int SiUpdateDeviceList() { return 0; }
int DeviceCount = 3;
int SiGetDeviceCount() { return DeviceCount; }
void StubSi_SetDeviceCount(int count) { DeviceCount = count; }
int SiGetDeviceInfo(int index, unsigned *vid, unsigned *pid, unsigned *sn, unsigned *modelSn)
{
    if (index == 2)
        return -1;
    *vid = 0x0AAD;
    *pid = index == 0 ? 6 : 99;
    *sn = 1000 + unsigned(index);
    *modelSn = 100500 + unsigned(index);
    return 0;
}
int SiFindRsrc() { return 0; }
#ifndef STUB_NO_FINDNEXT
int SiFindNext() { return 0; }
#endif
int SiOpenDevice() { return 0; }
int SiCloseDevice() { return 0; }
int SiSetAttribute() { return 0; }
int SiGetAttribute() { return 0; }
int SiHandleEvent() { return 0; }
int SiFlushEventQueue() { return 0; }
int SiGetErrorString() { return 0; }
}
