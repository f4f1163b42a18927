#pragma once
// The time-domain transform of one S-parameter: its samples over frequency
// are laid on the FFT grid that a time step implies, transformed back, and
// read as the impulse response, the step response or the impedance seen by
// a 50-ohm step reflectometer.

#include "data/XYdata.h"
#include "numeric/Fft.h"
#include "numeric/VectData.h"

#include <string>

enum TTDtype { TDimpulse, TDstep, TDreflect };

// The time-domain settings of the options dialog, with its defaults.
struct TTimeDomainOptions {
    bool UseFilter = true;
    int FilterBandwidth = 90; // percent of the band at which the filter is 3 dB down
    int FFTpointIndex = 2;    // 0 .. 4: 128, 256, 512, 1024, 2048 points
    int DFTresFactor = 1;     // the frequency-domain DFT's lengthening factor
};

class TTdomain
{
public:
    TTdomain() = default;
    virtual ~TTdomain() = default;
    TTdomain(const TTdomain &) = delete;
    TTdomain &operator=(const TTdomain &) = delete;

    int Npt = 0;       // FFT size, from the options' point-count choice
    double FEr = 1.0;  // effective permittivity (kept for the TDR views)
    double Fps = 0;    // point spacing (kept for the TDR views)
    double Frange = 0; // range (kept for the TDR views)
    TVectData FinData; // input: complex samples by frequency in hertz
    TXYdata FoutData;  // output: (time in seconds, value)
    double Flfcutoff = 0;
    double Fhfcutoff = 10.0;
    std::string Funits;
    Tfft fft;
    TTDtype TransformType = TDimpulse;
    double TimeStep = 0; // seconds between output samples
    TTimeDomainOptions Options;

    // Weights input sample i by exp(-ln(sqrt 2) * (i / (n * p))^2), in place:
    // 3 dB down at the fraction p of the n samples.
    void GuassianFilter(double p);
    // Fills FoutData with Npt samples. Raises "Time domain error -zero time
    // step." for a zero TimeStep and ERangeError when the point-count choice
    // leaves Npt a size the FFT cannot take.
    void Execute();
};
