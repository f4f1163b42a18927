// Trace transfer of the network analyser driver: one trace of the active
// channel into Screen, in ASCII or binary, each family in its own dialect.
//
// Every binary read is sized from what the analyser announces and checked
// against the sweep's point count before anything is allocated; a block is
// read whole together with its line-feed terminator, so the next reply starts
// clean; floats are decoded in the byte order the analyser was asked for.
#include "instruments/drivers/VNA.h"

#include "instruments/TraceBlocks.h"
#include "numeric/Errors.h"

#include <cmath>

using enum TVNAtype;

namespace {

[[noreturn]] void TraceError(const QString &what) { throw ETrellinError(("Trace read error: " + what).toStdString()); }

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

// 1/y of an admittance; an open (y = 0) has an infinite impedance.
Tcomplex Reciprocal(const Tcomplex &y)
{
    const double m = y.r * y.r + y.i * y.i;
    if (m == 0)
        return Cmplx(1e300, 0);
    return Cmplx(y.r / m, -y.i / m);
}

// Reflection of an impedance given in ohms (or normalised when z0 is 1).
Tcomplex GammaOf(const Tcomplex &z, double z0)
{
    if (z.r >= 1e299)
        return Cmplx(1, 0);
    return ZtoGamma(Cmplx(z.r / z0, z.i / z0));
}

} // namespace

// Where sample i sits: Start + i x step, or the analyser's own stimulus list.
struct TVNA::TStimulus {
    double start = 0;
    double step = 0;
    const std::vector<float> *list = nullptr;
    double At(int i) const
    {
        if (step <= 0 && list && std::size_t(i) < list->size())
            return (*list)[std::size_t(i)];
        return start + i * step;
    }
};

// ---- Block readers

int TVNA::TracePoints()
{
    const int n = GetPoints();
    if (n < 1 || n > MaxTracePoints)
        TraceError("the analyser reports " + QString::number(n) + " sweep points");
    return n;
}

QByteArray TVNA::ReadExactly(int count)
{
    QByteArray bytes(count, '\0');
    int got = 0;
    while (got < count) {
        const int n = ReadBytes(bytes.data() + got, count - got);
        if (n <= 0)
            TraceError("the analyser sent " + QString::number(got) + " of " + QString::number(count) + " bytes");
        got += n;
    }
    return bytes;
}

