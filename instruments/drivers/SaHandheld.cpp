// The handheld analysers' byte protocol (MS2711 and S113B families): one
// command byte and its arguments per transfer, multi-byte numbers most
// significant byte first, a one-byte acknowledgement, binary status and
// trace blocks. Every number taken from a block is bounded by the block's
// real length: a count or offset the instrument gives never reaches past it.
#include "instruments/drivers/SaHandheld.h"

#include "instruments/RemoteLog.h"
#include "numeric/Errors.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The message is converted to a std::string for ETrellinError; since this never returns, callers
// can test and carry on without an else branch.
[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

// The indices the status block and the index commands use.
const std::vector<double> RbwSteps = {10e3, 30e3, 100e3, 1e6};
const std::vector<double> VbwSteps = {100, 300, 1e3, 3e3, 10e3, 30e3, 100e3, 300e3};
// SMmodel 0 sends its own column: below 3 kHz, 3 kHz, 10 kHz, 30 kHz, 300 kHz.
const std::vector<double> VbwStepsModel0 = {0, 3e3, 10e3, 30e3, 300e3};
const std::vector<double> AttenSteps = {0, 10, 20, 30, 40, 50};

// The highest index whose value v reaches (0 when it reaches none).
std::uint8_t StepIndex(const std::vector<double> &steps, double v)
{
    // The loop keeps the last step reached, so the tables must stay ascending and in the
    // instrument's own order: 50 kHz against RbwSteps reaches 10 kHz and 30 kHz and gives 1.
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (v >= steps[i])
            index = std::uint8_t(i);
    return index;
}

// An unsigned 32-bit number, rounded; values outside its range are held at its ends.
std::uint32_t U32(double v)
{
    // Written as a negated test so that NaN, which fails the comparison, also becomes 0 and does
    // not reach llround.
    if (!(v > 0))
        return 0;
    // Tested before the conversion, which would otherwise keep just the low 32 bits: 4294967296
    // would come out as 0.
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return std::uint32_t(std::llround(v));
}

void AppendU32(QByteArray &b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}

// A block as the instrument gave it, read with every offset checked.
class TBlock {
public:
    TBlock(QByteArray bytes, const char *what) : FBytes(std::move(bytes)), FWhat(what) {}
    qsizetype Size() const { return FBytes.size(); }
    std::uint8_t Byte(qsizetype at) const
    {
        Need(at, 1);
        return std::uint8_t(FBytes[at]);
    }
    std::uint32_t U16(qsizetype at) const
    {
        Need(at, 2);
        return std::uint32_t(Byte(at)) << 8 | Byte(at + 1);
    }
    std::uint32_t U32At(qsizetype at) const
    {
        Need(at, 4);
        return std::uint32_t(Byte(at)) << 24 | std::uint32_t(Byte(at + 1)) << 16 | std::uint32_t(Byte(at + 2)) << 8 |
               Byte(at + 3);
    }
    void Need(qsizetype at, qsizetype n) const
    {
        // The end may equal the size: in a 171-byte block a four-byte value at 167 passes and one
        // at 168 throws.
        if (at < 0 || at + n > FBytes.size())
            Fail(QString::fromLatin1(FWhat) + " of " + QString::number(FBytes.size()) +
                 " bytes is too short for the value at byte " + QString::number(at));
    }

private:
    QByteArray FBytes;
    const char *FWhat;
};

// Levels travel as thousandths above -270, which keeps them unsigned: a raw 200000 is -70.
// SetLevelScale applies the inverse, sending -10 as 260000.
double Level(std::uint32_t v) { return v / 1000.0 - 270; }

} // namespace

void TSaHandheld::Send(TSpecAna &sa, const QByteArray &bytes)
{ sa.WriteBytes(bytes.constData(), int(bytes.size())); }


void TSaHandheld::Command(TSpecAna &sa, std::uint8_t command, std::initializer_list<std::uint8_t> args)
{
    QByteArray b;
    b.append(char(command));
    for (std::uint8_t a : args)
        b.append(char(a));
    Send(sa, b);
}

