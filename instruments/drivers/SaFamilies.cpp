// The spectrum analyser families' command tables: one block per family, each
// a TSaCommands whose fields and command texts SaCommands.h explains, with
// the family's trace reader beside it. The driver's operations (SpecAna.cpp,
// SaTrace.cpp) are common to every family and only read the block of the
// family the Model property names.
//
// A new family: add its member to TSAtype (SpecAna.h), write its block here
// - start from the block it is closest to and change what differs - give it
// a row in Table() with its display name and flags (FamilyTable.h), and give
// it rows in
// tests/instruments/SpecAnaCommandTest.cpp (and its trace in the simulated
// analyser, tests/instruments/sim/SimSpecAna.cpp).
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/SaCommands.h"
#include "instruments/drivers/SaHandheld.h"
#include "instruments/drivers/SaIvi.h"
#include "instruments/drivers/SaUsb.h"
#include "instruments/drivers/SpecAna.h"
#include "numeric/Errors.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

// Being [[noreturn]], it lets callers go straight on after a failed check: Ifr2399Trace, for
// instance, uses the position of the bracket without an else.
[[noreturn]] void TraceError(const QString &what)
{
    throw ETrellinError(("Trace read error: " + what).toStdString());
}

[[noreturn]] void NoSuchTrace(int trace)
{
    TraceError("this analyser offers no trace " + QString::number(trace));
}

// Text values go through single precision, as the analysers hold them.
std::vector<double> Single(const std::vector<double> &values)
{
    // Rounding through float keeps about seven significant digits, so a text reply of -73.12
    // becomes about -73.120003, the same value a 32-bit binary block would have given.
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values)
        out.push_back(double(float(v)));
    return out;
}

// Every float has an exact double, so nothing is rounded here and Single() is not needed on binary
// blocks.
std::vector<double> Widen(const std::vector<float> &values) { return {values.begin(), values.end()}; }

// The value of a menu code: codes[answer], or otherwise.
double Code(const std::vector<double> &codes, int answer, double otherwise)
{
    // The sign is tested before the cast, because a negative answer turned into size_t would
    // become a huge index. With the codes {10, 5, 2, 1, 0.5}, answer 2 gives 2, while 5 or -1
    // gives the fallback.
    return answer >= 0 && std::size_t(answer) < codes.size() ? codes[std::size_t(answer)] : otherwise;
}

} // namespace

// Each builder returns its block by value, and a related family copies that block and overwrites
// what differs. A change in Esa() therefore also reaches Psa, Fse, Fsp, Fsu, Fsh, Zvh, Rsa3308 and
// Ifr2390 wherever they do not replace the field. Hp8566() is in the same way the base of Hp70000
// and Hp8560, and through Hp8560 of Hp8590, Msa2602, Ifr2399 and R3267.
struct TSaFamilies {
    using C = TSaCommands;
    using S = TSaSetting;

    // ---- Readers shared by several families

    // A trace request of the table, or the refusal of a trace without one.
    static void Request(TSpecAna &a, const std::vector<const char *> &requests, int trace)
    {
        // Trace numbers count from 1, so trace 1 is entry 0. The range is tested first, as the
        // text is only looked at for a valid index; an empty text marks a number the family has no
        // request for, such as 7 in Rsa3308Trace.
        if (trace < 1 || std::size_t(trace) > requests.size() || !*requests[std::size_t(trace - 1)])
            NoSuchTrace(trace);
        a.Write(QString::fromLatin1(requests[std::size_t(trace - 1)]));
    }

    // Values of a whole reply read line by line until count are in (a bus
    // that ends a reply at its last byte gives them in one read).
    static std::vector<double> Lines(TSpecAna &a, int count)
    {
        // A read may bring one value or many: "1\n2\n" splits into "1", "2" and an empty rest, and
        // gives two values. Empty pieces are skipped only when a read holds several lines; a read
        // that is one blank line counts as a value of 0, so the later values keep their places.
        // Values beyond count are dropped.
        std::vector<double> values;
        while (int(values.size()) < count) {
            const QStringList lines = a.Read().split(u'\n');
            const std::size_t before = values.size();
            for (const QString &line : lines)
                if (int(values.size()) < count && (lines.size() == 1 || !line.trimmed().isEmpty()))
                    values.push_back(ReplyNumberOr(line, 0));
            // A read that added nothing must end the loop with an error, since the count would
            // otherwise never be reached if the analyser went on sending blank lines.
            if (values.size() == before)
                TraceError("the analyser's reply holds no values after " + QString::number(before));
        }
        return values;
    }

    // ---- The SCPI analysers (ESA, PSA, PXA, FSE, FSP, FSU, ZVH, FSH)

    static void ScpiTrace(TSpecAna &a, int trace)
    {
        // *WAI makes the analyser finish its pending operations before it takes the commands that
        // follow, so the trace is not fetched from a sweep still under way.
        a.Write(QStringLiteral("*WAI"));
        const TSAtype m = a.Smodel();
        const bool noiseFigure = m == TSAtype::HPESA || m == TSAtype::HPPSA || m == TSAtype::PXA;
        // Numbers above 3 ask for a noise-figure result. The analyser's configured measurement
        // then decides which one: an answer holding "NFIG" turns 4 into 5. Number 7, the last
        // request of the list, is kept only when the answer holds none of the three words. The
        // simulated route is let through without the mode check.
        if (noiseFigure && trace > 3) {
            if (a.Fnsel != TSpecAna::NoiseFigureMode && a.RCtype() != rc_sim)
                throw ETrellinError("Intrument not in Noise figure mode");
            const QString conf = a.Query(QStringLiteral("CONF?")).toUpper();
            if (conf.contains(QLatin1String("GAIN")))
                trace = 4;
            if (conf.contains(QLatin1String("NFIG")))
                trace = 5;
            if (conf.contains(QLatin1String("NFACT")))
                trace = 6;
        }
        // The start and stop queries have to be finished before the trace is requested, because
        // the next reply read after the request must be the trace itself.
        const double start = a.GetStart();
        const double stop = a.GetStop();
        // An ASCII list is as long as the sweep; asked before the trace is requested.
        const int n = a.AsciiMode ? a.TracePoints() : 0;
        // The format chosen here and the reader used below belong together: FORM ASC with
        // AsciiListValues, swapped REAL,32 with ReadFloatBlock(false, ...). Changing one without
        // the other gives wrong levels.
        a.Run(a.AsciiMode ? "FORM ASC" : "FORM REAL,32\nFORM:BORD SWAP");
        static const std::vector<const char *> scpi = {"TRAC? TRACE1", "TRAC? TRACE2", "TRAC? TRACE3"};
        // The position in the list is the trace number, so the three ordinary traces must stay in
        // front and the noise-figure results at 4 to 7, the numbers assigned above.
        static const std::vector<const char *> nf = {"TRAC? TRACE1",       "TRAC? TRACE2",       "TRAC? TRACE3",
                                                     ":READ:CORR:GAIN?",   ":READ:CORR:NFIG?",   ":READ:CORR:NFACT?",
                                                     ":READ:CORR:TEFF?"};
        Request(a, noiseFigure ? nf : scpi, trace);
        std::vector<double> values;
        if (a.AsciiMode) {
            // The header is "#", one digit telling how many length digits follow, and those
            // digits. For "#42048-70.1," the digit is 4, so 4 + 2 = 6 characters go and the list
            // starts at "-70.1".
            QString text = a.Read();
            // The FSE heads its list with a block header.
            if (m == TSAtype::FSE && text.size() > 1 && text.at(1).isDigit())
                text.remove(0, text.at(1).digitValue() + 2);
            values = Single(AsciiListValues(text, n));
        } else {
            // Asked for with the least significant byte first.
            values = Widen(a.ReadFloatBlock(false, TSpecAna::MaxTracePoints));
        }
        // The step comes from the values received: 401 values have 400 gaps, so a sweep of 400 MHz
        // gives 1 MHz. A single value has no gap, and the test keeps the division by zero out.
        a.AddLevels(values, start, values.size() > 1 ? (stop - start) / double(values.size() - 1) : 0);
    }

