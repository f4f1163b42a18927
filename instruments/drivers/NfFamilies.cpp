// The noise-figure meter models' command tables: one block per model, each
// a TNfCommands whose fields NfCommands.h explains, with the trace readers.
//
// A new model: add its member to TNFMtype (NFmeter.h), write its block here,
// give it a row in Table() with its display name (FamilyTable.h), and rows
// in tests/instruments/NFmeterTest.cpp.
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/NfCommands.h"
#include "numeric/Errors.h"

#include <cmath>

// Holds one command table per meter model, together with the functions that read a trace back from
// each. Table() builds the rows once, and the TNFmeter members at the end look up the row of the
// current Model, so the driver reaches a trace reader through the row's function pointer. Both
// readers learn the sweep's range and point count from the meter, have CheckPoints accept the
// count, and only then add points to Screen. The HP 8970 reader tunes and triggers for each point,
// while the other models deliver a whole sweep in one reply.
struct TNfFamilies {
    using C = TNfCommands;

    // The condition is written as a negation so that a NaN count is refused too. Callers run it
    // before they convert the count to int or size anything by it.
    static void CheckPoints(double n)
    {
        if (!(n >= 1 && n <= TNFmeter::MaxTracePoints))
            TraceReadError("the sweep gives " + QString::number(n) + " points");
    }

    // ---- HP 8970B: point by point, each frequency set and measured.

    // A measurement "frequency,A,B": A and B.
    static std::pair<QString, QString> Hp8970Values(const QString &reply)
    {
        if (reply.count(u',') < 2)
            TraceReadError("the meter's reply \"" + reply.left(40) + "\" holds no two values");
        // The reply "100,15.2,3.1" gives "15.2" and "3.1". The second section runs to the end of
        // the reply, so a further comma would stay in B and reach its number conversion.
        return {reply.section(u',', 1, 1), reply.section(u',', 2)};
    }

    // The trigger's measurement, checked and dropped.
    static void Hp8970TriggerAnswer(TNFmeter &m) { Hp8970Values(m.Read()); }

    static void Hp8970Trace(TNFmeter &m, int trace)
    {
        const double step = m.QueryHP8970(QStringLiteral("SSEN"));
        const double start = m.GetStart();
        const double stop = m.GetStop();
        // Both ends of the sweep count as points: 10e6 to 50e6 in steps of 20e6 gives 40/20 + 1 =
        // 3. Rounding absorbs a small error in the quotient, and a zero or negative step gives 0,
        // which CheckPoints refuses.
        const double n = step > 0 ? std::nearbyint((stop - start) / step) + 1 : 0;
        CheckPoints(n);
        m.Fpoints = int(n);
        m.Write(QStringLiteral("T1"));
        m.Write(QStringLiteral("W0"));
        // Indexed by trace - 1. Traces 1 and 2 share a code because one measurement carries both
        // values; the choice between A and B is made when the point is added.
        static const char *const kinds[] = {"N0", "N0", "N1", "N4"};
        if (trace >= 1 && trace <= 4)
            m.Write(QLatin1String(kinds[trace - 1]));
        m.Write(QStringLiteral("M2"));
        for (int i = 0; i < m.Fpoints; ++i) {
            const double f = start + step * i;
            // The meter is tuned in whole megahertz, whereas Screen receives the unrounded f.
            m.Write("FR" + QString::number(std::nearbyint(f / 1e6), 'f', 0) + "MZ");
            m.Write(QStringLiteral("T2"));
            // Each T2 produces one answer, which must be taken before the next FR command, or
            // later points would read the values of earlier ones.
            const auto [a, b] = Hp8970Values(m.Read());
            m.Screen->Add(f, trace == 1 ? ReplyNumber(a) : double(float(ReplyNumber(b))));
        }
    }

    static C Hp8970()
    {
        C c;
        c.reset = "*PR";
        c.fixedInfo = "HP8970B";
        c.hp8970Codes = true;
        c.frequency = {"FR{M}MZ", "FREN"};
        c.start = {"FA{M}MZ", "FAEN"};
        c.stop = {"FB{M}MZ", "FBEN"};
        c.single = "T1";
        c.cont = "T0";
        c.takeSweep = "T2";
        c.takeSweepAnswer = Hp8970TriggerAnswer;
        c.noiseOn = "N6";
        c.noiseOff = "N5";
        c.noiseType = {"", "N0", "N1", "N4"};
        c.calibrate = "H2\nT1\nRM 2 EN\nRS\nCA";
        c.trace = Hp8970Trace;
        return c;
    }

