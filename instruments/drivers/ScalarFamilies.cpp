// The scalar analyser models' command tables: one block per model, each a
// TScCommands whose fields ScalarCommands.h explains, with the model's trace
// reader and marker code beside it. The driver's operations (Scalar.cpp)
// only read the block of the model the Model property names.
//
// A new model: add its member to TSCtype (Scalar.h), write its block here,
// give it a row in Table() with its display name and flags (FamilyTable.h),
// and rows in tests/instruments/ScalarTest.cpp.
#include "instruments/TraceBlocks.h"
#include "instruments/bus/BusWait.h"
#include "instruments/drivers/ScalarCommands.h"
#include "numeric/Errors.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Returns the part of a reply after its first comma: "3,-12.5" gives "-12.5". Without a comma
// indexOf gives -1, so mid(0) returns the whole reply.
QString AfterComma(const QString &reply) { return reply.mid(reply.indexOf(u',') + 1); }

} // namespace

// Holds no state: the trace readers and marker functions are static, so their plain addresses can
// be stored in the command blocks and called with the TScalar they are to work on.
struct TScFamilies {
    using C = TScCommands;

    // ---- IFR 6200 and 6800: a 4-byte head, then little-endian singles.

    static std::vector<double> IfrBlock(TScalar &a, const char *request, int points)
    {
        a.Write(QLatin1String(request));
        BusDelay(100);
        // Four bytes a point plus the head: 401 points make 1608 bytes. The head is read with the
        // values, since the count has to cover the whole answer.
        const QByteArray bytes = a.ReadExactly(points * 4 + 4);
        // Dropping the four head bytes puts the first single at offset 0; decoding with the head
        // in place would yield one false value in front.
        const std::vector<float> values = DecodeFloat32(bytes.mid(4), false);
        return {values.begin(), values.end()};
    }

    static std::vector<double> Ifr6200Trace(TScalar &a, int trace, int points)
    {
        // Maps any trace number onto 1 to 4, the numbers this command is given. Zero and negative
        // numbers become 1, 4 stays 4, and 5 wraps round to 1.
        a.Write("MEAS:ACT " + QString::number((qMax(trace, 1) - 1) % 4 + 1));
        return IfrBlock(a, "SCAL:DATA:BIN?", points);
    }

    // The trace number is ignored here: the request has no place for it, so each trace number
    // reads the same data.
    static std::vector<double> Ifr6800Trace(TScalar &a, int, int points) { return IfrBlock(a, "MEAS:BIN?", points); }

    // Also the starting point of Ifr6800(), so a change to a text here reaches the 6800 too unless
    // that block replaces it.
    static C Ifr6200()
    {
        C c;
        c.frequency = {":SOURCE:FREQ:CENT {v} ", ":SOURCE:FREQ:CENT?"};
        c.span = {":SOURCE:FREQ:SPAN {v} ", ":SOURCE:FREQ:SPAN?"};
        c.start = {":SOURCE:FREQ:STAR {v} ", ":SOURCE:FREQ:STAR?"};
        c.stop = {":SOURCE:FREQ:STOP {v} ", ":SOURCE:FREQ:STOP?"};
        c.srcLevel = {":SOURCE:POW:LEV {v} ", ":SOURCE:POW:LEV?"};
        c.rfOn = "SOUR:RF on";
        c.rfOff = "SOUR:RF off";
        c.refLevel = {":SCAL:SCAL:RLEV {v} ", ":SCAL:SCAL:RLEV?"};
        c.vertRes = {":SCAL:SCAL:DIV {v} ", ":SCAL:SCAL:DIV?"};
        c.channel = "CHAN:ACT {v}";
        c.input = "SCAL:MEAS:POW {L}";
        c.averageOn = ":SCAL:AVER:NUMB {v}";
        c.averageOff = ":SCAL:AVER:STAT OFF";
        // The ACD switch has the opposite sense to these fields: turning DC on sends OFF, and
        // turning it off sends ON.
        c.dcOn = ":INP:ACD OFF";
        c.dcOff = ":INP:ACD ON";
        c.zero = ":INP:ZERO:DET";
        c.points = {":SOUR:SWE:POIN {v}", ":SOUR:SWE:POIN? "};
        c.pointsReadBack = true;
        c.peak = ":MARK:MAX ";
        c.single = ":SYST:TRIG MEAS";
        c.cont = ":SYST:TRIG AUTO";
        c.takeSweep = "*TRG";
        c.completionPoll = true;
        c.markerX = {":MARK:ACT:POS {v}", ":MARK:ACT:POS?"};
        c.markerLevel = ":MARK:ACT:DATA?";
        c.trace = Ifr6200Trace;
        return c;
    }

