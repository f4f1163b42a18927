// A simulated multimeter or power meter on loopback for trying the program by hand:
//   trellin_sim_meter [--dialect 34401|fluke|hp3478|hp437|ml24xx|nrp|epm|zvh|nrpz|nsg]
//                     [--seconds s] [--port n]
// prints the TCP port it listens on (the system picks one unless --port
// names it), then serves until the time is up. Its reading drifts slowly
// and evenly about a value (a multimeter about 1.2 V, a power meter about
// -10 dBm) so that a timed measurement shows a curve. In the program the
// meter's "Instrument Set-up" dialog points at it: the model of the dialect
// (AGL3440x, FLK8845, HP3478, HP437B, ML24xx, RS-NRP, AGL-EPM, ZVH, RS-NRPZ,
// NSG4070), Remote Control "LAN", Settings, host 127.0.0.1 and that port.
#include "SimDmm.h"
#include "SimIdentity.h"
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

int main(int argc, char **argv)
{
    std::map<std::string, std::string> opt = {{"--dialect", "34401"}, {"--seconds", "600"}, {"--port", "0"}};
    for (int k = 1; k + 1 < argc; k += 2) {
        if (!opt.count(argv[k])) {
            std::fprintf(stderr, "unknown option %s\n", argv[k]);
            return 2;
        }
        opt[argv[k]] = argv[k + 1];
    }
    const std::string d = opt["--dialect"];
    const std::map<std::string, TSimDmmDialect> multimeters = {
        {"34401", TSimDmmDialect::Scpi}, {"fluke", TSimDmmDialect::Fluke}, {"hp3478", TSimDmmDialect::Hp3478}};
    const std::map<std::string, TSimPmDialect> powerMeters = {
        {"hp437", TSimPmDialect::Hp437}, {"ml24xx", TSimPmDialect::Ml24xx}, {"nrp", TSimPmDialect::Nrp},
        {"epm", TSimPmDialect::Epm},     {"zvh", TSimPmDialect::Zvh},       {"nrpz", TSimPmDialect::Nrpz},
        {"nsg", TSimPmDialect::Nsg}};
    TSimInstrument sim;
    std::unique_ptr<TSimDmm> dmm;
    std::unique_ptr<TSimPowerMeter> meter;
    if (multimeters.count(d))
        dmm = std::make_unique<TSimDmm>(sim, multimeters.at(d));
    else if (powerMeters.count(d))
        meter = std::make_unique<TSimPowerMeter>(sim, powerMeters.at(d));
    else {
        std::fprintf(stderr, "unknown dialect %s\n", d.c_str());
        return 2;
    }
    if (const std::string identity = SimIdentity(d); !identity.empty() && d != "hp3478")
        sim.AddRule({"*IDN?", SimText(identity)});
    const int seconds = std::atoi(opt["--seconds"].c_str());
    TSimTcpServer server(sim, seconds * 1000, std::atoi(opt["--port"].c_str()));
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s meter on 127.0.0.1 port %d for %d s\n", d.c_str(), server.Port(), seconds);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // One slow cycle a minute.
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double swing = std::sin(2 * M_PI * t / 60);
        if (dmm)
            dmm->SetReading(1, 1.2 + 0.1 * swing);
        else if (d == "nrpz")
            meter->SetReadings({std::to_string(1e-4 * (1 + 0.25 * swing))}); // watts
        else
            meter->SetReadings({std::to_string(-10 + 2 * swing)});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}