    // ---- HP 8972 and PSA: the whole sweep in one comma-separated reply.

    static void ScpiTrace(TNFmeter &m, int trace)
    {
        const double stop = m.GetStop();
        const double start = m.GetStart();
        const int points = m.GetPoints();
        CheckPoints(points);
        // The requests come from the current model's row, which lets the HP 8972 and the PSA share
        // this reader.
        const TNfCommands &c = m.Commands();
        if (trace < 1 || trace > 4)
            TraceReadError("this meter offers no trace " + QString::number(trace));
        m.Write(QLatin1String(c.traceRequests[std::size_t(trace - 1)]));
        const std::vector<double> values = NumberList(m.Read(), u',', points);
        // A short reply is refused before the first Add, so Screen gets no partial trace and the
        // loop below stays within the list.
        if (int(values.size()) < points)
            TraceReadError("the meter sent " + QString::number(values.size()) + " of " + QString::number(points) +
                       " values");
        // The points include both ends: 5 points from 1e9 to 2e9 lie 0.25e9 apart. A single point
        // gets step 0, which avoids a division by zero.
        const double step = points > 1 ? (stop - start) / (points - 1) : 0;
        for (int i = 0; i < points; ++i)
            m.Screen->Add(start + step * i, double(float(values[std::size_t(i)])));
    }

    static C Hp8972()
    {
        C c;
        c.frequency = {"FREQ:CENT {f}", "FREQ:CENT?"};
        c.span = {":FREQ:SPAN {f}", "FREQ:SPAN?"};
        c.start = {":FREQ:START {f}", "FREQ:START?"};
        c.stop = {":FREQ:STOP {f}", "FREQ:STOP?"};
        c.points = {":SWE:POIN {v}", ":SWE:POIN? "};
        c.average = ":AVER:COUNT {v}";
        c.vertRes = ":DISP:TRACE:Y:PDIV NFIG,{v}";
        c.single = ":INIT:CONT OFF";
        c.cont = ":INIT:CONT ON";
        c.takeSweep = ":INIT:IMM";
        c.noiseOn = "OUTP:MAN:NOIS ON";
        c.noiseOff = "OUTP:MAN:NOIS OFF";
        c.calibrate = "CORR:COLL STAN";
        c.traceRequests = {":FETCH:CORR:GAIN?", ":FETCH:CORR:NFIG?", ":FETCH:CORR:NFIG? LIN", ":FETCH:CORR:TEFF? K"};
        c.trace = ScpiTrace;
        return c;
    }

    static C Psa()
    {
        // Starts from a copy of the HP 8972 block, so a change there also reaches the PSA unless
        // the field is set again below.
        C c = Hp8972();
        c.points = {":SWEEP:POINTS {v}", ":SWEEP:POINTS? "};
        c.vertRes = ":DISP:MON:WIND:TRACE:Y:PDIV{v}";
        c.noiseOn = "OUTP: ON";
        c.noiseOff = "OUTP: OFF";
        // Clears the inherited command, so calibrating sends nothing on this model.
        c.calibrate = "";
        c.traceRequests[2] = ":FETCH:CORR:NFACT?";
        return c;
    }

    // One row per model: its ordinal, its name in the model list and its block.
    static const TNFmeter::TFamilies &Table()
    {
        using M = TNFMtype;
        static const TNFmeter::TFamilies table = {
            {M::HP8970, "HP8970B", Hp8970()},
            {M::HP8972, "HP8972", Hp8972()},
            {M::PSA, "AGL-PSA", Psa()},
        };
        return table;
    }
};

const TNFmeter::TFamilies &TNFmeter::Families() { return TNfFamilies::Table(); }

const QStringList &TNFmeter::ModelNames() { return Families().Names(); }

// The row is looked up at each call, so a change of Model takes effect with the next command.
const TNfCommands &TNFmeter::Commands() const { return Families()[int(Model())]; }