    static C Ifr6800()
    {
        // Copies the whole 6200 block and then replaces what differs. Frequencies, source level,
        // points, sweep and marker texts are inherited as they stand.
        C c = Ifr6200();
        c.refLevel = {":DISP:SCAL:RLEV {v} ", ":DISP:SCAL:RLEV?"};
        c.vertRes = {":DISP:SCAL:DIV {v} ", ":DISP:SCAL:DIV?"};
        c.input = "MEAS:MEAS:POW {L}";
        c.averageOn = ":MEAS:AVER:NUMB {v}";
        c.averageOff = ":MEAS:AVER:STAT OFF";
        c.dcOn = "SCAL:INP:ACD OFF";
        c.dcOff = "SCAL:INP:ACD ON";
        // Clears the zeroing text inherited from the 6200, which would otherwise stay in this
        // block.
        c.zero = "";
        c.trace = Ifr6800Trace;
        return c;
    }

    // ---- HP 8757: HP-IB codes, the source through the pass-through.

    static std::vector<double> Hp8757Trace(TScalar &a, int trace, int points)
    {
        // Trace 1 takes "D", 2 takes "M" and 3 takes "N"; trace 2 in binary mode therefore sends
        // "FD3;OM".
        static const std::array<const char *, 3> channels = {"D", "M", "N"};
        // Transfer mode 1 reads two-byte integers; any other mode reads a comma-separated list of
        // numbers as text.
        const bool binary = a.TransferMode == 1;
        // Another trace number sends no request but still reads.
        if (trace >= 1 && trace <= 3)
            a.Write(QLatin1String(binary ? "FD3;O" : "FD0;O") + QLatin1String(channels[std::size_t(trace - 1)]));
        std::vector<double> values;
        if (binary) {
            // Two bytes a point and two more after them: 401 points make 804 bytes. The loop
            // leaves the last two undecoded, but they are read here so that they do not remain in
            // front of the next reply.
            const QByteArray bytes = a.ReadExactly(points * 2 + 2);
            for (int i = 0; i < points; ++i) {
                // The low byte comes first. The quint8 conversion keeps a byte above 127 from
                // turning negative where char is signed, which would spoil the combined number.
                const auto lo = quint8(bytes[2 * i]), hi = quint8(bytes[2 * i + 1]);
                // The shift binds tighter than the bar, so this is lo | (hi << 8). A raw 0 gives
                // -70, and 16384 (hi 64, lo 0) gives 16384 * 0.002747 - 70, about -24.99.
                values.push_back(double(lo | hi << 8) * 0.002747 - 70);
            }
            return values;
        }
        // The text answer is one line that the loop eats from the front, one value a turn; values
        // beyond the requested points are ignored.
        QString rest = a.Read();
        for (int i = 0; i < points; ++i) {
            TInstrument::CheckValueString(rest);
            // A list that runs out early is reported with the count already taken: three values
            // for 401 points give "3 of 401 values".
            if (rest.isEmpty())
                TraceReadError("the analyser sent " + QString::number(i) + " of " + QString::number(points) + " values");
            // The last value has no comma behind it, so the whole remainder is the number and the
            // rest becomes empty.
            const qsizetype comma = rest.indexOf(u',');
            values.push_back(ReplyNumber(comma < 0 ? rest : rest.left(comma)));
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
        }
        return values;
    }

    // The marker as a point index of the sweep.
    static void Hp8757MarkerWrite(TScalar &a, double hertz)
    {
        // A sweep from 1 GHz over 4 GHz with 401 points puts 2 GHz at 1e9 * 401 / 4e9 = 100.25. A
        // frequency at or below the start gives 0 without dividing by the span, and one beyond the
        // stop is held at the number of points.
        const double d = hertz - a.GetStart();
        const int points = a.TracePoints();
        double p = d <= 0 ? 0 : d * points / a.GetSpan();
        p = std::min(p, double(points));
        a.Write("SC" + QString::fromStdString(FloatToStrDot(p)) + ";");
    }

    static double Hp8757MarkerRead(TScalar &a)
    {
        const double span = a.GetSpan();
        const int points = a.TracePoints();
        const double start = a.GetStart();
        const QString q = QStringLiteral("FD0;OC");
        // The index is the part of the reply after the comma, and it is converted as a whole
        // number.
        const int index = ReplyInt(ReplyNumber(AfterComma(a.Query(q))), q);
        // Reverses the scaling of Hp8757MarkerWrite; both use the number of points as divisor and
        // must change together. Index 100 of 401 in a 4 GHz span from 1 GHz gives about 1.9975
        // GHz.
        return span * index / points + start;
    }

    static double Hp8757LevelRead(TScalar &a) { return ReplyNumber(AfterComma(a.Query(QStringLiteral("FD0;OC")))); }