    // This is the base block of the SCPI analysers. Frequencies carry "HZ", so 1 GHz leaves as
    // "FREQ:CENT 1000000KHZ" with the default kilohertz word.
    static C Esa()
    {
        C c;
        c.modeAsk = "INST:NSEL?";
        c.frequency = {"FREQ:CENT {v}HZ", "FREQ:CENT? "};
        c.start = {"FREQ:STAR {v}HZ", "FREQ:STAR? "};
        c.stop = {"FREQ:STOP {v}HZ", "FREQ:STOP? "};
        c.span = {"FREQ:SPAN {v}HZ", "FREQ:SPAN?"};
        // The initialiser fills the members in order, so the two scales and the whole flag have to
        // be written out, even at their defaults, to reach the text for the automatic value.
        c.rbw = {"BAND {v}HZ", "BAND?", 1, 1, false, "BAND AUTO ON"};
        c.vbw = {"BAND:VID {v}HZ", "BAND:VID?", 1, 1, false, "BAND:VID:AUTO ON"};
        c.fixedPoints = 401;
        // The places follow Tdettype, not the alphabet or the analyser's menu. An empty place
        // sends nothing, so choosing that detector leaves the analyser as it is.
        c.detector = {"DET POS", "DET NEG", "DET NORM", "DET SAMP", "", "DET:AUTO ON"};
        c.averageOn = "SENSE:AVER:COUNT {v}";
        c.averageOff = "SENSE:AVER:STAT OFF";
        c.averageAsk = "SENSE:AVER:COUNT?";
        c.level = {"DISP:WIND:TRACE:Y:RLEV {v}", "DISP:WIND:TRACE:Y:RLEV?"};
        c.levelCachedInNoiseMode = true;
        c.vertRes = {"DISP:WIND:TRACE:Y:PDIV {v}", "DISP:WIND:TRACE:Y:PDIV?"};
        // The attenuator is read as a checked integer, hence the true; its automatic value is 999
        // where the bandwidths use 0.
        c.atten = {"POW:ATT {v}", "POW:ATT?", 1, 1, true, "POW:ATT:AUTO ON"};
        c.sweepTime = {"SWEEP:TIME {v}", "SWEEP:TIME?", 1, 1, false, "SWEEP:TIME:AUTO ON"};
        c.linearOn = "DISP:WIND:TRACE:Y:SPAC LIN";
        c.linearOff = "DISP:WIND:TRACE:Y:SPAC LOG";
        c.noiseOn = "CALC:MARK:FUNC NOISE";
        c.noiseOff = "CALC:MARK:FUNC OFF";
        c.markerX = {":CALC:MARK:X {v}", ":CALC:MARK:X?"};
        c.peak = ":CALC:MARK:MAX";
        c.markerLevel = ":CALC:MARK:Y?";
        c.single = "INIT:CONT OFF";
        c.cont = "INIT:CONT ON";
        // The text is one line and goes out in a single write. The *WAI in it holds back whatever
        // is sent next until the sweep has ended.
        c.takeSweep = "INIT:IMM; *WAI";
        c.trace = ScpiTrace;
        return c;
    }

    // The ESA's commands with the sweep points of its own.
    static C Psa()
    {
        // The fixed count inherited from Esa() is cleared so that the points setting takes its
        // place. The PXA row of Table() uses this block too.
        C c = Esa();
        c.fixedPoints = 0;
        c.points = {"SENS:SWE:POIN {v}", "SENS:SWE:POIN?"};
        return c;
    }

    // The R&S analysers: their own level, detector, attenuator and noise words.
    static C Fse()
    {
        // Only the fields named below differ from the ESA. Frequencies, bandwidths, averaging,
        // markers, sweep control and the trace reader stay those of Esa().
        C c = Esa();
        c.modeAsk = "";
        c.fixedPoints = 500;
        // Just this one detector word is replaced; the other five places keep the ESA's texts.
        c.detector[dtnormal] = "DET APE";
        c.level = {"DISP:TRACE:Y:RLEV {v}DBM", "DISP:TRACE:Y:RLEV?"};
        c.levelCachedInNoiseMode = false;
        c.atten = {"INP:ATT {v}", "INP:ATT?", 1, 1, true, "INP:ATT:AUTO ON"};
        // Empty texts are needed here to drop the inherited commands, as this family is sent
        // nothing for linear or logarithmic display.
        c.linearOn = c.linearOff = "";
        c.noiseOn = "CALC:MARK:FUNC:NOISE ON";
        c.noiseOff = "CALC:MARK:FUNC:NOISE OFF";
        return c;
    }

    // The scale over the ten divisions.
    static C Fsp()
    {
        C c = Fse();
        c.fixedPoints = 501;
        // The driver counts per division and the analyser over the whole screen: 10 dB per
        // division goes out as 100, and the answer 100 comes back as 100 x 0.1 = 10. The two
        // factors must stay inverse to each other.
        c.vertRes = {"DISP:WIND:TRACE:Y:SCAL {v}", "DISP:WIND:TRACE:Y:SCAL?", 10, 0.1};
        return c;
    }

    static C Fsu()
    {
        // The full-screen scale factors of Fsp() stay in force; only the point count changes from
        // fixed to asked.
        C c = Fsp();
        c.fixedPoints = 0;
        c.points = {"SENS:SWE:POIN {v}", "SENS:SWE:POIN?"};
        return c;
    }

    // The handheld R&S analysers average over sweeps and ask their points.
    static C Fsh()
    {
        C c = Fsp();
        c.fixedPoints = 0;
        // With an empty set command the number of points can be asked but is not sent to the
        // analyser.
        c.points = {"", "SENS:SWE:POIN?"};
        // Each line is a command of its own: first the sweep count, then the trace mode. Switching
        // off puts the count back to 1, so that the averaging query then answers a number below 2,
        // which the driver counts as off.
        c.averageOn = "SWEEP:COUNT {v}\nDISP:TRAC:MODE AVER";
        c.averageOff = "SWEEP:COUNT 1\nDISP:TRAC:MODE WRITE";
        c.averageAsk = "SWEEP:COUNT?";
        return c;
    }

    // The ZVH is a network analyser too: its spectrum mode is asked once.
    static void ZvhMode(TSpecAna &a)
    {
        // A mode number of 0 means the mode is not known yet, so it is asked and changed only if
        // the answer is not exactly "SAN". Any number other than 0 and 1 is a known different
        // mode, which is changed without asking.
        if (a.Fnsel == 0) {
            if (a.Query(QStringLiteral("INST?")) != QLatin1String("SAN"))
                a.Write(QStringLiteral("INST SAN"));
        } else if (a.Fnsel != 1) {
            a.Write(QStringLiteral("INST SAN"));
        }
        // From here on the function sends nothing until the mode number is set to something else,
        // which keeps the query from being repeated before later operations.
        a.Fnsel = 1;
    }

    static C Zvh()
    {
        // The init text selects the spectrum mode at initialisation, and ZvhMode covers the case
        // that the mode has changed or is unknown later.
        C c = Fsh();
        c.init = "INST SAN";
        c.modeCode = ZvhMode;
        return c;
    }

    // ---- Agilent FFSA (its own SCPI tree, big-endian blocks)

    static void FfsaTrace(TSpecAna &a, int trace)
    {
        // As in ScpiTrace, every query comes before the trace request. The step is again worked
        // out from the number of values that arrived.
        const double start = a.GetStart();
        const double stop = a.GetStop();
        const int n = a.AsciiMode ? a.TracePoints() : 0;
        // NORM puts the most significant byte first, the reverse of the order in ScpiTrace, and so
        // the block is read with true below.
        a.Run(a.AsciiMode ? "FORM ASC" : "FORM REAL,32\nFORM:BORD NORM");
        // The trace number is part of the command word, so no list of requests is needed: trace 2
        // asks "TRAC2:DATA?".
        a.Write("TRAC" + QString::number(trace) + ":DATA?");
        std::vector<double> values;
        if (a.AsciiMode)
            values = Single(AsciiListValues(a.Read(), n));
        else
            values = Widen(a.ReadFloatBlock(true, TSpecAna::MaxTracePoints));
        a.AddLevels(values, start, values.size() > 1 ? (stop - start) / double(values.size() - 1) : 0);
    }