// Takes the one reply byte off the input and throws for 254 and 253; other values count as
// accepted. Left unread, the byte would be taken as the start of the next reply.
void TSaHandheld::CheckAck(TSpecAna &sa)
{
    const std::uint8_t ack = std::uint8_t(sa.ReadExactly(1)[0]);
    if (ack == 254)
        Fail(QStringLiteral("Invalid parameter"));
    if (ack == 253)
        Fail(QStringLiteral("Time out error"));
}

// The frequency commands go out as the command byte and each number on its own.
void TSaHandheld::Frequencies(TSpecAna &sa, std::uint8_t command, double a, double b)
{
    // Three transfers share one acknowledgement, which is read after the last number, so the order
    // here is part of the exchange.
    Command(sa, command);
    QByteArray first, second;
    AppendU32(first, U32(a));
    AppendU32(second, U32(b));
    Send(sa, first);
    Send(sa, second);
    sa.ReadExactly(1);
}

QByteArray TSaHandheld::Identify(TSpecAna &sa)
{
    Command(sa, 69);
    return sa.ReadExactly(13);
}

void TSaHandheld::Init(TSpecAna &sa)
{
    if (sa.Smodel() != TSAtype::MS2711)
        return;
    // Byte 1 of the identity reply becomes SMmodel. It must be stored before the status is read,
    // because ReadBinaryStatus picks its command, block length and offsets from it.
    sa.SMmodel = std::uint8_t(Identify(sa)[1]);
    ReadBinaryStatus(sa);
}

QString TSaHandheld::ReadInfo(TSpecAna &sa)
{ return QString::fromLatin1(Identify(sa).mid(2, 7)); }


void TSaHandheld::Local(TSpecAna &sa)
{
    Command(sa, 255);
    sa.ReadExactly(1);
}

void TSaHandheld::ReadBinaryStatus(TSpecAna &sa)
{
    const int model = sa.SMmodel;
    Command(sa, model == 22 ? 29 : 20);
    // Models 0, 10 and 11 send a block of known length with no header. The 0 marks the other
    // models, whose block follows a two-byte length: 01 40 there means 320 bytes.
    const qsizetype fixed = model == 0 ? 171 : model == 10 ? 260 : model == 11 ? 310 : 0;
    qsizetype length = fixed;
    if (!fixed) {
        const QByteArray head = sa.ReadExactly(2);
        length = qsizetype(std::uint8_t(head[0])) << 8 | std::uint8_t(head[1]);
    }
    const TBlock b(sa.ReadExactly(int(length)), "The analyser's status block");
    if (model == 0) {
        sa.SMmeasMode = b.Byte(0);
        sa.Fpoints = int(b.U16(1));
        sa.FStart = b.U32At(57);
        sa.Fstop = b.U32At(61);
        sa.FFrequency = b.U32At(65);
        sa.FSpan = b.U32At(69);
        sa.Flevel = Level(b.U32At(77));
        sa.FVertRes = b.U32At(81) / 1000.0;
        sa.Frbw = b.U32At(97);
        sa.Fvbw = b.U32At(101);
        sa.Fatten = b.U32At(114);
        return;
    }
    if (model == 10 || model == 11) {
        const bool eleven = model == 11;
        sa.Fpoints = int(b.U16(1));
        sa.FStart = b.U32At(3);
        sa.Fstop = b.U32At(7);
        sa.FFrequency = b.U32At(11);
        sa.FSpan = b.U32At(15);
        sa.Flevel = Level(b.U32At(23));
        sa.FVertRes = b.U32At(27) / 1000.0;
        // An index outside its table leaves the value as it was.
        const auto pick = [&](double &cache, const std::vector<double> &steps, qsizetype at) {
            // The byte is a position in steps, the reverse of what StepIndex sends: 2 in RbwSteps
            // stores 100 kHz.
            const std::uint8_t i = b.Byte(at);
            if (i < steps.size())
                cache = steps[i];
        };
        pick(sa.Frbw, RbwSteps, eleven ? 210 : 206);
        pick(sa.Fvbw, VbwSteps, eleven ? 214 : 210);
        pick(sa.Fatten, AttenSteps, eleven ? 227 : 223);
        sa.SMstat1 = b.Byte(eleven ? 266 : 245);
        sa.SMStat2 = b.Byte(eleven ? 270 : 249);
        RemoteLog().Add("Points=" + QString::number(sa.Fpoints));
        RemoteLog().Add("Start=" + QString::fromStdString(FloatToStr(sa.FStart)));
        RemoteLog().Add("Stop=" + QString::fromStdString(FloatToStr(sa.Fstop)));
        return;
    }
    // The multiplier is read first and sits furthest into the block, so a block too short for it
    // throws before any field changes. Being a double, it lets a product pass 32 bits: 3,000,000
    // times 2,000 gives 6e9.
    const double m = b.U16(318);
    sa.Fpoints = int(b.U16(23));
    sa.FStart = b.U32At(25) * m;
    sa.Fstop = b.U32At(29) * m;
    sa.FFrequency = b.U32At(33) * m;
    sa.FSpan = b.U32At(37) * m;
    sa.Flevel = Level(b.U32At(45));
    sa.FVertRes = b.U32At(49) / 1000.0;
    sa.Frbw = b.U32At(229);
    sa.Fvbw = b.U32At(233);
    sa.Fatten = b.U32At(246);
}

