#pragma once
// A spectrum analyser driver on loopback in front of the recording simulator
// (through a fault that strikes only when a test arms it): the lines the
// analyser received, read only once every earlier line has arrived.

#include "SimFault.h"
#include "SimInstrument.h"
#include "SimServer.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/drivers/SpecAna.h"

#include <string>
#include <vector>

struct TSaBench {
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimTcpServer server{fault};
    TSpecAna sa;

    explicit TSaBench(TSAtype model, int timeoutMs = 2000)
    {
        sa.SetRCtype(rc_lan);
        sa.Socket().SetAddress("127.0.0.1");
        sa.Socket().SetPort(server.Port());
        sa.Socket().SetTimeOut(timeoutMs);
        sa.SetModel(int(model));
    }

    // Answers to queries: command (a trailing '*' matches any rest) and reply.
    void Answer(const std::string &command, const std::string &reply) { sim.AddRule({command, SimText(reply)}); }

    // What the analyser received so far; a "*OPC?" of the bench's own marks the end.
    std::vector<std::string> Lines()
    {
        sa.Query(QStringLiteral("*OPC?"));
        std::vector<std::string> lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};