    static C Ffsa()
    {
        // The video bandwidth and sweep time are not set below, so they keep empty texts: nothing
        // is sent for them and their cached values are all there is.
        C c;
        // The *OPC? answers only when the mode change is complete. Because of {ask} the driver
        // waits for that answer and drops it, so the next command meets an analyser already in its
        // spectrum mode.
        c.modeSelect = "{ask}INST:SEL \"SA\";*OPC?";
        c.frequency = {":SENSE:FREQ:CENT {v}HZ", ":SENSE:FREQ:CENT? "};
        c.start = {":SENSE:FREQ:START {v}HZ", ":SENSE:FREQ:START? "};
        c.stop = {":SENSE:FREQ:STOP {v}HZ", ":SENSE:FREQ:STOP? "};
        c.span = {":SENSE:FREQ:SPAN {v}HZ", ":SENSE:FREQ:SPAN? "};
        c.rbw = {":SENSE:BAND {v}", "BAND?", 1, 1, false, "BAND:AUTO ON"};
        c.points = {"SENS:SWE:POIN {v}", "SENS:SWE:POIN?"};
        c.detector = {":SENSE:DET:FUNC POS", ":SENSE:DET:FUNC NEG", ":SENSE:DET:FUNC NORM", ":SENSE:DET:FUNC SAMP",
                      "", ":SENSE:DET:FUNC AUTO"};
        c.averageOn = "SENSE:AVER:COUNT {v}";
        c.averageOff = "SENSE:AVER OFF";
        c.averageAsk = "SENSE:AVER:COUNT?";
        c.level = {"DISP:WIND:TRACE1:Y:RLEV {v}", "DISP:WIND:TRACE1:Y:RLEV?"};
        c.vertRes = {"DISP:WIND:TRACE1:Y:PDIV {v}", "DISP:WIND:TRACE1:Y:PDIV?"};
        c.atten = {":SENSE:POW:ATT {v}", ":SENSE:POW:ATT?", 1, 1, true, ":SENSE:POW:ATT:AUTO ON"};
        c.linearOn = "AMPL:SCAL LIN";
        c.linearOff = "AMPL:SCAL LOG";
        c.noiseOn = "CALC:MARK1:FUNC NOISE";
        c.noiseOff = "CALC:MARK1:FUNC OFF";
        c.markerX = {":CALC:MARK1:X {v}", ":CALC:MARK1:X?"};
        c.peak = ":CALC:MARK1:FUNC:MAX";
        c.markerLevel = ":CALC:MARK1:Y?";
        // The sweep commands use the same awaited *OPC?. Without {ask} its answer would stay
        // unread and be taken for the reply to the next query.
        c.single = "{ask}INIT:CONT OFF;*OPC?";
        c.cont = "{ask}INIT:CONT ON;*OPC?";
        c.takeSweep = "{ask}INIT;*OPC?";
        c.trace = FfsaTrace;
        return c;
    }

    // ---- HP8566/7/8B and HP70000 (the "OA" queries)

    // 1001 values, one per line, from start to stop; a line that is no number is 0.
    static void Hp8566Trace(TSpecAna &a, int trace)
    {
        // The step divides by 1000 because 1001 values have 1000 gaps: a sweep from 0 to 1 GHz
        // gives 1 MHz. Trace 1 reads TA, and any other number reads TB.
        const double start = a.GetStart();
        const double stop = a.GetStop();
        a.Write(QLatin1String(trace == 1 ? "O3;TA;" : "O3;TB;"));
        a.AddLevels(Single(Lines(a, 1001)), start, (stop - start) / 1000);
    }

    static C Hp8566()
    {
        // This is the base block for the HP-style families. Their command words end in a unit, and
        // the kilohertz form of that unit differs between families, so each of them has to check
        // kiloHertz.
        C c;
        c.kiloHertz = "KZ";
        c.reset = "IP";
        // The fixed identity stands in for an answer; families built on this block have to clear
        // it if they are to be asked.
        c.fixedInfo = "HP8566";
        c.frequency = {"CF {v}HZ", "CF OA"};
        c.start = {"FA {v}HZ", "FA OA"};
        c.stop = {"FB {v}HZ", "FB OA"};
        c.span = {"SP {v}HZ", "SP OA"};
        c.rbw = {"RB {v}HZ", "RB OA", 1, 1, false, "CR"};
        c.vbw = {"VB {v}HZ", "VB OA", 1, 1, false, "CV"};
        c.fixedPoints = 1001;
        // The empty third place means that no command is sent for the normal detector.
        c.detector = {"DET POS", "DET NEG", "", "DET SMP", "", ""};
        c.averageOn = "VAVG {v};";
        c.averageOff = "VAVG OFF";
        c.averageAsk = "VAVG OA ";
        c.level = {"RL {v}DM", "RL OA"};
        c.vertRes = {"LG {v}DB", "LG OA"};
        c.atten = {"AT {v}DB", "AT OA", 1, 1, true, "CA"};
        // There is no query for the sweep time, so the driver knows only the value it last set.
        c.sweepTime = {"ST {v}S", "", 1, 1, false, "ST AUTO"};
        c.noiseOn = "NI 1";
        c.noiseOff = "NIF";
        c.markerX = {"MKMP 1,{v}HZ;", "MKF?;"};
        c.peak = "MKPK HI";
        c.markerLevel = "MKA?";
        c.single = "SNGLS";
        c.cont = "CONTS";
        c.takeSweep = "TS";
        c.trace = Hp8566Trace;
        return c;
    }

    static C Hp70000()
    {
        C c = Hp8566();
        c.kiloHertz = "KHZ";
        // Clearing the fixed identity lets the default "*IDN?" be asked. Everything else,
        // including the trace reader with its 1001 values, is that of Hp8566().
        c.fixedInfo = nullptr;
        return c;
    }

    // ---- HP8560 and HP8590 (the "?" queries)

    static void Hp8560Trace(TSpecAna &a, int trace)
    {
        const int n = a.TracePoints();
        // TraceStep is given the number of gaps, one less than the number of points: 600 for the
        // 601 points of the HP8560 and 400 for the 401 of the HP8590, which shares this reader.
        const double step = a.TraceStep(n - 1);
        const double start = a.GetStart();
        a.Write(QLatin1String(trace == 1 ? "TDF P;TRA?" : "TDF P;TRB?"));
        // The whole trace is expected in one reply as a comma-separated list of n numbers, unlike
        // the line-by-line reply of the HP8566.
        a.AddLevels(Single(NumberList(a.Read(), u',', n)), start, step);
    }

    static C Hp8560()
    {
        C c = Hp8566();
        c.kiloHertz = "KHZ";
        c.fixedInfo = nullptr;
        c.info = "ID;";
        // Only the query texts change here; the set commands "CF", "FA", "FB" and "SP" are still
        // those of Hp8566().
        c.frequency.ask = "CF?";
        c.start.ask = "FA?";
        c.stop.ask = "FB?";
        c.span.ask = "SP?";
        c.rbw = {"RB {v}HZ", "RB?", 1, 1, false, "RB AUTO"};
        c.vbw = {"VB {v}HZ", "VB?", 1, 1, false, "VB AUTO"};
        c.fixedPoints = 601;
        // Switching off sends the count itself, so a count of 1 goes out as "VAVG 1;". The
        // families built on this block replace it where they have an off command.
        c.averageOff = "VAVG {v};";
        c.averageAsk = "VAVG? ";
        c.level = {"RL {v}DB", "RL?"};
        c.vertRes = {"LG {v}DB", "LG?"};
        c.atten = {"AT {v}DB", "AT?", 1, 1, true, "AT AUTO;"};
        c.noiseOn = "MKNOISE ON";
        c.noiseOff = "MKNOISE OFF";
        c.markerX = {"MKF {v}HZ;", "MKF?;"};
        c.trace = Hp8560Trace;
        return c;
    }

    static C Hp8590()
    {
        C c = Hp8560();
        // The trace reader takes its length from the point count, so changing this number is
        // enough to make it read 401 values.
        c.fixedPoints = 401;
        return c;
    }

    // ---- Anritsu MS/MSA26xx: the HP8560's words, its own trace in 1/100 dB