void TSaHandheld::SetRbw(TSpecAna &sa, double hertz)
{
    // SMmodel 22 takes the bandwidth itself as a 32-bit number, the others a position in RbwSteps,
    // so 50 kHz goes out as 141 and 00 00 C3 50, or as 106 and 1.
    if (sa.SMmodel == 22) {
        QByteArray b(1, char(141));
        AppendU32(b, U32(hertz));
        Send(sa, b);
    } else {
        Command(sa, 106, {StepIndex(RbwSteps, hertz)});
    }
    CheckAck(sa);
}

void TSaHandheld::SetVbw(TSpecAna &sa, double hertz)
{
    if (sa.SMmodel == 22) {
        QByteArray b(1, char(142));
        AppendU32(b, U32(hertz));
        Send(sa, b);
    } else {
        // The two tables number the same bandwidth differently: 5 kHz is index 1 for SMmodel 0 and
        // 3 otherwise.
        Command(sa, 107, {StepIndex(sa.SMmodel == 0 ? VbwStepsModel0 : VbwSteps, hertz)});
    }
    CheckAck(sa);
}

void TSaHandheld::SetAttenuator(TSpecAna &sa, double dB)
{
    // The request falls to the step below it, and that step is what gets cached: 25 dB sends index
    // 2 and stores 20. CheckAck throws on a refusal, so Fatten then keeps its old value.
    const std::uint8_t index = StepIndex(AttenSteps, dB);
    Command(sa, 111, {index});
    CheckAck(sa);
    if (dB >= 10)
        sa.Fatten = AttenSteps[index];
}

void TSaHandheld::SetLevelScale(TSpecAna &sa, double level, double scale)
{
    QByteArray b(1, char(101));
    AppendU32(b, U32((level + 270) * 1000));
    AppendU32(b, U32(scale));
    Send(sa, b);
    CheckAck(sa);
}

void TSaHandheld::SetAverage(TSpecAna &sa, int n)
{
    if (sa.Smodel() != TSAtype::MS2711)
        return;
    // The clamp comes before the narrowing to a byte: 300 is sent as 25, where a bare cast would
    // give 44.
    Command(sa, 118, {std::uint8_t(std::clamp(n, 1, 25))});
    CheckAck(sa);
}

void TSaHandheld::Acknowledged(TSpecAna &sa, std::uint8_t command, std::initializer_list<std::uint8_t> args)
{
    Command(sa, command, args);
    CheckAck(sa);
}

