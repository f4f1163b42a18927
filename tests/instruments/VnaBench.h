#pragma once
// A network analyser driver on loopback in front of the recording simulator
// (through a fault that strikes only when a test arms it): the lines the
// analyser received, read only once every earlier line has arrived.

#include "SimFault.h"
#include "SimInstrument.h"
#include "SimServer.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/drivers/VNA.h"

#include <string>
#include <vector>

struct TVnaBench {
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimTcpServer server{fault};
    TVNA vna;

    explicit TVnaBench(TVNAtype model, Trcmode rc = rc_lan)
    {
        vna.SetRCtype(rc);
        vna.Socket().SetAddress("127.0.0.1");
        vna.Socket().SetPort(server.Port());
        vna.Socket().SetTimeOut(2000);
        vna.SetModel(int(model));
    }

    // Answers to queries: command (a trailing '*' matches any rest) and reply.
    void Answer(const std::string &command, const std::string &reply) { sim.AddRule({command, SimText(reply)}); }

    // What the analyser received so far; a "*OPC?" of the bench's own marks the end.
    std::vector<std::string> Lines()
    {
        vna.Query(QStringLiteral("*OPC?"));
        std::vector<std::string> lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};