    static void Msa2602Trace(TSpecAna &a, int trace)
    {
        // The fixed 500 is the number of gaps between the 501 points requested below, and has to
        // change together with that request and with fixedPoints in Msa2602().
        const double step = a.TraceStep(500);
        const double start = a.GetStart();
        a.Write(QStringLiteral("BIN 0"));
        a.Write(QLatin1String(trace == 1 ? "XMA? 0,501" : "XMB? 0,501"));
        std::vector<double> values = NumberList(a.Read(), u',');
        // The analyser sends whole hundredths of a dB: -7312 becomes -73.12. The division is done
        // in double precision, and Single() rounds only the final level.
        for (double &v : values)
            v /= 100;
        a.AddLevels(Single(values), start, step);
    }

    static C Msa2602()
    {
        C c = Hp8560();
        c.reset = "*RST";
        c.info = "*IDN?";
        c.init = "IP;DET 1";
        c.fixedPoints = 501;
        // The two averaging texts and the marker texts below put back the words of Hp8566(), which
        // Hp8560() had replaced.
        c.averageOff = "VAVG OFF";
        c.averageAsk = "VAVG OA ";
        c.noiseOn = "MEAS NOISE, ON";
        c.noiseOff = "MEAS NOISE, OFF";
        c.markerX = {"MKMP 1,{v}HZ;", "MKF?;"};
        c.trace = Msa2602Trace;
        return c;
    }

    // ---- IFR 2399: HP-like words, its trace in brackets

    // The points are known only once set; until then the list decides.
    static void Ifr2399Trace(TSpecAna &a, int trace)
    {
        const int n = a.GetPoints();
        const double start = a.GetStart();
        const double stop = a.GetStop();
        a.Write(QLatin1String(trace == 1 ? "TDF DEC;TRAALL?;" : "TDF DEC;TRBALL?;"));
        QString text = a.Read();
        // Whatever stands before the bracket is a heading and would spoil the first number. A
        // missing bracket gives -1, and is refused rather than read as a list without a heading.
        const qsizetype open = text.indexOf(u'[');
        if (open < 0)
            TraceError(QStringLiteral("the analyser's answer holds no \"[\""));
        text.remove(0, open + 1);
        // A known point count is passed on as the length; otherwise the limit is MaxTracePoints
        // and the step below is worked out from the number of values really read.
        const std::vector<double> values = NumberList(text, u';', n > 0 ? n : TSpecAna::MaxTracePoints);
        a.AddLevels(Single(values), start, values.size() > 1 ? (stop - start) / double(values.size() - 1) : 0);
    }

    static C Ifr2399()
    {
        C c = Hp8560();
        c.reset = "*RST";
        c.info = "*IDN?";
        // No points query is given either, so a count of 0 lasts until the points are set;
        // Ifr2399Trace is written to cope with that.
        c.fixedPoints = 0;
        c.detector = {"DET POS", "DET NEG", "DET NRM", "DET SAM", "", ""};
        c.averageOn = "AVGC {v};AVG ON;";
        c.averageOff = "AVG OFF";
        c.averageAsk = "AVGC?";
        c.markerX = {"MKN {v}HZ", "MKN?;"};
        c.single = "TRGSWP 1";
        c.cont = "TRGSWP 0";
        // The inherited "TS" has to be emptied, as this family is sent no command for taking a
        // sweep.
        c.takeSweep = "";
        c.trace = Ifr2399Trace;
        return c;
    }

    // ---- Advantest R3267: raw 12800-per-screen samples

    static int R3267Points(TSpecAna &a) { return a.QueryInt(QStringLiteral("TP?")) == 0 ? 501 : 1001; }

    static void R3267Trace(TSpecAna &a, int trace)
    {
        // The samples are bare screen positions, so the reference level and the scale must be
        // asked first to turn them into levels. The value 1792 is the bottom line of the screen,
        // and 1792 + 12800 = 14592 is the reference level at the top.
        const int n = a.TracePoints();
        const double step = a.TraceStep(n - 1);
        const double start = a.GetStart();
        const double ref = a.QueryVal(QStringLiteral("RL?"));
        double scale = 0, offset = 0;
        if (a.QueryInt(QStringLiteral("AUNITS?")) < 5) {
            // Logarithmic display: ten divisions of dd lie below the reference. With a reference
            // of 0 and code 0, dd is 10, the offset -100 and the scale 100 / 12800 = 0.0078125, so
            // sample 8192 gives 6400 x 0.0078125 - 100 = -50. An unknown code counts as 10 dB.
            const int code = ReplyInt(a.QueryVal(QStringLiteral("DD?")), QStringLiteral("DD?"));
            const double dd = Code({10, 5, 2, 1, 0.5}, code, 10);
            offset = ref - 10 * dd;
            scale = 10 * dd / 12800;
        } else {
            // Linear display: the screen covers the top 1/ll of the reference. With ll = 2 the
            // bottom is half the reference and sample 14592 is the full reference; with ll = 1,
            // also used for an unknown code, the bottom is 0.
            const int code = ReplyInt(a.QueryVal(QStringLiteral("LL?")), QStringLiteral("LL?"));
            const double ll = Code({1, 2, 5, 10}, code, 1);
            scale = ref / 12800 / ll;
            offset = ref - ref / ll;
        }
        std::vector<double> raw;
        // The serial line gets the samples as text, one per line; the other routes get them as two
        // bytes each. Both branches fill raw with the same units, so the conversion below serves
        // both.
        if (a.RCtype() == rc_rs232) {
            a.Write(QStringLiteral("DL3"));
            a.Write(QLatin1String(trace == 1 ? "TAA?" : "TAB?"));
            raw = Lines(a, n);
            a.Write(QString());
        } else {
            a.Write(QStringLiteral("DL2"));
            a.Write(QLatin1String(trace == 1 ? "TBA?" : "TBB?"));
            // Each sample comes with its high byte first: 0x39 0x00 is 57 x 256 = 14592. The cast
            // to quint8 is needed because a plain char may be signed, and bytes from 0x80 up would
            // then turn negative.
            const QByteArray bytes = a.ReadExactly(2 * n);
            for (int i = 0; i < n; ++i)
                raw.push_back((quint8(bytes.at(2 * i)) << 8) | quint8(bytes.at(2 * i + 1)));
        }
        for (double &v : raw)
            v = (v - 1792) * scale + offset;
        a.AddLevels(raw, start, step);
    }

    static C R3267()
    {
        C c = Hp8560();
        c.kiloHertz = "KZ";
        c.reset = "*RST";
        c.info = "*IDN?";
        c.init = "ATMIN 0DB";
        // Only the words for the automatic value change; the set and query texts remain those of
        // Hp8560().
        c.rbw.automatic = "BA";
        c.vbw.automatic = "VA";
        // The inherited count is cleared so that R3267Points is asked, which knows just two
        // answers: 501 for 0 and 1001 for anything else.
        c.fixedPoints = 0;
        c.askPoints = R3267Points;
        c.detector = {"DET POS", "DET NEG", "DET NRM", "DET SMP", "", "DET NRM"};
        c.averageOn = "SWPCNT{v}\nAAVG ON";
        c.averageOff = "AAVG OFF";
        c.averageAsk = "SWPCNT?";
        c.vertRes = {"DD {v}", "DD?"};
        // The scale is set as a value but answered as an index: "DD 2" sets 2 dB, and the answer 2
        // also means 2 dB, but the answer 0 means 10. R3267Trace holds the same list for its own
        // conversion, so the two must be kept alike.
        c.vertResCodes = {10, 5, 2, 1, 0.5};
        c.atten = {"ATMIN 0DB\nAT {v}DB", "AT?", 1, 1, true, "AT AUTO"};
        // An empty setting removes the inherited "ST" commands, which leaves the sweep time a
        // cached value only.
        c.sweepTime = {};
        c.noiseOn = "NI 1";
        c.noiseOff = "NIF";
        c.markerX = {"MF{v}HZ", "MF?"};
        c.peak = "PS";
        c.markerLevel = "ML?";
        c.trace = R3267Trace;
        return c;
    }

    // ---- IFR 2309/2310: start and stop through span and centre

    // Sets the start from centre and span, as the trace readers of these families do.
    static void StartFromCentre(TSpecAna &a)
    {
        // A centre of 100 MHz and a span of 20 MHz give a start of 90 MHz. Since this sends
        // queries, the readers call it before they request their trace.
        const double centre = a.GetFrequency();
        a.SetStart(centre - a.GetSpan() / 2);
    }