void TVNA::ConsumeTerminator()
{
    char c = 0;
    if (ReadBytes(&c, 1) == 1 && c == '\r')
        ReadBytes(&c, 1);
    if (c != '\n')
        throw ETrellinError("SCPI block read error: the block does not end with a line feed");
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

void TVNA::AddSamples(const std::vector<double> &values, int perPoint, const TStimulus &x)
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
    TStimulus x{GetStart(), step, &Xvalues};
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

std::vector<double> TVNA::ReadAsciiValues(int count) { return AsciiListValues(Read(), count); }

void TVNA::ReadASCIIblock(double Step)
{
    const int per = Isvector ? 2 : 1;
    TStimulus x{GetStart(), Step, &Xvalues};
    AddSamples(ReadAsciiValues(TracePoints() * per), per, x);
}

// HP ASCII (FORM4): one line per point, "real, imaginary". A line-based
// transport hands out one line per read; a whole-reply transport all at once.
void TVNA::ReadHpAscii(const TStimulus &x)
{
    const int n = TracePoints();
    QStringList lines;
    for (;;) {
        const QString reply = Read();
        const QStringList got = reply.split(u'\n', Qt::SkipEmptyParts);
        lines += got;
        if (lines.size() >= n || got.size() != 1 || reply.contains(u'\n'))
            break;
    }
    for (int i = 0; i < n && i < lines.size(); ++i) {
        const QStringList v = lines.at(i).split(u',');
        Screen.Add(Vpoint(x.At(i), ReplyNumberOr(v.value(0), 0), ReplyNumberOr(v.value(1), 0)));
    }
}

// HP binary (FORM2): "#A", a two-byte big-endian byte count, then pairs of
// big-endian floats; nothing follows.
void TVNA::ReadHpForm2(const TStimulus &x)
{
    const int n = TracePoints();
    const QByteArray head = ReadExactly(4);
    if (head.at(0) != '#' || head.at(1) != 'A')
        throw ETrellinError("SCPI block read error: Missing \"#A\"");
    const int count = (int(quint8(head.at(2))) << 8) | int(quint8(head.at(3)));
    if (count != 8 * n)
        TraceError("the analyser announced " + QString::number(count) + " bytes where " + QString::number(8 * n) +
                   " were expected");
    const std::vector<float> f = DecodeFloat32(ReadExactly(count), true);
    for (int i = 0; i < n; ++i)
        Screen.Add(Vpoint(x.At(i), f[std::size_t(2 * i)], f[std::size_t(2 * i + 1)]));
}

void TVNA::ReadAnritsu(int Trace, const TStimulus &x)
{
    const int n = TracePoints();
    const bool data = Trace % 2 == 0;
    if (data)
        Write(Fformatted ? QStringLiteral("FMC;LSB;DPR1;OFD;") : QStringLiteral("FMC;LSB;OCD;"));
    else
        Write(QStringLiteral("FMC;LSB;ONRM;"));
    QByteArray bytes;
    if (GetModel() == W360) {
        ReadExactly(4);
        bytes = ReadExactly(8 * n);
        ConsumeTerminator();
    } else {
        bool pairs = false;
        bytes = ReadDefiniteBlock(2 * n, false, pairs);
    }
    const std::vector<float> f = DecodeFloat32(bytes, false);
    for (int i = 0; i < n; ++i) {
        const Tcomplex ab = Cmplx(f[std::size_t(2 * i)], f[std::size_t(2 * i + 1)]);
        if (!Fformatted) {
            Screen.Add(Vpoint(x.At(i), ab.r, ab.i));
            continue;
        }
        Tcomplex v;
        switch (GetChartType()) {
        case vctzsmith:
            v = GammaOf(ab, 50);
            break;
        case vctysmith:
            v = GammaOf(Reciprocal(ab), 1);
            break;
        case vctlogmag:
            v = Cmplx(ab.r, 0);
            break;
        case vctpolar:
            v = MAtoRI(ab);
            break;
        case vctphase:
            v = Cmplx(ab.i, 0);
            break;
        default:
            continue;
        }
        Screen.Add(Vpoint(x.At(i), v.r, v.i));
    }
}

// Magnitude (dB) and phase (degrees) as two scalar traces of trace 1.
void TVNA::ReadZvhMagPhase(const TStimulus &x, bool sweep)
{
    const int n = TracePoints();
    bool pairs = false;
    Write(QStringLiteral("MEAS:FORM MAGN; "));
    if (sweep)
        TakeSweep();
    Write(QStringLiteral("TRACE:DATA? TRACE1"));
    const std::vector<float> mag = DecodeFloat32(ReadDefiniteBlock(n, false, pairs), false);
    Write(QStringLiteral("MEAS:FORM PHASE; "));
    Write(QStringLiteral("TRACE:DATA? TRACE1"));
    const std::vector<float> phase = DecodeFloat32(ReadDefiniteBlock(n, false, pairs), false);
    for (int i = 0; i < n; ++i) {
        const Tcomplex v = DBtoRI(Cmplx(mag[std::size_t(i)], phase[std::size_t(i)]));
        Screen.Add(Vpoint(x.At(i), v.r, v.i));
    }
    Write(QStringLiteral("MEAS:FORM PHASE; "));
}

// The ENA's Smith and polar formats give impedances, admittances or
// magnitude-and-phase pairs; the samples become reflection coefficients.
void TVNA::ConvertEnaSamples()
{
    const QString format = Query("CALC" + Ch() + ":FORM?").toUpper();
    for (int i = 0; i < Screen.count(); ++i) {
        const Tcomplex d = Screen.GetPoint(i).Data;
        if (format.contains(QLatin1String("SMIT")))
            Screen.SetData(i, GammaOf(d, 50));
        else if (format.contains(QLatin1String("SADM")))
            Screen.SetData(i, GammaOf(Reciprocal(d), 50));
        else if (format.contains(QLatin1String("SLIN")) || format.contains(QLatin1String("PLIN")))
            Screen.SetData(i, MAtoRI(d));
        else if (format.contains(QLatin1String("SLOG")) || format.contains(QLatin1String("PLOG")))
            Screen.SetData(i, DBtoRI(d));
    }
}

// ---- Getscreen

void TVNA::Getscreen(int Trace)
{
    ConnectDCOM();
    Screen.Clear();
    const double stop = GetStop();
    const double start = GetStart();
    const int n = TracePoints();
    const TStimulus x{start, n > 1 ? (stop - start) / (n - 1) : 0, nullptr};
    Ch();
    Isvector = Fformatted ? IsvectorChart() : true;
    ReadTrace(Trace, x);
}

void TVNA::ReadTrace(int Trace, const TStimulus &x)
{
    const QString ch = Ch();
    const bool memory = Trace % 2 != 0;
    // Data formatted, data unformatted, memory formatted, memory unformatted.
    const auto pick = [&](const QString &fd, const QString &ud, const QString &fm, const QString &um) {
        return memory ? (Fformatted ? fm : um) : (Fformatted ? fd : ud);
    };
    const auto scpiSetUp = [&] {
        if (AsciiMode) {
            Write(QStringLiteral("FORM:DATA ASC"));
        } else {
            Write(QStringLiteral("FORM:BORD SWAP"));
            Write(QStringLiteral("FORM:DATA REAL,32"));
        }
    };
    const auto scpiRead = [&] {
        if (AsciiMode)
            ReadASCIIblock(x.step);
        else
            ReadSCPIblock(x.step);
    };
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
        Write(AsciiMode ? QStringLiteral("FORM4; ") : QStringLiteral("FORM2; "));
        Write(pick(QStringLiteral("OUTPFORM; "), QStringLiteral("OUTPDATA; "), QStringLiteral("OUTPMEMO; "),
                   QStringLiteral("OUTPMEMO; ")));
        if (AsciiMode)
            ReadHpAscii(x);
        else
            ReadHpForm2(x);
        break;
    case HP8712:
        scpiSetUp();
        Write("TRACE:DATA? CH" + ch + pick("FDATA", "SDATA", "SMEM", "SMEM"));
        scpiRead();
        break;
    case R3860: {
        scpiSetUp();
        const int base = (GetChannel() - 1) * 1024 + (Fformatted ? 0 : 32);
        Write("TRACE? " + QString::number(base + Trace));
        scpiRead();
        break;
    }
    case R3764:
        scpiSetUp();
        Write("TRACE" + ch + ":DATA? " + pick("FDATA1", "DATA", "FMEM1", "MEM"));
        scpiRead();
        break;
    case PNA: {
        Write(QStringLiteral("FORM:BORD SWAP"));
        Write(QStringLiteral("FORM:DATA REAL,32"));
        Write("SENSE" + ch + ":X?");
        const int n = TracePoints();
        try {
            bool pairs = false;
            Xvalues = DecodeFloat32(ReadDefiniteBlock(n, false, pairs), false);
            FStart = Xvalues.front();
            Fstop = Xvalues.back();
            Write("CALC" + ch + pick(":DATA? FDATA", ":DATA? SDATA", ":DATA? FMEM", ":DATA? SMEM"));
            ReadSCPIblock(0);
        } catch (...) {
            Xvalues.clear();
            throw;
        }
        Xvalues.clear();
        break;
    }
    case ENA: {
        if (AsciiMode) {
            Write(QStringLiteral("FORM:DATA ASC"));
        } else {
            Write(QStringLiteral("FORM:BORD SWAP"));
            Write(QStringLiteral("FORM:DATA REAL32"));
        }
        Write("CALC" + ch + pick(":DATA:FDAT?", ":DATA:SDAT?", ":DATA:FMEM?", ":DATA:SMEM?"));
        if (AsciiMode) {
            AddSamples(ReadAsciiValues(2 * TracePoints()), 2, x);
        } else {
            bool pairs = false;
            const std::vector<float> f = DecodeFloat32(ReadDefiniteBlock(2 * TracePoints(), false, pairs), false);
            AddSamples(std::vector<double>(f.begin(), f.end()), 2, x);
        }
        if (Isvector && Fformatted)
            ConvertEnaSamples();
        break;
    }
    case HP4395: {
        Write(QStringLiteral("FORM2; "));
        Write(pick(QStringLiteral("OUTPDTRC?; "), QStringLiteral("OUTPDATA?; "), QStringLiteral("OUTPMEMO?; "),
                   QStringLiteral("OUTPMEMO?; ")));
        const int per = Isvector ? 2 : 1;
        bool pairs = false;
        const std::vector<float> f = DecodeFloat32(ReadDefiniteBlock(per * TracePoints(), false, pairs), true);
        AddSamples(std::vector<double>(f.begin(), f.end()), per, x);
        break;
    }
    case W360:
    case AN37000:
    case MS462x:
        ReadAnritsu(Trace, x);
        break;
    case ZVR: {
        Write(AsciiMode ? QStringLiteral("FORM ASC") : QStringLiteral("FORM REAL,32"));
        Write(Fformatted ? QStringLiteral("FORM:DEXP:SOUR DDAT") : QStringLiteral("FORM:DEXP:SOUR CDAT"));
        const int per = Isvector ? 2 : 1;
        const QString source = memory ? QStringLiteral("MEM") : QStringLiteral("DATA");
        if (AsciiMode) {
            Write("TRACE? CH" + ch + source);
            AddSamples(ReadAsciiValues(per * TracePoints()), per, x);
        } else {
            // The body comes without a header: its length follows from the sweep.
            Write("TRACE:BODY? CH" + ch + source);
            const std::vector<float> f = DecodeFloat32(ReadExactly(4 * per * TracePoints()), false);
            AddSamples(std::vector<double>(f.begin(), f.end()), per, x);
        }
        break;
    }
    case ZVB: {
        if (AsciiMode) {
            Write(QStringLiteral("FORM ASC"));
        } else {
            Write(QStringLiteral("FORM REAL,32"));
            Write(QStringLiteral("FORM:BORD SWAP"));
        }
        Write("CALC" + ch + pick(":DATA? FDATA", ":DATA? SDATA", ":DATA? FMEM", ":DATA? SMEM"));
        if (AsciiMode)
            AddSamples(ReadAsciiValues(2 * TracePoints()), 2, x);
        else
            ReadSCPIblock(x.step);
        break;
    }
    case R3751:
    case R3761:
        Write(QStringLiteral("FORM0"));
        Write("OT" + ch + pick("DFOR", "CORED", "MFOR", "MRAT"));
        ReadASCIIblock(x.step);
        break;
    case ZVH:
        if (AsciiMode) {
            Write(QStringLiteral("FORM ASC"));
            if (Trace != 0 && Trace != 1)
                break;
            Write(Trace == 0 ? QStringLiteral("TRACE:DATA? TRACE1") : QStringLiteral("CALC:DATA? TRACE2"));
            AddSamples(ReadAsciiValues(2 * TracePoints()), 2, x);
        } else {
            Write(QStringLiteral("FORM REAL,32"));
            Write(QStringLiteral("FORM:BORD SWAP"));
            if (Isvector) {
                ReadZvhMagPhase(x, true);
            } else if (Trace == 0 || Trace == 1) {
                Write(Trace == 0 ? QStringLiteral("TRACE:DATA? TRACE1") : QStringLiteral("TRACE:DATA? TRACE2"));
                ReadSCPIblock(x.step);
            }
        }
        break;
    case CM804:
        Write("CALC" + ch + pick(":SEL:DATA:FDAT?", ":SEL:DATA:SDAT?", ":SEL:DATA:FMEM?", ":SEL:DATA:SMEM?"));
        AddSamples(ReadAsciiValues(2 * TracePoints()), 2, x);
        break;
    case N99xx:
        Write(QStringLiteral("FORM:BORD NORM"));
        Write(QStringLiteral("FORM:DATA REAL,32"));
        Write(pick(QStringLiteral("CALC:DATA? FDATA"), QStringLiteral("CALC:DATA? SDATA"),
                   QStringLiteral("CALC:DATA? FMEM"), QStringLiteral("CALC:DATA? SMEM")));
        // Asked for big-endian ("NORM"), decoded as such.
        ReadSCPIblock(x.step, true);
        break;
    }
}

void TVNA::GetVectorScreen(int trace)
{
    if (GetModel() == ZVH) {
        Screen.Clear();
        const double stop = GetStop();
        const double start = GetStart();
        const int n = TracePoints();
        Write(QStringLiteral("FORM REAL,32"));
        Write(QStringLiteral("FORM:BORD SWAP"));
        ReadZvhMagPhase(TStimulus{start, n > 1 ? (stop - start) / (n - 1) : 0, nullptr}, false);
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
    Write(QStringLiteral("FMC;LSB;OFV;"));
    bool pairs = false;
    const std::vector<float> f = DecodeFloat32(ReadDefiniteBlock(n, false, pairs), false);
    Freqlist.assign(f.begin(), f.end());
    FStart = Freqlist.front();
    Fstop = Freqlist.back();
}