    static C Hp8757()
    {
        C c;
        c.kiloHertz = "KZ";
        c.reset = "IP";
        c.info = "OI";
        c.frequency = {"CF{v}HZ", "OPCF", 1, 1, true};
        c.span = {"DF{v}HZ", "OPDF", 1, 1, true};
        c.start = {"FA{v}HZ", "OPFA", 1, 1, true};
        c.stop = {"FB{v}HZ", "OPFB", 1, 1, true};
        c.srcLevel = {"PL{v}DB", "OPPL", 1, 1, true};
        c.rfOn = "RF1";
        c.rfOff = "RF0";
        c.rfBySource = true;
        c.refLevel = {"RL {v}DB", "OPRL"};
        c.vertRes = {"SD{v}DB", "OPSD"};
        c.vertResAuto = "AS";
        c.channel = "C{v}";
        c.input = "I{L}";
        c.averageOn = "AF{v};";
        c.averageOff = "A0";
        c.dcOn = "DM0";
        c.dcOff = "DM1";
        // Two lines: the zeroing command, then a pause entry instead of a second command.
        c.zero = "AZ2\n{pause 5000}";
        c.points = {"SP{v}", "OPSP"};
        c.allowedPoints = {101, 201, 401, 801, 1601};
        c.peak = "CX";
        c.single = "SW2";
        c.cont = "SW1";
        c.takeSweep = "TS1";
        // The marker goes through functions rather than texts, because turning hertz into a point
        // index needs the start, span and number of points of the present sweep.
        c.markerFreqWrite = Hp8757MarkerWrite;
        c.markerFreqRead = Hp8757MarkerRead;
        c.markerLevelRead = Hp8757LevelRead;
        c.trace = Hp8757Trace;
        return c;
    }

    // ---- Marconi 6500: own codes, frequencies in megahertz, 512 points.

    static std::vector<double> Mi6501Trace(TScalar &a, int, int points)
    {
        // Asks for 512 values whatever points says; the number has to agree with fixedPoints in
        // Mi6501().
        a.Write("OP " + QString::number(a.GetChannel()) + ";ITEMS 512");
        return NumberList(a.Read(), u',', points);
    }

    // One reply carries both marker readings: Mi6501MarkerRead takes the field before the first
    // comma, Mi6501LevelRead what follows it. Each of them sends its own query.
    static QString MiMarker(TScalar &a)
    {
        return a.Query("CUR " + QString::number(a.GetChannel()) + ";FREQ?");
    }

    static double Mi6501MarkerRead(TScalar &a) { return ReplyNumber(MiMarker(a).section(u',', 0, 0)); }
    static double Mi6501LevelRead(TScalar &a) { return ReplyNumber(AfterComma(MiMarker(a))); }

    static C Mi6501()
    {
        C c;
        c.resetByClear = true;
        // The two factors convert between hertz and megahertz: 2.4e9 goes out as 2400, and a reply
        // of 2400 comes back as 2.4e9.
        c.frequency = {"SWPS;CF {v}", "SWPS;CF?", 1e-6, 1e6};
        c.span = {"SWPS;SPAN {v}", "SWPS;SPAN?", 1e-6, 1e6};
        c.start = {"SWPF;START {v}", "SWPF;START?", 1e-6, 1e6};
        c.stop = {"SWPF;STOP {v}", "SWPF;STOP?", 1e-6, 1e6};
        c.srcLevel = {"SWPF;PL {v}", "SWPF;PL?"};
        c.rfOn = "SWPF;LEVEL on";
        c.rfOff = "SWPF;LEVEL off";
        c.refLevel = {"SWP {c};RL {v} ", "SWP {c};RL?"};
        c.vertRes = {"SWP {c};SC {v} ", "SWP {c};SC?"};
        c.channel = "CH {v};ON";
        c.input = "SWP {c},{L}";
        c.inputLetters = "BCD";
        c.averageOn = "SWP {c};AVG {v}";
        c.averageOff = "SWP {c};AVG OFF";
        c.dcOn = "SEN A;DC;SEN B;DC;SEN C;DC";
        c.dcOff = "SEN A;AC;SEN B;AC;SEN C;AC";
        c.zero = "ZERO A;ZERO B;ZERO C";
        c.fixedPoints = 512;
        c.peak = "CUR {c};ON;SCH MAX";
        // Write only: the query is empty because reading goes through markerFreqRead. 2.4e9 Hz is
        // sent as 2400.
        c.markerX = {"CUR {c};FREQ {v} ", "", 1e-6};
        c.markerFreqRead = Mi6501MarkerRead;
        c.markerLevelRead = Mi6501LevelRead;
        c.trace = Mi6501Trace;
        return c;
    }

    // One row per model: its ordinal, its name in the model list, its block and flags.
    static const TScalar::TFamilies &Table()
    {
        using M = TSCtype;
        // Built once, on the first call, and kept until the program ends, so references to a block
        // taken from it stay valid.
        static const TScalar::TFamilies table = {
            {M::SC6200, "IFR6200", Ifr6200()},
            {M::SC6800, "IFR6800", Ifr6800()},
            {M::SC8757, "HP8757", Hp8757(), ffSourcePassThrough},
            {M::SC6501, "MI6501", Mi6501()},
        };
        return table;
    }
};

const TScalar::TFamilies &TScalar::Families() { return TScFamilies::Table(); }

const QStringList &TScalar::ModelNames() { return Families().Names(); }

// Looks the block up afresh on each call, so a change of model takes effect with the next command.
const TScCommands &TScalar::Commands() const { return Families()[int(Model())]; }

bool TScalar::FamilyHas(TFamilyFlag flag) const { return Families().Has(int(Model()), flag); }