    static void Ifr2309Trace(TSpecAna &a, int)
    {
        // The trace number is ignored, as the family has a single trace to fetch.
        StartFromCentre(a);
        a.Write(QStringLiteral(":FETC:SPEC:TRAC:ASC?"));
        const QString text = a.Read();
        const double start = a.GetStart();
        // The step is always a five-hundredth of the span, matching the fixed 501 points of the
        // block and not the length of the list received.
        a.AddLevels(Single(NumberList(text, u',')), start, a.GetSpan() / 500);
    }

    static C Ifr2309()
    {
        C c;
        c.init = ":SPEC:WIND AUTO\n:SPEC:DISP:VRES 10\n:POW:INP LOW\n:INIT:CONT: OFF";
        // There is no "HZ" after the value, so the centre is sent in full hertz and is not turned
        // into kilohertz as the span is.
        c.frequency = {"FREQ:REF {v}", "FREQ:REF?"};
        c.startStopByCentre = true;
        c.span = {"FREQ:SPAN {v}HZ", "FREQ:SPAN?"};
        c.rbw = {":SPEC:NBAN {v}", ":SPEC:NBAN?"};
        c.fixedPoints = 501;
        // One command serves for both cases, since the count itself tells the analyser whether to
        // average: 16 switches it on, 1 off.
        c.averageOn = c.averageOff = ":SPEC:AVER {v}";
        c.averageAsk = ":SPEC:AVER?";
        // Two commands set the level, one for the top of the display and one for the power
        // reference, to the same value. Reading asks the second alone.
        c.level = {":SPEC:DISP:TOP {v}\n:POW:REF {v}", ":POW:REF?"};
        c.vertRes = {":SPEC:DISP:VRES {v}", ":SPEC:DISP:VRES?"};
        c.input = {":POW:INP HIGH", ":POW:INP LOW", ":POW:INP SENS"};
        c.markerX = {":SPEC:MARK:TOFR {v}", ":FETCH:SPEC:FREQ?"};
        c.peak = ":SPEC:MARK:TOPK";
        c.markerLevel = ":FETCH:SPEC:LEV?";
        c.single = "INIT:CONT OFF";
        c.cont = "INIT:CONT ON";
        // Nothing here reports the end of the sweep, so a pause of 50 milliseconds is put between
        // its start and the next command.
        c.takeSweep = "INIT:IMM\n{pause 50}";
        c.trace = Ifr2309Trace;
        return c;
    }

    static C Ifr2310()
    {
        C c = Ifr2309();
        // The mode must be selected before the settings that belong to it. The rest repeats the
        // text of Ifr2309(), so a change there has to be made here as well.
        c.init = ":INST:SEL SPECTRUM\n:SPEC:WIND AUTO\n:SPEC:DISP:VRES 10\n:POW:INP LOW\n:INIT:CONT: OFF";
        c.modeSelect = ":INST:SEL SPECTRUM";
        return c;
    }

    // ---- IFR 2390: frequencies read in MHz, raw trace samples

    static void Ifr2390Trace(TSpecAna &a, int trace)
    {
        a.Write(QStringLiteral("*WAI"));
        // The start is worked out and set here, and read back after the trace has arrived, so that
        // the levels begin at a value matching the centre and span.
        StartFromCentre(a);
        const double top = a.QueryVal(QStringLiteral(":SCALe:TOP?;"));
        const double sc = a.QueryVal(QStringLiteral(":SCALe?;"));
        // The scale is used as a divisor just below, so an answer of 0 is refused before anything
        // is calculated.
        if (sc == 0)
            TraceError(QStringLiteral("the analyser reports a scale of 0"));
        const double offset = top - 8 / sc;
        const double scale = sc / 32;
        const int n = a.TracePoints();
        a.Write(QLatin1String(trace == 1 ? "TRACE:DATA?" : "TRACE:DATA? 1"));
        const QString text = a.Read();
        std::vector<double> values = AsciiListValues(text, n);
        for (double &v : values)
            v = v * scale + offset;
        const double start = a.GetStart();
        // The gaps are counted from the point setting, which is also the length the list was read
        // with; a count of 1 gets step 0 instead of a division by zero.
        a.AddLevels(Single(values), start, n > 1 ? a.GetSpan() / (n - 1) : 0);
    }

    static C Ifr2390()
    {
        C c = Esa();
        c.modeAsk = "";
        // The analyser answers in megahertz while the driver keeps hertz: 900 becomes 900000000.
        // Setting needs no factor, because the command carries its own unit.
        c.start.askScale = 1e6;
        c.stop.askScale = 1e6;
        // The analyser's span is a tenth of the driver's: 20 MHz is sent as "FREQ:SPAN 2000KHZ",
        // and the answer 2, in megahertz, gives 2 x 10000000 = 20 MHz again.
        c.span = {"FREQ:SPAN {v}HZ", "FREQ:SPAN?", 0.1, 1e7};
        c.rbw = {"BAND {v}HZ", "RES?", 1, 1e7, false, "BAND AUTO ON"};
        c.fixedPoints = 500;
        // The inherited detector words are blanked one by one, so that choosing a detector sends
        // nothing to this family.
        c.detector = {"", "", "", "", "", ""};
        c.averageOn = "Mod:AVER:COUNT {v}\nMOD:AVER:STAT ON";
        c.averageOff = "MOD:AVER:STAT OFF";
        c.averageAsk = "MOD:AVER:COUNT?";
        c.level = {"INP:RL {v}", "INP:RL?"};
        c.levelCachedInNoiseMode = false;
        c.vertRes = {"SCALE {v}", "SCALE?"};
        // The automatic attenuator is switched off first, in a command of its own, and the value
        // follows.
        c.atten = {"INP:ATTEN:AUTO OFF\nINP:ATTEN {v}", "INP:ATTEN?", 1, 1, true, "INP:ATTEN:AUTO ON"};
        c.sweepTime = {};
        c.linearOn = c.linearOff = c.noiseOn = c.noiseOff = "";
        c.markerX = {"MARK:FREQ {v}", "MARK:FREQ?", 1, 1e6};
        c.peak = ":SYSTEM:KEY 138;KEY 2";
        c.markerLevel = "MARK:AMPL?";
        c.single = "TRIG:MOD SING";
        c.cont = "TRIG:MOD NORM";
        c.takeSweep = "TRIG:ARM; TRIG:ARM";
        c.trace = Ifr2390Trace;
        return c;
    }

    // ---- IFR 6800: one binary result per channel and measurement

    static void Ifr6800Trace(TSpecAna &a, int trace)
    {
        a.SetInput(trace);
        // The four traces are two channels with two measurements each: trace 3 is channel 2,
        // measurement 1. These texts only select; the data is requested separately below, after
        // the selection has been sent.
        static const std::vector<const char *> select = {":CHAN:ACT 1;:MEAS:ACT 1", ":CHAN:ACT 1;:MEAS:ACT 2",
                                                         ":CHAN:ACT 2;:MEAS:ACT 1", ":CHAN:ACT 2;:MEAS:ACT 2"};
        Request(a, select, trace);
        const int n = a.TracePoints();
        const double step = a.TraceStep(n - 1);
        const double start = a.GetStart();
        a.Write(QStringLiteral("MEAS:BIN?"));
        // The reply is two bytes of heading, n values of four bytes and two closing bytes: 1608
        // bytes for 401 points. The closing bytes are not used but must be read, or they would be
        // taken as the start of the next reply.
        const QByteArray bytes = a.ReadExactly(4 * n + 4);
        a.AddLevels(Widen(DecodeFloat32(bytes.mid(2, 4 * n), false)), start, step);
    }

