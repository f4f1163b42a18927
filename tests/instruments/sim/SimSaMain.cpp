// A simulated spectrum analyser on loopback for trying the program by hand
// (`make run` builds it); Usage below says how, and --help prints it.
#include "SimIdentity.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "SimSpecAna.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {
const char *const Usage = "Usage: trellin_sim_sa [--dialect esa|psa|fsp|ffsa|hp8566|hp8560] [--start Hz] [--stop Hz]\n"
                          "                      [--points n] [--floor dBm] [--seconds s] [--port n]\n"
                          "A simulated spectrum analyser on 127.0.0.1 showing three tones (1.2, 1.5 and\n"
                          "1.8 GHz) over the noise floor: prints the TCP port it listens on (the system\n"
                          "picks one unless --port names it) and serves for --seconds (600). In\n"
                          "Trellin3, the analyser's \"Instrument Set-up\" dialog: the model of the dialect\n"
                          "(AGL-ESA, AGL-PSA, RS-FSP, AGL-FFSA, HP8566/7/8B, HP8560/1/2/3/4), Remote\n"
                          "Control \"LAN\", Settings, host 127.0.0.1 and that port.\n";
} // namespace

// Sets up the analyser completely before the server is made, then sleeps while clients are served
// and finally lists what they sent.
int main(int argc, char **argv)
{
    TSimOptions opt = ReadSimOptions(argc, argv,
                                     {{"--dialect", "esa"},
                                      {"--start", "1e9"},
                                      {"--stop", "2e9"},
                                      {"--points", "0"},
                                      {"--floor", "-90"},
                                      {"--seconds", "600"},
                                      {"--port", "0"}},
                                     Usage);
    const std::map<std::string, TSimSaDialect> dialects = {
        {"esa", TSimSaDialect::Esa},       {"psa", TSimSaDialect::Psa},       {"fsp", TSimSaDialect::Fsp},
        {"ffsa", TSimSaDialect::Ffsa},     {"hp8566", TSimSaDialect::Hp8566}, {"hp8560", TSimSaDialect::Hp8560}};
    // Checked before at() below, which would throw on a dialect the table does not hold.
    if (!dialects.count(opt["--dialect"])) {
        std::fprintf(stderr, "unknown dialect %s\n", opt["--dialect"].c_str());
        return 2;
    }
    TSimInstrument sim;
    // The simulator is declared first and so outlives the analyser. The identity rule below is
    // added after the analyser is made, since the rule added last is the first one tried.
    TSimSpecAna analyser(sim, dialects.at(opt["--dialect"]));
    // A model's identity the instrument scan knows.
    if (const std::string identity = SimIdentity(opt["--dialect"]); !identity.empty())
        sim.AddRule({"*IDN?", SimText(identity)});
    // The family's own point count unless one is asked for.
    const int points = std::atoi(opt["--points"].c_str());
    // atof accepts forms such as "1e9". A point count that is zero, negative or not a number
    // leaves the analyser's own count, read here before the sweep is set.
    analyser.SetSweep(std::atof(opt["--start"].c_str()), std::atof(opt["--stop"].c_str()),
                      points > 0 ? points : analyser.Points());
    // The tones stay put whatever sweep is asked for: one from 1.3 to 1.6 GHz covers only the tone
    // at 1.5 GHz. Over the default floor of -90 they stand 70, 55 and 40 dB high.
    analyser.SetSignal({{1.2e9, -20}, {1.5e9, -35}, {1.8e9, -50}}, std::atof(opt["--floor"].c_str()));
    const int seconds = std::atoi(opt["--seconds"].c_str());
    TSimTcpServer server(sim, seconds * 1000, std::atoi(opt["--port"].c_str()));
    // The port stands alone on standard output so that a script can read it; the readable message
    // goes to standard error.
    std::printf("%d\n", server.Port());
    std::fprintf(stderr, "Simulated %s spectrum analyser on 127.0.0.1 port %d for %d s\n", opt["--dialect"].c_str(),
                 server.Port(), seconds);
    // Needed before the long sleep: a port number left in the buffer of a pipe would come out only
    // at the end.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Lists every command line received, in order, which shows what the program under trial sent.
    // Lines returns a copy, so the loop does not hold the simulator's lock. Stopping the program
    // early skips this list.
    for (const std::string &line : sim.Lines())
        std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}
