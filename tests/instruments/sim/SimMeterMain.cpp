// A simulated multimeter or power meter on loopback for trying the program
// by hand (`make run` builds it); Usage below says how, and --help prints
// it. Its reading drifts slowly and evenly about its value so that a timed
// measurement shows a curve.
#include "SimDmm.h"
#include "SimIdentity.h"
#include "SimOptions.h"
#include "SimPowerMeter.h"
#include "SimServer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {
const char *const Usage = "Usage: trellin_sim_meter [--dialect 34401|fluke|hp3478|hp437|ml24xx|nrp|epm|zvh|nrpz|nsg]\n"
                          "                         [--seconds s] [--port n]\n"
                          "A simulated multimeter (about 1.2 V) or power meter (about -10 dBm) on\n"
                          "127.0.0.1, its reading drifting slowly: prints the TCP port it listens on (the\n"
                          "system picks one unless --port names it) and serves for --seconds (600). In\n"
                          "Trellin3, the meter's \"Instrument Set-up\" dialog: the model of the dialect\n"
                          "(AGL3440x, FLK8845, HP3478, HP437B, ML24xx, RS-NRP, AGL-EPM, ZVH, RS-NRPZ,\n"
                          "NSG4070), Remote Control \"LAN\", Settings, host 127.0.0.1 and that port.\n";
} // namespace

// Sets up one meter behind the simulator, announces the port, then moves the reading until the
// time is up.
int main(int argc, char **argv)
{
    TSimOptions opt =
        ReadSimOptions(argc, argv, {{"--dialect", "34401"}, {"--seconds", "600"}, {"--port", "0"}}, Usage);
    const std::string d = opt["--dialect"];
    const std::map<std::string, TSimDmmDialect> multimeters = {
        {"34401", TSimDmmDialect::Scpi}, {"fluke", TSimDmmDialect::Fluke}, {"hp3478", TSimDmmDialect::Hp3478}};
    const std::map<std::string, TSimPmDialect> powerMeters = {
        {"hp437", TSimPmDialect::Hp437}, {"ml24xx", TSimPmDialect::Ml24xx}, {"nrp", TSimPmDialect::Nrp},
        {"epm", TSimPmDialect::Epm},     {"zvh", TSimPmDialect::Zvh},       {"nrpz", TSimPmDialect::Nrpz},
        {"nsg", TSimPmDialect::Nsg}};
    // Declared before the meters and the server so that it is destroyed after them; a power
    // meter's destructor still reaches into it to take its rules away.
    TSimInstrument sim;
    std::unique_ptr<TSimDmm> dmm;
    std::unique_ptr<TSimPowerMeter> meter;
    if (multimeters.count(d))
        dmm = std::make_unique<TSimDmm>(sim, multimeters.at(d));
    else if (powerMeters.count(d))
        meter = std::make_unique<TSimPowerMeter>(sim, powerMeters.at(d));
    else {
        // Leaves before a server exists, so nothing that looks like a port reaches standard
        // output.
        std::fprintf(stderr, "unknown dialect %s\n", d.c_str());
        return 2;
    }
    // This must follow the making of the meter. New rules go in front, and the power meter's own
    // catch-all for lines beginning with '*' would otherwise take "*IDN?" and leave it without an
    // answer.
    if (const std::string identity = SimIdentity(d); !identity.empty() && d != "hp3478")
        sim.AddRule({"*IDN?", SimText(identity)});
    const int seconds = std::atoi(opt["--seconds"].c_str());
    // The server's time is in milliseconds, so the default 600 s becomes 600000.
    TSimTcpServer server(sim, seconds * 1000, std::atoi(opt["--port"].c_str()));
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s meter on 127.0.0.1 port %d for %d s\n", d.c_str(), server.Port(), seconds);
    // Standard output is normally buffered when it is a pipe; without the flush a script waiting
    // for the port number could see nothing until the program ends.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // One slow cycle a minute.
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The swing runs between -1 and 1. At 15 s it is 1, which gives 1.3 for the multimeter, -8
        // for most power meters and 0.000125 for "nrpz". std::to_string writes six decimals, so
        // that last reading moves in steps of 0.000001.
        const double swing = std::sin(2 * M_PI * t / 60);
        if (dmm)
            dmm->SetReading(1, 1.2 + 0.1 * swing);
        else if (d == "nrpz")
            meter->SetReadings({std::to_string(1e-4 * (1 + 0.25 * swing))}); // watts
        else
            meter->SetReadings({std::to_string(-10 + 2 * swing)});
        // The reading is renewed about five times a second. A power meter gets a list of one
        // entry, which it repeats until the next renewal however often it is asked.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}