    static C Ifr6800()
    {
        C c;
        c.frequency = {":SAN:RX:CENT {v} ", ":SAN:RX:CENT?"};
        c.start = {":SAN:RX:STAR {v} ", ":SAN:RX:STAR?"};
        c.stop = {":SAN:RX:STOP {v} ", ":SAN:RX:STOP?"};
        c.span = {":SAN:RX:SPAN {v} ", ":SAN:RX:SPAN?"};
        // Setting either bandwidth also switches the automatic coupling off with a second command.
        // Both bandwidths and the attenuator share one command for the automatic value, so making
        // one of them automatic turns the same switch for all three.
        c.rbw = {":SAN:RBAN:VAL {v} \n:san:swe:auto off", ":SAN:RBAN:VAL?", 1, 1, false, ":san:swe:auto on"};
        c.vbw = {":SAN:VBAN:VAL {v} \n:san:swe:auto off", ":SAN:VBAN:VAL?", 1, 1, false, ":san:swe:auto on"};
        c.fixedPoints = 401;
        c.level = {":DISP:SCAL:RLEV {v} ", ":DISP:SCAL:RLEV?"};
        c.vertRes = {":DISP:SCAL:DIV {v} ", ":DISP:SCAL:DIV?"};
        c.atten = {":SAN:ATT:VAL {v}", ":SAN:ATT:VAL?", 1, 1, true, ":san:swe:auto on"};
        c.markerX = {":MARK:ACT:POS {v}", ":MARK:ACT:POS?"};
        c.peak = ":MARK:PEAK:FIND ";
        c.markerLevel = ":MARK:ACT:DATA?";
        c.single = ":SYST:TRIG MEAS";
        c.cont = ":SYST:TRIG AUTO";
        c.takeSweep = "*TRG";
        c.trace = Ifr6800Trace;
        return c;
    }

    // ---- Marconi 2382/3/6: answers with a head and units (QueryVal strips them)

    static void Mi2383Trace(TSpecAna &a, int)
    {
        // The code tells which point of the screen the analyser's frequency stands for. With 100
        // MHz and a span of 20 MHz the trace begins at 90 for code 1 (middle), at 80 for code 2
        // (right edge) and at 100 for any other code (left edge).
        const int code = ReplyInt(a.QueryVal(QStringLiteral("OPHP")), QStringLiteral("OPHP"));
        const double centre = a.GetFrequency();
        const double span = a.GetSpan();
        const double first = code == 1 ? centre - span / 2 : code == 2 ? centre - span : centre;
        const int n = a.TracePoints();
        a.Write(QStringLiteral("OT"));
        // Each value takes nine bytes, of which the first seven are the number, so value i begins
        // at byte 9 x i and 501 points make 4509 bytes. A field that is no number becomes 0 and
        // keeps the values after it in place.
        const QByteArray bytes = a.ReadExactly(9 * n);
        std::vector<double> values;
        for (int i = 0; i < n; ++i)
            values.push_back(ReplyNumberOr(QString::fromLatin1(bytes.mid(9 * i, 7)), 0));
        a.AddLevels(Single(values), first, span / n);
    }

    static C Mi2383()
    {
        C c;
        c.kiloHertz = "KZ";
        c.reset = "PR";
        c.frequency = {"FR {v}HZ", "OPFR"};
        // No start or stop commands are given below, as both are reached through the centre and
        // span commands.
        c.startStopByCentre = true;
        c.span = {"SP {v}HZ", "OPSP"};
        c.rbw = {"WF {v}HZ", "OPWF", 1, 1, false, "WA1"};
        c.vbw = {"VB {v}HZ", "OPVB", 1, 1, false, "VA"};
        c.fixedPoints = 501;
        // The count goes out in both cases, so switching off means sending a count below 2 with
        // the same word.
        c.averageOn = c.averageOff = "AA {v}";
        c.averageAsk = "OPAA ";
        c.level = {"RL {v}DB", "RL?"};
        c.vertRes = {"VS {v}DB", "OPVS"};
        c.atten = {"RF{v}", "OPRF", 1, 1, true, "RA1"};
        c.noiseOn = "WN1";
        c.noiseOff = "WN0";
        c.markerX = {"MK{v}HZ", "OF"};
        c.peak = "PF1";
        c.markerLevel = "OA";
        c.single = "SW0";
        c.cont = "SW1";
        c.takeSweep = "TS";
        c.trace = Mi2383Trace;
        return c;
    }

    // ---- HP4395A and HP4396B: network and spectrum analysers in one

    static void Hp4396Trace(TSpecAna &a, int trace)
    {
        const int n = a.TracePoints();
        const double start = a.GetStart();
        const double stop = a.GetStop();
        // The route decides the format: a comma-separated text list over the serial line, a binary
        // block otherwise. The format command, the reader and the way the step is counted all
        // follow from this one flag.
        const bool serial = a.RCtype() == rc_rs232;
        a.Write(QLatin1String(serial ? "FORM4" : "FORM5"));
        a.Write(QLatin1String(trace == 1 ? "OUTPDTRC?" : "OUTPMTRC"));
        if (serial) {
            a.AddLevels(Single(NumberList(a.Read(), u',', n)), start, n > 1 ? (stop - start) / (n - 1) : 0);
            return;
        }
        std::vector<float> values;
        try {
            // FORM5: the PC's own order, least significant byte first.
            values = a.ReadFloatBlock(false, TSpecAna::MaxTracePoints);
        } catch (const ETrellinError &e) {
            // Only the error about a missing "#" gets this analyser's own wording. The bare throw
            // passes on every other error unchanged, with its original type.
            if (QString::fromStdString(e.what()).contains(QLatin1String("Missing \"#\"")))
                throw ETrellinError("Error in array data:- # missing");
            throw;
        }
        a.AddLevels(Widen(values), start, values.size() > 1 ? (stop - start) / double(values.size() - 1) : 0);
    }

    static C Hp4396()
    {
        C c;
        // The analyser is also a network analyser, so "SA" is sent at initialisation and again
        // whenever the mode number is not 1.
        c.init = "SA";
        c.modeSelect = "SA";
        c.frequency = {"CENT {v} ", "CENT?"};
        c.start = {"STAR {v} ", "STAR?"};
        c.stop = {"STOP {v} ", "STOP?"};
        c.span = {"SPAN {v} ", "SPAN?"};
        c.rbw = {"BW {v} ", "BW?", 1, 1, false, "BWAUTO ON"};
        // This is the one text here with "HZ" after the value, so only the video bandwidth may go
        // out in kilohertz; the others are sent in full hertz.
        c.vbw = {"VBW {v}HZ", "VBW?", 1, 1, false, "VBWAUTO"};
        c.points = {"POIN {v}", "POIN?"};
        c.detector = {"DET POS", "DET NEG", "DET NRM", "DET SAM", "", ""};
        c.averageOn = "AVERFACT {v};";
        c.averageOff = "AVER OFF";
        c.averageAsk = "AVERFACT?";
        c.level = {"REFV {v} ", "REFV?"};
        c.vertRes = {"SCAL {v}", "SCAL?"};
        c.atten = {"ATT {v}", "ATT?", 1, 1, true, "ATTAUTO ON"};
        c.noiseOn = "MRKNOI ON";
        c.noiseOff = "MRKNOI OFF";
        // The marker is switched on in the same line as its position is set, so the position
        // applies to an active marker.
        c.markerX = {"MKR ON;MKRPRM {v}", "MKRPRM?"};
        c.peak = "SEAM PEAK";
        c.markerLevel = "MKRVAL?";
        c.single = "INIT:CONT OFF";
        c.cont = "INIT:CONT ON";
        c.takeSweep = "SING";
        c.trace = Hp4396Trace;
        return c;
    }

    // The HP4395's spectrum side offers no markers, sweep control or trace here.
    static C Hp4395()
    {
        C c = Hp4396();
        c.reset = "PRES";
        // Only the query is removed. The set command stays, and the cached position is then the
        // one reported.
        c.markerX.ask = "";
        c.peak = c.markerLevel = "";
        c.single = c.cont = c.takeSweep = "";
        c.noiseOn = c.noiseOff = "";
        // A null pointer marks the family as having no trace reader; without this line it would
        // inherit Hp4396Trace.
        c.trace = nullptr;
        return c;
    }

    // ---- Agilent E5052: phase-noise analyser; its traces carry their own x values

