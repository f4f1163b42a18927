// A simulated spectrum analyser on loopback for trying the program by hand:
//   trellin_sim_sa [--dialect esa|psa|fsp|ffsa|hp8566|hp8560] [--start Hz] [--stop Hz]
//                  [--points n] [--floor dBm] [--seconds s] [--port n]
// prints the TCP port it listens on (the system picks one unless --port
// names it), then serves until the time is up. Its signal is three tones
// (1.2 GHz at -20 dBm, 1.5 GHz at -35 dBm, 1.8 GHz at -50 dBm) over the
// noise floor. In the program, a spectrum analyser's "Instrument Set-up"
// dialog points at it: the model of the dialect (AGL-ESA, AGL-PSA, RS-FSP,
// AGL-FFSA, HP8566/7/8B, HP8560/1/2/3/4), Remote Control "LAN", Settings,
// host 127.0.0.1 and that port.
#include "SimIdentity.h"
#include "SimServer.h"
#include "SimSpecAna.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    std::map<std::string, std::string> opt = {{"--dialect", "esa"}, {"--start", "1e9"},   {"--stop", "2e9"},
                                              {"--points", "0"},     {"--floor", "-90"},  {"--seconds", "600"},
                                              {"--port", "0"}};
    for (int k = 1; k + 1 < argc; k += 2) {
        if (!opt.count(argv[k])) {
            std::fprintf(stderr, "unknown option %s\n", argv[k]);
            return 2;
        }
        opt[argv[k]] = argv[k + 1];
    }
    const std::map<std::string, TSimSaDialect> dialects = {
        {"esa", TSimSaDialect::Esa},       {"psa", TSimSaDialect::Psa},       {"fsp", TSimSaDialect::Fsp},
        {"ffsa", TSimSaDialect::Ffsa},     {"hp8566", TSimSaDialect::Hp8566}, {"hp8560", TSimSaDialect::Hp8560}};
    if (!dialects.count(opt["--dialect"])) {
        std::fprintf(stderr, "unknown dialect %s\n", opt["--dialect"].c_str());
        return 2;
    }
    TSimInstrument sim;
    TSimSpecAna analyser(sim, dialects.at(opt["--dialect"]));
    // A model's identity the instrument scan knows.
    if (const std::string identity = SimIdentity(opt["--dialect"]); !identity.empty())
        sim.AddRule({"*IDN?", SimText(identity)});
    // The family's own point count unless one is asked for.
    const int points = std::atoi(opt["--points"].c_str());
    analyser.SetSweep(std::atof(opt["--start"].c_str()), std::atof(opt["--stop"].c_str()),
                      points > 0 ? points : analyser.Points());
    analyser.SetSignal({{1.2e9, -20}, {1.5e9, -35}, {1.8e9, -50}}, std::atof(opt["--floor"].c_str()));
    const int seconds = std::atoi(opt["--seconds"].c_str());
    TSimTcpServer server(sim, seconds * 1000, std::atoi(opt["--port"].c_str()));
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s spectrum analyser on 127.0.0.1 port %d for %d s\n", opt["--dialect"].c_str(),
                 server.Port(), seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (const std::string &line : sim.Lines())
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}
