/*
 * Gives the identification text with which a simulated instrument of a named dialect answers. One
 * table, built on the first call and kept for later ones, maps the dialect key to the text. The
 * lookup is by exact, case-sensitive key.
 */
#include "SimIdentity.h"

#include <map>

std::string SimIdentity(const std::string &dialect)
{
    // Most entries have the four comma-separated fields of a *IDN? answer: maker, model, serial
    // number and firmware. Four older instruments, such as "hp8566", give only a bare model name,
    // so code that splits the text must cope with a single field. The keys name a dialect rather
    // than a model: "ena" answers as an E5071C.
    static const std::map<std::string, std::string> identities = {
        // Network analysers.
        {"pna", "Agilent Technologies,E8362B,MY43021234,A.09.20.08"},
        {"hp8753", "HEWLETT PACKARD,8753E,0,7.74"},
        {"ena", "Agilent Technologies,E5071C,MY46101234,A.09.30"},
        {"zvb", "Rohde&Schwarz,ZVB8-4Port,1145101010100123,2.10"},
        {"n99xx", "Agilent Technologies,N9923A,MY52101234,A.08.35"},
        // Spectrum analysers.
        {"esa", "Agilent Technologies,E4402B,MY45101234,A.14.01"},
        {"psa", "Agilent Technologies,E4440A,MY44301234,A.11.21"},
        {"fsp", "Rohde&Schwarz,FSP-7,100001/007,4.40"},
        {"ffsa", "Keysight Technologies,N9938A,MY53101234,A.10.15"},
        {"hp8566", "HP8566B"},
        {"hp8560", "HP8563E"},
        // Oscilloscopes.
        {"tds220", "TEKTRONIX,TDS 220,0,CF:91.1CT FV:v1.00"},
        {"tds400", "TEKTRONIX,TDS 420A,0,CF:91.1CT FV:v1.0.2e"},
        {"hp546", "HEWLETT-PACKARD,54622D,US39001234,A.01.50"},
        {"hp545", "HEWLETT-PACKARD,54542A,US36001234,A.02.20"},
        {"lecroy", "LECROY,WAVERUNNER,LCRY0123,8.1.0"},
        // Noise-figure meters and scalar analysers.
        {"hp8970", "HP8970B"},
        {"hp8972", "Agilent Technologies,N8972A,MY43201234,A.02.03"},
        {"ifr6200", "IFR,6200A,620001234,1.10"},
        // Multimeters and power meters.
        {"34401", "HEWLETT-PACKARD,34401A,0,11-5-2"},
        {"fluke", "FLUKE,8845A,1234567,08/02/10-11:53"},
        {"hp3478", "HP3478A"},
        {"epm", "Agilent Technologies,E4418B,GB40511234,A1.06.04"},
        {"nrp", "ROHDE&SCHWARZ,NRP,101234,04.15"},
        {"hp437", "HEWLETT-PACKARD,437B,0,0"},
        {"ml24xx", "ANRITSU,ML2438A,6K00001234,2.03"},
    };
    const auto it = identities.find(dialect);
    // An unknown key gives an empty string, not an error, so a misspelt dialect shows up only as
    // an empty identity.
    return it == identities.end() ? std::string() : it->second;
}
