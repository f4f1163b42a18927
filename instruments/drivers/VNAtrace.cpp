// Trace transfer of the network analyser driver: one trace of the active
// channel into Screen, in ASCII or binary, each family in its own dialect.
//
// Every binary read is sized from what the analyser announces and checked
// against the sweep's point count before anything is allocated; a block is
// read whole together with its line-feed terminator, so the next reply starts
// clean; floats are decoded in the byte order the analyser was asked for.
#include "instruments/drivers/VNA.h"

#include "instruments/TraceBlocks.h"
#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

namespace {

[[noreturn]] void TraceError(const QString &what)
{
    throw ETrellinError(("Trace read error: " + what).toStdString());
}

// Restores a value when it goes out of scope, also when a read fails.
template <class T> class TKeep {
public:
    explicit TKeep(T &v) : FRef(v), FSaved(v) {}
    ~TKeep() { FRef = FSaved; }
    TKeep(const TKeep &) = delete;
    TKeep &operator=(const TKeep &) = delete;

private:
    T &FRef;
    T FSaved;
};

} // namespace

// ---- Block readers

int TVNA::TracePoints()
{
    const int n = GetPoints();
    if (n < 1 || n > MaxTracePoints)
        TraceError("the analyser reports " + QString::number(n) + " sweep points");
    return n;
}

QByteArray TVNA::ReadDefiniteBlock(int expectedFloats, bool allowPairs, bool &pairs)
{
    const int count = ReadSCPIheader();
    const qint64 expected = qint64(expectedFloats) * 4;
    pairs = false;
    if (allowPairs && count == 2 * expected)
        pairs = true;
    else if (count != expected)
        TraceError("the analyser announced " + QString::number(count) + " bytes where " + QString::number(expected) +
                   " were expected");
    QByteArray bytes = ReadExactly(count);
    ConsumeTerminator();
    return bytes;
}

void TVNA::AddSamples(const std::vector<double> &values, int perPoint, const TVnaStimulus &x)
{
    const int points = int(values.size()) / perPoint;
    for (int i = 0; i < points; ++i) {
        const double re = values[std::size_t(i * perPoint)];
        const double im = perPoint > 1 ? values[std::size_t(i * perPoint + 1)] : 0;
        Screen.Add(Vpoint(x.At(i), re, im));
    }
}

void TVNA::ReadSCPIblock(double step, bool bigEndian)
{
    const int n = TracePoints();
    TVnaStimulus x{GetStart(), step, &Xvalues};
    const int per = Isvector ? 2 : 1;
    bool pairs = false;
    // Formatted scalar data may come as pairs (value, 0): the first of each is taken.
    const QByteArray bytes = ReadDefiniteBlock(n * per, !Isvector, pairs);
    const std::vector<float> f = DecodeFloat32(bytes, bigEndian);
    const int stride = pairs ? 2 : per;
    for (int i = 0; i < n; ++i) {
        const double re = f[std::size_t(i * stride)];
        const double im = Isvector ? f[std::size_t(i * stride + 1)] : 0;
        Screen.Add(Vpoint(x.At(i), re, im));
    }
}

std::vector<double> TVNA::ReadAsciiValues(int count)
{
    return AsciiListValues(Read(), count);
}

void TVNA::ReadASCIIblock(double Step)
{
    const int per = Isvector ? 2 : 1;
    TVnaStimulus x{GetStart(), Step, &Xvalues};
    AddSamples(ReadAsciiValues(TracePoints() * per), per, x);
}

// ---- Getscreen

void TVNA::Getscreen(int Trace)
{
    ConnectDCOM();
    Screen.Clear();
    const TVnaStimulus x = SweepStimulus();
    Ch();
    Isvector = Fformatted ? IsvectorChart() : true;
    const TVnaCommands &c = Commands();
    Run(AsciiMode && c.traceSetUpAscii ? c.traceSetUpAscii : c.traceSetUp);
    if (c.transfer)
        c.transfer(*this, Trace, x);
}

TVnaStimulus TVNA::SweepStimulus()
{
    const double stop = GetStop();
    const double start = GetStart();
    const int n = TracePoints();
    return TVnaStimulus{start, n > 1 ? (stop - start) / (n - 1) : 0, nullptr};
}

void TVNA::RequestTrace(int Trace, int number)
{
    const TVnaCommands &c = Commands();
    const int k = (Trace % 2 != 0 ? 2 : 0) + (Fformatted ? 0 : 1);
    Run(AsciiMode && c.traceAscii[k] ? c.traceAscii[k] : c.trace[k], {.n = number});
}

void TVNA::GetVectorScreen(int trace)
{
    if (const auto own = Commands().vectorScreen) {
        own(*this, trace);
        return;
    }
    const TKeep<bool> keep(Fformatted);
    Isvector = IsvectorChart();
    Getscreen(trace);
}

void TVNA::GetGridScreen(int trace)
{
    {
        const TKeep<bool> keep(Fformatted);
        Fformatted = true;
        Getscreen(trace);
    }
    if (Isvector)
        for (int i = 0; i < Screen.count(); ++i)
            Screen.SetData(i, RItoDB(Screen.GetPoint(i).Data));
}

void TVNA::GetfreqList()
{
    const int n = TracePoints();
    // In 64-bit floats ("FMB"), which hold every frequency the analyser sweeps.
    Run(Commands().stimulusList);
    bool pairs = false;
    Freqlist = DecodeFloat64(ReadDefiniteBlock(2 * n, false, pairs), false);
    FStart = Freqlist.front();
    Fstop = Freqlist.back();
}
