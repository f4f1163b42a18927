// A simulated network analyser on loopback for trying the program by hand
// (`make run` builds it); Usage below says how, and --help prints it.
#include "SimFault.h"
#include "SimIdentity.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "SimVna.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {
const char *const Usage =
    "Usage: trellin_sim_vna [--dialect pna|hp8753|zvb|ena|n99xx] [--dut-ports n]\n"
    "                       [--start Hz] [--stop Hz] [--points n] [--seconds s] [--port n]\n"
    "                       [--fault silence|short|garbage|garbageline|hugeheader|disconnect --trigger text]\n"
    "A simulated network analyser on 127.0.0.1: prints the TCP port it listens on\n"
    "(the system picks one unless --port names it) and serves for --seconds (600).\n"
    "In Trellin3, the analyser's \"VNA properties\" dialog: Remote Control \"LAN\",\n"
    "Settings, host 127.0.0.1 and that port. A fault breaks the reply to the first\n"
    "command containing the trigger, once.\n";
} // namespace

// Unknown words end the program with status 2 before a port is opened. The objects are built from
// the instrument outwards and destroyed in reverse, so the server goes before the fault, analyser
// and instrument behind it.
int main(int argc, char **argv)
{
    TSimOptions opt = ReadSimOptions(argc, argv,
                                     {{"--dialect", "pna"},
                                      {"--dut-ports", "2"},
                                      {"--start", "1e8"},
                                      {"--stop", "6e9"},
                                      {"--points", "201"},
                                      {"--seconds", "600"},
                                      {"--port", "0"},
                                      {"--fault", "pass"},
                                      {"--trigger", ""}},
                                     Usage);
    // Only these five of the analyser's dialects can be chosen from the command line.
    const std::map<std::string, TSimVnaDialect> dialects = {{"pna", TSimVnaDialect::Pna},
                                                            {"hp8753", TSimVnaDialect::Hp8753},
                                                            {"zvb", TSimVnaDialect::Zvb},
                                                            {"ena", TSimVnaDialect::Ena},
                                                            {"n99xx", TSimVnaDialect::N99xx}};
    // Checking first keeps the later at() calls from throwing.
    if (!dialects.count(opt["--dialect"])) {
        std::fprintf(stderr, "unknown dialect %s\n", opt["--dialect"].c_str());
        return 2;
    }
    // "pass" is the default and means that no fault is armed.
    const std::map<std::string, TSimFaultMode> faults = {
        {"pass", TSimFaultMode::Pass},           {"silence", TSimFaultMode::Silence},
        {"short", TSimFaultMode::Short},         {"garbage", TSimFaultMode::Garbage},
        {"garbageline", TSimFaultMode::GarbageLine}, {"hugeheader", TSimFaultMode::HugeHeader},
        {"disconnect", TSimFaultMode::Disconnect}};
    if (!faults.count(opt["--fault"])) {
        std::fprintf(stderr, "unknown fault %s\n", opt["--fault"].c_str());
        return 2;
    }
    TSimInstrument sim;
    // Text that is not a number reads as 0, and anything up to 2 keeps the instrument's own device
    // model.
    const int dutPorts = std::atoi(opt["--dut-ports"].c_str());
    if (dutPorts > 2)
        sim.Dut.SetModel(dutPorts, TSimDut::Multiport(dutPorts));
    // The port count is left at its default of 2, so with a larger device the analyser sees DUT
    // ports 1 and 2.
    TSimVna analyser(sim, dialects.at(opt["--dialect"]));
    // A model's identity the instrument scan knows.
    if (const std::string identity = SimIdentity(opt["--dialect"]); !identity.empty())
        sim.AddRule({"*IDN?", SimText(identity)});
    analyser.SetSweep(std::atof(opt["--start"].c_str()), std::atof(opt["--stop"].c_str()),
                      std::atoi(opt["--points"].c_str()));
    const int seconds = std::atoi(opt["--seconds"].c_str());
    // The fault stands between server and instrument: the server is given the fault, not sim, as
    // its line handler.
    TSimFault fault(sim);
    if (faults.at(opt["--fault"]) != TSimFaultMode::Pass)
        fault.Arm(faults.at(opt["--fault"]), opt["--trigger"]);
    // Started last, once rules, sweep and fault are in place, so the first client meets a finished
    // analyser. The time is in milliseconds in an int, which limits --seconds to 2147483.
    TSimTcpServer server(fault, seconds * 1000, std::atoi(opt["--port"].c_str()));
    // Only the port number goes to stdout, so a script can read it; messages for people go to
    // stderr.
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s analyser on 127.0.0.1 port %d for %d s\n", opt["--dialect"].c_str(),
                 server.Port(), seconds);
    // Stdout into a pipe is normally buffered, and without the flush a waiting script would not
    // see the port until the program ends.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // The log comes out only after the full serving time; stopping the program early loses it.
    for (const std::string &line : sim.Lines())
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}
