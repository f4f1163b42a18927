// A simulated oscilloscope, noise-figure meter or scalar analyser on
// loopback for trying the program by hand (`make run` builds it); Usage
// below says how, and --help prints it. The scope's waveform is a sine of
// one cycle per 250 samples, the meter's an amplifier's gain and noise
// figure, the scalar analyser's a band-pass.
#include "SimNfMeter.h"
#include "SimScalar.h"
#include "SimScope.h"
#include "SimIdentity.h"
#include "SimOptions.h"
#include "SimServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {
const char *const Usage =
    "Usage: trellin_sim_trace [--dialect tds220|tds400|hp546|hp545|lecroy|hp8970|hp8972|ifr6200|ifr6800]\n"
    "                         [--seconds s] [--port n]\n"
    "A simulated oscilloscope, noise-figure meter or scalar analyser on 127.0.0.1:\n"
    "prints the TCP port it listens on (the system picks one unless --port names\n"
    "it) and serves for --seconds (600). In Trellin3, the instrument's set-up\n"
    "dialog: the model of the dialect, Remote Control \"LAN\", Settings, host\n"
    "127.0.0.1 and that port.\n";
} // namespace

int main(int argc, char **argv)
{
    TSimOptions opt =
        ReadSimOptions(argc, argv, {{"--dialect", "tds400"}, {"--seconds", "600"}, {"--port", "0"}}, Usage);
    const std::string d = opt["--dialect"];
    const std::map<std::string, TSimOsDialect> scopes = {{"tds220", TSimOsDialect::Tds220},
                                                         {"tds400", TSimOsDialect::Tds400},
                                                         {"hp546", TSimOsDialect::Hp546},
                                                         {"hp545", TSimOsDialect::Hp545},
                                                         {"lecroy", TSimOsDialect::Lecroy}};
    TSimInstrument sim;
    TSimVicp vicp(sim);
    std::unique_ptr<TSimScope> scope;
    std::unique_ptr<TSimNfMeter> meter;
    std::unique_ptr<TSimScalar> scalar;
    if (scopes.count(d))
        scope = std::make_unique<TSimScope>(sim, scopes.at(d));
    else if (d == "hp8970" || d == "hp8972")
        meter = std::make_unique<TSimNfMeter>(sim, d == "hp8970" ? TSimNfDialect::Hp8970 : TSimNfDialect::Hp8972);
    else if (d == "ifr6200" || d == "ifr6800")
        scalar = std::make_unique<TSimScalar>(sim, d == "ifr6200" ? TSimScDialect::Ifr6200 : TSimScDialect::Ifr6800);
    else {
        std::fprintf(stderr, "unknown dialect %s\n", d.c_str());
        return 2;
    }
    // A model's identity the instrument scan knows (the HP 8970B answers none).
    if (const std::string identity = SimIdentity(d); !identity.empty() && d != "hp8970")
        sim.AddRule({"*IDN?", SimText(identity)});
    const int seconds = std::atoi(opt["--seconds"].c_str());
    // LeCroy on LAN frames every transfer.
    ISimLineHandler &handler = d == "lecroy" ? static_cast<ISimLineHandler &>(vicp) : sim;
    TSimTcpServer server(handler, seconds * 1000, std::atoi(opt["--port"].c_str()));
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s on 127.0.0.1 port %d for %d s\n", d.c_str(), server.Port(), seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (const std::string &line : sim.Lines())
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}
