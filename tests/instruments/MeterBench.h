#pragma once
// A meter driver on loopback in front of the recording simulator: the lines
// the meter received, read only once every earlier line has arrived.

#include "SimInstrument.h"
#include "SimServer.h"
#include "instruments/Instrument.h"
#include "instruments/bus/LANSocket.h"

#include <string>
#include <vector>

template <class TMeter> struct TMeterBench {
    TSimInstrument sim;
    TSimTcpServer server{sim};
    TMeter meter;

    explicit TMeterBench(int timeoutMs = 2000)
    {
        meter.SetRCtype(rc_lan);
        meter.Socket().SetAddress("127.0.0.1");
        meter.Socket().SetPort(server.Port());
        meter.Socket().SetTimeOut(timeoutMs);
    }

    // What the meter received so far; a "*OPC?" of the bench's own marks the end.
    std::vector<std::string> Lines()
    {
        meter.Query(QStringLiteral("*OPC?"));
        std::vector<std::string> lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};