double TSaHandheld::MrkLevel(TSpecAna &sa)
{
    Command(sa, 117, {1});
    const TBlock b(sa.ReadExactly(8), "The marker reply");
    return b.U32At(4);
}

// The trace reply: a 2-byte length, then the block.
void TSaHandheld::Trace(TSpecAna &sa, int trace)
{
    const bool ms2711 = sa.Smodel() == TSAtype::MS2711;
    // Callers count traces from 1 and the command from 0, so trace 1 is sent as 0; a 0 from the
    // caller is held there too.
    Command(sa, ms2711 && sa.SMmodel == 22 ? 33 : 17, {std::uint8_t(std::clamp(trace - 1, 0, 255))});
    const QByteArray head = sa.ReadExactly(2);
    const int n = int(std::uint8_t(head[0])) << 8 | std::uint8_t(head[1]);
    if (n < 20) {
        sa.NoteFault();
        Fail(QStringLiteral("Error- no data returned"));
    }
    const TBlock b(sa.ReadExactly(n), "The analyser's trace block");
    const int points = int(b.U16(52));
    // These defaults serve the MS2711 family: four bytes a point, converted by Level. For the
    // other family the block's mode byte selects the offset, the stride and the conversion.
    int mode = 48;
    qsizetype first = 0;
    qsizetype stride = 4;
    if (ms2711) {
        first = sa.SMmodel == 10 ? 308 : sa.SMmodel == 11 ? 348 : 429;
    } else {
        mode = b.Byte(13);
        first = mode == 48 ? 128 : 124;
        stride = mode == 48 ? 4 : 8;
    }
    const bool startAt54 = ms2711 || mode == 0 || mode == 1 || mode == 2 || mode == 48 || mode == 64;
    const double start = b.U32At(startAt54 ? 54 : 86);
    const double stop = b.U32At(startAt54 ? 58 : 90);
    // The point count the analyser gives must fit the bytes it sent.
    if (points < 1 || first + qsizetype(points - 1) * stride + 4 > b.Size()) {
        // The last point needs four bytes whatever the stride: 401 points from offset 308 with
        // stride 4 take 308 + 1600 + 4 = 1912 bytes. The fault is noted first because Fail throws.
        sa.NoteFault();
        Fail("Trace read error: the analyser announced " + QString::number(points) + " points in a block of " +
             QString::number(b.Size()) + " bytes");
    }
    sa.Fpoints = points;
    sa.FStart = start;
    sa.Fstop = stop;
    RemoteLog().Add("Points=" + QString::number(points));
    RemoteLog().Add("Start=" + QString::fromStdString(FloatToStr(start)));
    if (ms2711) {
        // Offsets 74 to 81 lie inside the block here, since the check above has already covered a
        // first point at 308 or later.
        sa.Flevel = Level(b.U32At(74));
        sa.FVertRes = b.U32At(78) / 1000.0;
    } else {
        RemoteLog().Add("Stop=" + QString::fromStdString(FloatToStr(stop)));
    }
    // Dividing by the intervals, one fewer than the points, puts the last point on stop: 1 to 2
    // MHz over 101 points steps 10 kHz. A single point takes 0 to avoid dividing by zero.
    const double step = points > 1 ? (stop - start) / (points - 1) : 0;
    for (int i = 0; i < points; ++i) {
        const std::uint32_t raw = b.U32At(first + qsizetype(i) * stride);
        double y;
        if (mode == 48) {
            y = Level(raw);
        } else {
            // Raw values here are thousandths. In modes 0 and 16 a raw 100 is 0.1 and gives 20; in
            // modes 1 and 17 a raw 500 is 0.5 and gives 3. The tests on v keep the logarithm away
            // from 0 and the quotient away from a zero divisor.
            const double v = raw / 1000.0;
            if (mode == 0 || mode == 16)
                y = v > 0 ? -20 * std::log10(v) : 0;
            else if (mode == 1 || mode == 17)
                y = v < 1 ? (1 + v) / (1 - v) : 0;
            else
                y = v;
        }
        sa.Screen->Add(start + i * step, y);
    }
}