    static void E5052Trace(TSpecAna &a, int trace)
    {
        a.Write(QStringLiteral(":FORM:DATA REAL32"));
        a.Write(QStringLiteral(":FORM:BORD:SWAP"));
        const QString ask = QStringLiteral(":SENSE:PN:SWEEP:POIN?");
        // The answer is limited to 0 up to MaxTracePoints before it is stored as the point count,
        // and it bounds the loop that fills the screen at the end.
        const int n = ReplyInt(a.QueryVal(ask), ask, 0, TSpecAna::MaxTracePoints);
        a.SetPoints(n);
        if (trace < 1 || trace > 24)
            NoSuchTrace(trace);
        // Six phase-noise traces, two spectrum, eight frequency-and-power, eight transient.
        QString y, x;
        // From trace 7 on the numbers run in pairs, the odd one reading FDAT and the even one
        // FMEM. The first six do not follow this pattern and have their own list below.
        const QString kind = (trace - 1) % 2 == 0 ? QStringLiteral("FDAT") : QStringLiteral("FMEM");
        if (trace <= 6) {
            static const char *const pn[] = {"FDAT", "FMEM", "PDAT", "PMEM", "SDAT", "SMEM"};
            y = ":CALC:PN:TRACE:DATA:" + QLatin1String(pn[trace - 1]) + "?";
            x = QStringLiteral(":CALC:PN:DATA:XDAT?");
        } else if (trace <= 8) {
            y = ":CALC:SP:TRACE:DATA:" + kind + "?";
            x = QStringLiteral(":CALC:SP:DATA:XDAT?");
        } else if (trace <= 16) {
            // Two numbers share each analyser trace: 9 and 10 give TRACE1, 11 and 12 TRACE2, up to
            // 16 with (16 - 9) / 2 + 1 = 4. The transient traces below count the same way from 17.
            y = ":CALC:FP:TRACE" + QString::number((trace - 9) / 2 + 1) + ":DATA:" + kind + "?";
            x = QStringLiteral(":CALC:FP:DATA:XDAT?");
        } else {
            y = ":CALC:TR:TRACE" + QString::number((trace - 17) / 2 + 1) + ":DATA:" + kind + "?";
            x = QStringLiteral(":CALC:TR:DATA:XDAT?");
        }
        // Levels and x values come from two separate queries and may differ in length, so the loop
        // stops at the shortest of the two lists and the point count and does not read past either
        // end.
        const Darray ys = a.ReadASCIIarray(y);
        const Darray xs = a.ReadASCIIarray(x);
        for (std::size_t i = 0; i < std::size_t(n) && i < ys.size() && i < xs.size(); ++i)
            a.Screen->Add(xs[i], ys[i]);
    }

    static C E5052()
    {
        // Everything but the trace keeps its default: reset and identity are the standard SCPI
        // commands, and the settings have empty texts, so they send nothing.
        C c;
        c.trace = E5052Trace;
        return c;
    }

    // ---- Tektronix RSA3308A: big-endian blocks of several measurements

    static void Rsa3308Trace(TSpecAna &a, int trace)
    {
        // The query in the last line is awaited and its answer dropped, so the reader goes on only
        // after the analyser has answered behind the format and sweep commands.
        a.Run("FORM REAL,32\nFORM:BORD NORM\nINIT:CONT OFF\n{ask}INST:SEL?");
        // The position in this list is the trace number, and the branches below test for some of
        // those numbers. A new request belongs at the end, as one put in between would shift 8,
        // 29, 30 and 35 away from their readers; the empty seventh place keeps the numbering.
        static const std::vector<const char *> requests = {
            ":FETCH:SPECTRUM?",       ":FETCH:ADEM:AM?",       ":FETCH:ADEM:FM?",          ":FETCH:ADEM:PM?",
            ":FETCH:ADEM:PSP?",       ":FETCH:DDEM? IQVTIME",  "",                         ":FETCH:DDEM? CONST",
            ":FETCH:DDEM? MERR",      ":FETCH:DDEM? PERR",     ":FETCH:DDEM? STAB",        ":FETCH:DDEM? PVT",
            ":FETCH:DIST:CCDF?",      ":FETCH:PULSE? WIDTH",   ":FETCH:PULSE? PPOW",       ":FETCH:PULSE? OORATIO",
            ":FETCH:PULSE? PERIOD",   ":FETCH:PULSE? DCYCLE",  ":FETCH:PULSE? PHASE",      ":FETCH:PULSE? CHP",
            ":FETCH:PULSE? OBW",      ":FETCH:PULSE? EBW",     ":FETCH:PULSE? FREQ",       ":FETCH:PULSE:SPEC?",
            ":FETCH:PULSE:TAMP?",     ":FETCH:PULSE:TFR?",     ":FETCH:RFID? STAB",        ":FETCH:RFID:SPEC:ACP?",
            ":FETCH:SSOURCE:CNVF? MAIN", ":FETCH:SSOURCE:CNVF? SUB", ":FETCH:SSOURCE:IPNV?", ":FETCH:SSOURCE:SPEC?",
            ":FETCH:SSOURCE:TRAN:FVT?", ":FETCH:TRAN:FVT?",    ":FETCH:TRAN:IQVTIME?",     ":FETCH:TRAN:PVT?"};
        Request(a, requests, trace);
        // Twice the usual limit is allowed because some of the measurements send two floats for
        // each point.
        const std::vector<float> f = a.ReadFloatBlock(true, 2 * TSpecAna::MaxTracePoints);
        const std::size_t L = f.size();
        if (trace == 1) {
            const double start = a.GetStart();
            a.AddLevels(Widen(f), start, L > 1 ? a.GetSpan() / double(L - 1) : 0);
        } else if (trace == 6 || trace == 8 || trace == 29 || trace == 30 || trace == 35) {
            // These measurements send x and y in turn, so point k is made of floats 2k and 2k + 1.
            // Testing 2k + 1 against the length keeps an incomplete pair from being read past the
            // end.
            for (std::size_t k = 0; 2 * k + 1 < L && (k == 0 || 2 * k + 2 < L - 1); ++k)
                a.Screen->Add(f[2 * k], f[2 * k + 1]);
        } else {
            // The remaining measurements bring levels without x values, so the position in the
            // block, counted from 0, serves as x.
            for (std::size_t i = 0; i < L; ++i)
                a.Screen->Add(double(i), f[i]);
        }
    }

    static C Rsa3308()
    {
        C c = Fse();
        c.fixedPoints = 0;
        c.rbw = {":SPEC:BAND:RES {v} ", ":SPEC:BAND:RES?", 1, 1, false, ":SPEC:BAND:AUTO ON"};
        c.vbw = {};
        // The table offers three different detectors; the sample, the automatic and the remaining
        // place all fall back on the same word as the normal one.
        c.detector = {":SPEC:DET:FUNC POS", ":SPEC:DET:FUNC NEG", ":SPEC:DET:FUNC PNE",
                      ":SPEC:DET:FUNC PNE", ":SPEC:DET:FUNC PNE", ":SPEC:DET:FUNC PNE"};
        c.averageOn = "TRACE:DATA:MODE AVER \nTRACE:DATA:AVER:COUNT {v}";
        c.averageOff = "TRACE:DATA:MODE NORM ";
        c.averageAsk = "TRACE:DATA:AVER:COUNT?";
        c.level = {":DISP:SPEC:Y:OFFS {v}", ":DISP:SPEC:Y:OFFS?"};
        // The level is turned into an offset by ten divisions: a level of -10 at 10 dB per
        // division is sent as -10 - 100 = -110. The scale therefore has to be known whenever the
        // level is set or read.
        c.levelIsOffset = true;
        c.vertRes = {":DISP:SPEC:Y:PDIV {v}", ":DISP:SPEC:Y:PDIV?"};
        c.noiseOn = c.noiseOff = "";
        c.trace = Rsa3308Trace;
        return c;
    }

    // ---- Families this build has no route to

    // The handhelds: every operation goes through the byte protocol; the
    // settings are what their status block and trace replies told.
    static C Handheld()
    {
        C c;
        // The defaults of these two are "*RST" and "*IDN?", so they must be emptied for a family
        // that takes no text commands. The other texts are empty already.
        c.reset = "";
        c.info = "";
        c.trace = TSaHandheld::Trace;
        return c;
    }

    // The USB analyser: every command is a call into its library (SaUsb.h).
    static C Fs300()
    {
        // Each {lib} line is a call: the word is mostly an entry of TRssiFsLibrary without its
        // rssifs_ prefix, and the numbers are the arguments after the session. Names and argument
        // order here must therefore follow the declarations in RssiFs.h.
        C c;
        c.reset = "{lib}reset";
        c.init = "{lib}open";
        c.fixedInfo = "RS-FS300";
        // The first number selects what is set, 1 for the span and 2 for the centre; the span
        // comes before the centre in the arguments, and the one not selected is passed as 0.
        c.frequency = {"{lib}confSpanCenterFrq 2 0 {v}", "{lib}getCenterFrequency"};
        c.span = {"{lib}confSpanCenterFrq 1 {v} 0", "{lib}getFrequencySpan"};
        c.start = {"{lib}confStartStopFrq 1 {v} 0", "{lib}getStartFrequency"};
        c.stop = {"{lib}confStartStopFrq 2 0 {v}", "{lib}getStopFrequency"};
        c.rbw = {"{lib}confResBW {v}", "{lib}getResolutionBandwidth", 1, 1, false, "{lib}configureRBWSpanCoupling 0"};
        c.vbw = {"{lib}confVideoBW {v}", "{lib}getVideoBandwidth", 1, 1, false, "{lib}configureBandwidth 0 0"};
        c.level = {"{lib}confRefLevel {v}", "{lib}getReferenceLevel"};
        c.atten = {"{lib}confRFInAtt {v}", "{lib}getRFInputAttenuation"};
        c.points = {"{lib}confSweepPoints {v}", "{lib}getSweepPoints"};
        // The first argument of confSweep is the mode, the second the count. Averaging uses mode 2
        // with the count and then trace mode 2; below, mode 1 is the single and mode 0 the
        // continuous sweep.
        c.averageOn = "{lib}confSweep 2 {v}\n{lib}confTraceMode 2";
        c.averageOff = "{lib}confSweep 2 0\n{lib}confTraceMode 0";
        c.averageAsk = "{lib}getSweepCount";
        c.detector = {"{lib}confTraceDetector 2", "{lib}confTraceDetector 1", "{lib}confTraceDetector 5",
                      "{lib}confTraceDetector 3", "", ""};
        c.linearOn = "{lib}confTraceUnit 0";
        c.linearOff = "{lib}confTraceUnit 2";
        c.markerX = {"{lib}confMarkPosition 1 {v}", "{lib}getMarkerPosition 1"};
        c.peak = "{lib}actMarkSearch 1 0";
        c.single = "{lib}confSweep 1 0";
        c.cont = "{lib}confSweep 0 0";
        c.takeSweep = "{lib}actSendTrg";
        c.trace = TSaUsb::Trace;
        return c;
    }

    // The IVI-COM analyser: every command is a member of its class driver (SaIvi.h).
    static C Ivi()
    {
        // Each setting uses one name for both directions: with a value after it the line sets,
        // without one it asks. Dotted names follow the path of a member, while plain words such as
        // centre, points or sweep stand for operations without such a path.
        C c;
        c.reset = "{ivi}reset";
        c.fixedInfo = "IVI spectrum analyser";
        c.frequency = {"{ivi}centre {v}", "{ivi}centre"};
        c.span = {"{ivi}span {v}", "{ivi}span"};
        c.start = {"{ivi}Frequency.Start {v}", "{ivi}Frequency.Start"};
        c.stop = {"{ivi}Frequency.Stop {v}", "{ivi}Frequency.Stop"};
        c.rbw = {"{ivi}SweepCoupling.ResolutionBandwidth {v}", "{ivi}SweepCoupling.ResolutionBandwidth", 1, 1, false,
                 "{ivi}SweepCoupling.ResolutionBandwidthAuto 1"};
        c.vbw = {"{ivi}SweepCoupling.VideoBandwidth {v}", "{ivi}SweepCoupling.VideoBandwidth", 1, 1, false,
                 "{ivi}SweepCoupling.VideoBandwidthAuto 1"};
        c.level = {"{ivi}Level.Reference {v}", "{ivi}Level.Reference"};
        c.atten = {"{ivi}Level.Attenuation {v}", "{ivi}Level.Attenuation", 1, 1, false, "{ivi}Level.AttenuationAuto 1"};
        c.vertRes = {"{ivi}Display.UnitsPerDivision {v}", "{ivi}Display.UnitsPerDivision"};
        // The number of points can only be asked; the empty first text sends nothing when it is
        // set.
        c.points = {"", "{ivi}points"};
        c.averageOn = c.averageOff = "{ivi}Acquisition.NumberOfSweeps {v}";
        c.averageAsk = "{ivi}Acquisition.NumberOfSweeps";
        c.detector = {"{ivi}Acquisition.DetectorType 3", "{ivi}Acquisition.DetectorType 4", "",
                      "{ivi}Acquisition.DetectorType 5", "", ""};
        c.markerX = {"{ivi}Marker.Position {v}", "{ivi}Marker.Position"};
        c.peak = "{ivi}Marker.Search 1";
        c.markerLevel = "{ivi}markerLevel";
        c.single = "{ivi}Acquisition.SweepModeContinuous 0";
        c.cont = "{ivi}Acquisition.SweepModeContinuous 1";
        c.takeSweep = "{ivi}sweep";
        c.trace = TSaIvi::Trace;
        return c;
    }

    // One row per model: its ordinal, its name in the model list, its block
    // and flags. The IVI-COM model's row carries the list's last name.
    static const TSpecAna::TFamilies &Table()
    {
        using M = TSAtype;
        // The table is built on the first call and kept for the life of the program, so the
        // builders run once and every analyser object reads the same blocks. A row without flags
        // is an ordinary family driven by text commands; the flags mark those that go through the
        // USB library or the byte protocol.
        static const TSpecAna::TFamilies table = {
            {M::HPESA, "AGL-ESA", Esa()},
            {M::HP8566, "HP8566/7/8B", Hp8566()},
            {M::HP8560, "HP8560/1/2/3/4", Hp8560()},
            {M::HP8590, "HP8590/1/2/3/4E", Hp8590()},
            {M::HP70000, "HP70000", Hp70000()},
            {M::IFR2309, "IFR2309", Ifr2309()},
            {M::IFR2310, "IFR2310", Ifr2310()},
            {M::IFR2390, "IFR2390", Ifr2390()},
            {M::IFR6800, "IFR6800", Ifr6800()},
            {M::MI2383, "MI2382/3/6", Mi2383()},
            {M::FSE, "RS-FSE", Fse()},
            {M::MSA2602, "ANR-MS/MSA26xx", Msa2602()},
            {M::R3267, "ADV-R3267", R3267()},
            {M::HPPSA, "AGL-PSA", Psa()},
            {M::HP4395, "HP4395A", Hp4395()},
            {M::HP4396, "HP4396B", Hp4396()},
            {M::FSP, "RS-FSP", Fsp()},
            {M::IFR2399, "IFR2399A", Ifr2399()},
            {M::E5052, "AG-E5052", E5052()},
            {M::FS300, "RS-FS300", Fs300(), ffUsbLibrary},
            {M::ZVH, "RS-ZVH", Zvh()},
            {M::RSA3308, "TEK-RSA3308A", Rsa3308()},
            {M::MS2711, "ANR-MS2711", Handheld(), ffByteProtocol},
            {M::S113B, "ANR-S113B", Handheld(), ffByteProtocol},
            {M::FSH, "RS-FSH", Fsh()},
            {M::FSU, "RS-FSU", Fsu()},
            {M::PXA, "AGL-PXA/MXA", Psa()},
            {M::IVIsa, "AGL-FFSA", Ivi()},
            {M::FFSA, nullptr, Ffsa()},
        };
        return table;
    }
};

// The table is handed out by reference, and the model names, the command blocks and the flags are
// all taken from it, so a new row reaches all three at once.
const TSpecAna::TFamilies &TSpecAna::Families() { return TSaFamilies::Table(); }

const QStringList &TSpecAna::ModelNames() { return Families().Names(); }

// A model number no family has (from a project file) resets and identifies
// itself and sends nothing else.
const TSaCommands &TSpecAna::Commands() const { return Families()[int(Smodel())]; }

// The model is looked up by the same ordinal as in Commands(), so the flag and the command block
// come from the same row.
bool TSpecAna::FamilyHas(TFamilyFlag flag) const { return Families().Has(int(Smodel()), flag); }
