// The network analyser families' command tables: one block per family, each
// a TVnaCommands whose fields and command texts VnaCommands.h explains. The
// driver's operations (VNA*.cpp) are common to every family and only read
// the block of the family the Model property names.
//
// A new family: add its member to TVNAtype (VNA.h), write its block here -
// start from the block it is closest to and change what differs - give it a
// row in Table() with its display name and flags (FamilyTable.h), and give it
// rows in tests/instruments/VnaCommandTest.cpp. Code goes into a block only where the
// family does what no field can say (the ZVB asks its sweep type before
// start and stop, the W360 reads its stimulus list); such code sits in the
// family's block, next to its table.
//
// The drivers of the other instrument kinds (spectrum, scalar and noise-figure
// analysers, scopes, power meters, multimeters) take the same shape: a row
// type of their kind, a file of family blocks like this one, the operations
// written once in the driver.
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/VNA.h"
#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

#include <array>

namespace {

// 1/y of an admittance; an open (y = 0) has an infinite impedance.
Tcomplex Reciprocal(const Tcomplex &y)
{
    // The inverse is the conjugate divided by the squared magnitude: y = 0.02 gives m = 0.0004 and
    // 0.02 / 0.0004 = 50.
    const double m = y.r * y.r + y.i * y.i;
    // Only an exact zero is caught here. The 1e300 it returns is a mark that GammaOf recognises,
    // so the two limits have to be changed together.
    if (m == 0)
        return Cmplx(1e300, 0);
    return Cmplx(y.r / m, -y.i / m);
}

// Reflection of an impedance given in ohms (or normalised when z0 is 1).
Tcomplex GammaOf(const Tcomplex &z, double z0)
{
    // The test is made on z before it is scaled: 1e300 / 50 is 2e298, which would slip under the
    // limit of 1e299. An open circuit reflects fully, hence 1.
    if (z.r >= 1e299)
        return Cmplx(1, 0);
    // ZtoGamma gets the impedance relative to z0, so 100 ohms with z0 = 50 goes in as 2.
    return ZtoGamma(Cmplx(z.r / z0, z.i / z0));
}

} // namespace

// Builds the command table of each analyser family and holds the functions those tables point to.
// A block is made by a function that returns a TVnaCommands by value, often by taking another
// family's block and changing some fields, so an edit to a shared block reaches the ones derived
// from it. Table() gathers the finished blocks, and TVNA::Commands() picks one by model. Getscreen
// first sends the block's set-up and then calls its transfer function, which requests the trace,
// reads the reply and adds the samples to Screen. Set-up, request and decoder must therefore agree
// on number format and byte order.
struct TVnaFamilies {
    using C = TVnaCommands;
    using S = TVnaSetting;
    using X = TVnaStimulus;

    // ---- Trace readers shared by several families

    // ASCII or binary values, one per point or pairs as Isvector says.
    static void ScpiRead(TVNA &v, const X &x)
    {
        // Only the step is handed on, because both readers ask GetStart for the start themselves.
        // Isvector must already be right, since it sets how many values per point they expect;
        // Getscreen sets it before the transfer.
        if (v.AsciiMode)
            v.ReadASCIIblock(x.step);
        else
            v.ReadSCPIblock(x.step);
    }

    static void ScpiValues(TVNA &v, int Trace, const X &x)
    {
        // The request has to go first: what ScpiRead takes from the bus is the reply to it.
        v.RequestTrace(Trace);
        ScpiRead(v, x);
    }

    static void AsciiValues(TVNA &v, int Trace, const X &x)
    {
        // Reads text without looking at AsciiMode, for a family whose set-up selects the same
        // format in both modes.
        v.RequestTrace(Trace);
        v.ReadASCIIblock(x.step);
    }

    // Two ASCII values per point, whatever the format.
    static void AsciiPairs(TVNA &v, const X &x) { v.AddSamples(v.ReadAsciiValues(2 * v.TracePoints()), 2, x); }

    static void AsciiPairsTrace(TVNA &v, int Trace, const X &x)
    {
        // Suits an analyser that sends two numbers per point for scalar formats too. Reading by
        // Isvector would then expect half of the values.
        v.RequestTrace(Trace);
        AsciiPairs(v, x);
    }

    // The SCPI commands of the SCPI families (the R&S, Agilent and HP8712 blocks).
    static C Scpi()
    {
        // Each call makes a fresh copy, so a family can change its fields without touching the
        // others. No channel row is set here: a block that adds none is treated as being on
        // channel 1 by GetChannel.
        C c;
        c.reset = "*RST";
        c.start = {":SENSE:FREQ:STAR {v}HZ", ":SENSE:FREQ:STAR? "};
        c.powerStart = {":SOUR:POW:STAR {v}", ":SOUR:POW:STAR? "};
        c.stop = {":SENSE:FREQ:STOP {v}HZ", ":SENSE:FREQ:STOP? "};
        c.powerStop = {":SOUR:POW:STOP {v}", ""};
        // Two commands in one text: the automatic time is switched off first, then the value is
        // sent.
        c.sweeptime = {"SENS:SWE:TIME:AUTO OFF \nSENS:SWE:TIME {v}", "SENS:SWE:TIME? "};
        c.sweeptimeAuto = "SENS:SWE:TIME:AUTO ON ";
        c.points = {":SENSE:SWE:POIN {v}", ":SENSE:SWE:POIN? "};
        c.power = {"SOUR:POW1 {v}DBM", "SOUR:POW1?"};
        c.powerSweepOn = "SENSE:SWEEP:TYPE POW";
        c.powerSweepOff = "SENSE:SWEEP:TYPE LIN";
        c.powerSweepAsk = "SENSE:SWEEP:TYPE?";
        c.powerSweepMark = "POW";
        c.cwOn = "SENSE:SWEEP:TYPE CW";
        c.cwOff = "SENSE:SWEEP:TYPE LIN";
        c.frequency = {"SENSE:FREQ:CW {v}", "SENSE:FREQ:CW?"};
        c.sourceOn = "OUTP ON";
        c.sourceOff = "OUTP OFF";
        c.average = {":SENSE:AVER:COUNT {v}", ":SENSE:AVER:COUNT?"};
        // {ch} is filled with the active channel, which can cost a query of its own while the
        // channel is not yet known.
        c.level = {"DISP:WIND{ch}:TRAC:Y:RLEV {v}", "DISP:WIND{ch}:TRAC:Y:RLEV?"};
        c.vertRes = {"DISP:WIND{ch}:TRAC:Y:PDIV {v}", "DISP:WIND{ch}:TRAC:Y:PDIV?"};
        c.refPos = {"DISP:WIND{ch}:TRAC:Y:RPOS {v}", "DISP:WIND{ch}:TRAC:Y:RPOS?"};
        c.markerOn = "CALC:MARK ON";
        c.markerX = {"CALC{ch}:MARK1:X {v}", "CALC{ch}:MARK1:X?"};
        c.peakFind = "CALC{ch}:MARK1:MAX";
        c.markerData = "CALC{ch}:MARK1:Y?";
        // The marks are looked for inside the upper-cased answer, so long and short spellings such
        // as SMITH and SMIT both match. ISMI and SADM are two names that lead to the same chart
        // type.
        c.formatRead = {TVnaTest::Contains,
                        "CALC{ch}:FORM?",
                        {{"SMIT", vctzsmith},
                         {"ISMI", vctysmith},
                         {"SADM", vctysmith},
                         {"POL", vctpolar},
                         {"MLOG", vctlogmag},
                         {"MLIN", vctmlin},
                         {"PHAS", vctphase}}};
        // These are the formats with two values per point. The list decides Isvector and with it
        // the block length the readers accept: 201 points are 1608 bytes if a mark matches and 804
        // if none does.
        c.vector = {TVnaVectorTest::Contains,
                    "CALC{ch}:FORM?",
                    {"SMIT", "ISMI", "SADM", "SLIN", "SLOG", "SCOM", "POL", "PLIN", "PLOG"}};
        c.hold = "INIT:CONT OFF";
        c.cont = "INIT:CONT ON";
        // *OPC? is answered when the pending operations are complete, and {ask} waits for that
        // answer, so a trace requested afterwards belongs to the finished sweep.
        c.sweep = "{ask}INIT:IMM;*WAI;*OPC?";
        // Swapped byte order means little-endian floats, which is what the readers decode with
        // bigEndian false. Changing either side alone would turn the samples into nonsense.
        c.traceSetUp = "FORM:BORD SWAP\nFORM:DATA REAL,32";
        c.traceSetUpAscii = "FORM:DATA ASC";
        return c;
    }

    // ---- HP8753 (the HP8720 and HP4395 differ in their reset)

    // HP ASCII (FORM4): one line per point, "real, imaginary". A line-based
    // transport hands out one line per read; a whole-reply transport all at once.
    static void HpAscii(TVNA &v, const X &x)
    {
        const int n = v.TracePoints();
        QStringList lines;
        for (;;) {
            const QString reply = v.Read();
            const QStringList got = reply.split(u'\n', Qt::SkipEmptyParts);
            lines += got;
            // Three ways out: enough lines, a reply that is empty or holds several lines, or one
            // that still carries its line feed and so came as a whole. A line-based transport
            // passes here once per point, 201 times for 201 points; the empty reply keeps a silent
            // analyser from holding the loop.
            if (lines.size() >= n || got.size() != 1 || reply.contains(u'\n'))
                break;
        }
        // A short reply gives fewer samples, not an error. A missing or unreadable field counts as
        // 0, as value() yields an empty string past the end of the list.
        for (int i = 0; i < n && i < lines.size(); ++i) {
            const QStringList f = lines.at(i).split(u',');
            v.Screen.Add(Vpoint(x.At(i), ReplyNumberOr(f.value(0), 0), ReplyNumberOr(f.value(1), 0)));
        }
    }

    // HP binary (FORM2): "#A", a two-byte big-endian byte count, then pairs
    // of big-endian floats; nothing follows.
    static void HpForm2(TVNA &v, const X &x)
    {
        const int n = v.TracePoints();
        const QByteArray head = v.ReadExactly(4);
        if (head.at(0) != '#' || head.at(1) != 'A')
            throw ETrellinError("SCPI block read error: Missing \"#A\"");
        // The bytes are made unsigned before they are joined, otherwise one of 0x80 or more would
        // turn the count negative. 201 points announce 0x06 0x48, which is 6 * 256 + 72 = 1608.
        const int count = (int(quint8(head.at(2))) << 8) | int(quint8(head.at(3)));
        // A point takes two floats of four bytes, for scalar formats too. The check comes before
        // the data is read, so a count that disagrees with the sweep is never used as a length.
        if (count != 8 * n)
            throw ETrellinError(("Trace read error: the analyser announced " + QString::number(count) +
                                 " bytes where " + QString::number(8 * n) + " were expected")
                                    .toStdString());
        const std::vector<float> f = DecodeFloat32(v.ReadExactly(count), true);
        for (int i = 0; i < n; ++i)
            v.Screen.Add(Vpoint(x.At(i), f[std::size_t(2 * i)], f[std::size_t(2 * i + 1)]));
    }

    static void HpTrace(TVNA &v, int Trace, const X &x)
    {
        // Getscreen has already sent FORM2 or FORM4 according to AsciiMode, and the same flag
        // picks the reader here. Both readers store pairs whatever Isvector says.
        v.RequestTrace(Trace);
        if (v.AsciiMode)
            HpAscii(v, x);
        else
            HpForm2(v, x);
    }

    static C Hp8753()
    {
        // Starts from an empty block, not from Scpi(). Hp8720, Hp4395 and Hp8510 copy this one,
        // and Hp8510C copies it through Hp8510, so a change here reaches them unless they replace
        // the field.
        C c;
        c.reset = "PRES; ";
        c.info = "IDN?";
        c.start = {"STAR {v}HZ", "STAR? "};
        c.stop = {"STOP {v}HZ", "STOP? "};
        c.sweeptime = {"SWET {v}", "SWET? "};
        c.sweeptimeAuto = "SWEA ";
        c.points = {"POIN {v};", "POIN?; "};
        c.power = {"POWE {v}", "POWE?"};
        c.powerSweepOn = "POWS";
        c.powerSweepOff = "LINFREQ";
        // SetPowerSweep then sends the command but leaves the stored mode alone, in keeping with a
        // block that has no power rows for start and stop.
        c.powerSweepStored = false;
        c.powerSweepAsk = "POWS?";
        c.cwOn = "CWTIME ";
        c.cwOff = "LINFREQ";
        c.frequency = {"CWFREQ {v}", "CWFREQ?"};
        c.channel = {"CHAN{v};", "OUTPCHAN; "};
        c.sourceOn = "SOUP ON";
        c.sourceOff = "SOUP OFF";
        c.average = {"AVERFACT {v};", "AVERFACT?"};
        c.level = {"REFV {v};", "REFV?"};
        c.vertRes = {"SCAL {v};", "SCAL?"};
        c.refPos = {"REFP {v};", "REFP?"};
        c.atten = {"ATTP{port} {v}dB", "ATTP{port}?"};
        c.markerX = {"MARK1 {v}; ", "MARK1?"};
        c.peakFind = "MARKMAXI; ";
        c.markerData = "OUTPMARK; ";
        c.markersOff = "MARKOFF; ";
        // The order is that of TVnaCommands::formats: Z Smith, Y Smith, log magnitude, polar,
        // phase, linear magnitude. An empty entry is a format this family has no command for, here
        // the second and the last.
        c.formats = {"SMIC; ", "", "LOGM; ", "POLA; ", "PHASE; ", ""};
        c.noInvertedSmith = true;
        // There is no single format query. Each mark is a question of its own, and the one
        // answered with 1 gives the format.
        c.formatRead = {TVnaTest::QueryIsOne,
                        "",
                        {{"SMIC?", vctzsmith}, {"LOGM?", vctlogmag}, {"POLA?", vctpolar}, {"PHAS?", vctphase}}};
        c.vector = {TVnaVectorTest::AnyQueryIsOne, "", {"SMIC?", "POLA?"}};
        c.hold = "HOLD; ";
        c.cont = "CONT; ";
        c.sweep = "SING;HOLD; ";
        c.measure = "{p}; ";
        // S11, S12 and S21 are asked in turn, and S22 is taken without a query when none of them
        // answers with other than 0.
        c.measureAsk = {TVnaMeasureRead::FirstNonZero, "{p}?", {"S11", "S12", "S21"}, "S22"};
        c.traceSetUp = "FORM2; ";
        c.traceSetUpAscii = "FORM4; ";
        // RequestTrace picks by index: an odd trace number adds 2 for memory and unformatted data
        // adds 1. The last two entries are equal, so a memory request is the same text either way.
        c.trace = {"OUTPFORM; ", "OUTPDATA; ", "OUTPMEMO; ", "OUTPMEMO; "};
        c.transfer = HpTrace;
        return c;
    }

    static C Hp8720()
    {
        C c = Hp8753();
        c.reset = "RST;";
        return c;
    }

    // ---- HP4395: the HP8753's commands; its reset selects the network
    // analyser, its traces are SCPI blocks of big-endian floats.

    static void Hp4395Trace(TVNA &v, int Trace, const X &x)
    {
        v.RequestTrace(Trace);
        // Unlike HpForm2 this reader expects one float per point for scalar formats, so 201 points
        // are 804 bytes, or 1608 for a complex format. ReadDefiniteBlock refuses other lengths, as
        // pairs are not allowed here.
        const int per = v.Isvector ? 2 : 1;
        bool pairs = false;
        const std::vector<float> f = DecodeFloat32(v.ReadDefiniteBlock(per * v.TracePoints(), false, pairs), true);
        v.AddSamples(std::vector<double>(f.begin(), f.end()), per, x);
    }

    static C Hp4395()
    {
        C c = Hp8753();
        c.reset = "PRES";
        // The reset does not select the network analyser mode by itself, so the mode command is
        // kept apart and goes out after it.
        c.selectMode = "NA";
        c.nselAfterReset = 2;
        // Without an ASCII set-up Getscreen sends the inherited FORM2 in both modes, and
        // Hp4395Trace therefore decodes binary without testing AsciiMode.
        c.traceSetUpAscii = nullptr;
        c.trace = {"OUTPDTRC?; ", "OUTPDATA?; ", "OUTPMEMO?; ", "OUTPMEMO?; "};
        c.transfer = Hp4395Trace;
        return c;
    }

    // ---- HP8510A/B: reads every setting through the active-function output

    static C Hp8510()
    {
        C c = Hp8753();
        c.fixedInfo = "HP8510";
        // Only the query is replaced; the set text stays that of Hp8753. Naming the function
        // without a value makes it the active one, and OUTPACTI then returns its value.
        c.start.ask = "STAR; OUTPACTI; ";
        c.stop.ask = "STOP; OUTPACTI; ";
        c.sweeptime.ask = "SWET; OUTPACTI; ";
        // With no automatic command a sweep time of 0 is sent as "SWET 0".
        c.sweeptimeAuto = nullptr;
        c.points.ask = "POIN; OUTPACTI; ";
        // An empty row switches a setting off: SetPower has no text to send and GetPower returns
        // 0.
        c.power = {};
        c.powerSweepOn = c.powerSweepOff = c.powerSweepAsk = "";
        c.cwOn = c.cwOff = "";
        c.frequency = {};
        c.sourceOn = c.sourceOff = "";
        c.average = {"AVERON {v}; ", "AVERON; OUTPACTI; "};
        c.level.ask = "REFV; OUTPACTI; ";
        c.vertRes = {"SCAL {v}; ", "SCAL; OUTPACTI; "};
        c.refPos = {"REFP {v}; ", "REFP; OUTPACTI; "};
        c.atten = {"ATTP {v}; ", "ATTP{port}; OUTPACTI; "};
        c.markerX.ask = "MARK1; OUTPACTI; ";
        c.peakFind = "MARK1; MARKMAXI; ";
        c.formatRead = {};
        c.vector = {};
        // With Fixed the text is the parameter itself, not a query, so S11 is reported without
        // asking the analyser.
        c.measureAsk = {TVnaMeasureRead::Fixed, "S11"};
        return c;
    }

    static C Hp8510C()
    {
        C c = Hp8510();
        // Entry 1 is the Y Smith chart, which Hp8510 inherits as empty. The flag below has to be
        // cleared along with it.
        c.formats[1] = "INVS";
        c.noInvertedSmith = false;
        // This model answers a single query with words, so the marks are parts of its display
        // texts instead of queries asked in turn.
        c.formatRead = {TVnaTest::Contains,
                        "FORM?",
                        {{"SMIT", vctzsmith},
                         {"INVERT", vctysmith},
                         {"POLAR", vctpolar},
                         {"LOG MAG", vctlogmag},
                         {"PHASE", vctphase}}};
        c.vector = {TVnaVectorTest::Contains, "FORM?;", {"SMIT", "POLAR"}};
        c.measureAsk = {TVnaMeasureRead::Reply, "PARA?"};
        return c;
    }

    // ---- HP8711/12/14

    static C Hp8712()
    {
        // Zvr, Zvh, Zvb and N99xx borrow single rows from this block, so an edit to its channel,
        // level, attenuator or CW fields may change them too.
        C c = Scpi();
        c.powerSweepOn = "POW:MODE FIX";
        c.powerSweepOff = "POW:MODE SWEEP";
        c.powerSweepAsk = "POW:MODE?";
        c.powerSweepMark = "FIX";
        // CW is a span of 0 around the centre frequency here. SetCW reads the span before it sends
        // cwOn, and cwOff restores it; the CW frequency is accordingly the centre frequency.
        c.cwSpanAsk = "SENSE:FREQ:SPAN?";
        c.cwOn = "SENSE:FREQ:SPAN 0";
        c.cwOff = "SENSE:FREQ:SPAN {span}";
        c.frequency = {"SENSE:FREQ:CENT {v}", "SENSE:FREQ:CENT?"};
        c.channel = {"INST CHANNEL{v}", "SENSE1:ACTIVE? "};
        c.level = {"DISP:WIND:TRAC:Y:RLEV {v}", "DISP:WIND:TRAC:Y:RLEV?"};
        c.vertRes = {"DISP:TRAC:Y:PDIV {v}", "DISP:TRAC:Y:PDIV?"};
        c.refPos = {"DISP:TRAC:Y:RPOS {v}", "DISP:TRAC:Y:RPOS?"};
        c.atten = {"SOUR:POW{port}:ATT {v}", "SOUR:POW{port}:ATT?"};
        c.peakFind = "CALC{ch}:MARK1:FUNC MAX";
        c.formats = {
            "CALC{ch}:FORM SMIT; ", "CALC{ch}:FORM SMIT; ", "CALC{ch}:FORM MLOG; ", "CALC{ch}:FORM POL; ", "", ""};
        // The receiver function names the ports "S 2,1".
        c.measure = "SENS:FUNC 'XFR:S {a},{b}'";
        // Formatted and unformatted data have separate names, while both memory entries ask for
        // the same one.
        c.trace = {"TRACE:DATA? CH{ch}FDATA", "TRACE:DATA? CH{ch}SDATA", "TRACE:DATA? CH{ch}SMEM",
                   "TRACE:DATA? CH{ch}SMEM"};
        c.transfer = ScpiValues;
        return c;
    }

    // ---- PNA: defines a measurement when its channel has none, reads the
    // trace's stimulus list before the trace.

    static void PnaPrepare(TVNA &v)
    {
        const QString ch = v.Ch();
        const QString cat = v.Query("CALC" + ch + ":PAR:CAT?");
        QString name;
        // The reply keeps its quotes, so they are part of the comparison. On channel 1 the new
        // measurement is called CH1_S11_1 and measures S11.
        if (cat.isEmpty() || cat == QLatin1String("\"NO CATALOG\"")) {
            name = "CH" + ch + "_S11_1";
            v.Write("CALC" + ch + ":PAR:DEF '" + name + "',S11");
        } else {
            // Takes the first trace name out of the quoted list: the opening quote is dropped and
            // the text is cut at the first comma, so "CH1_S21_2,S21" in quotes gives CH1_S21_2.
            name = cat.mid(1);
            const qsizetype comma = name.indexOf(u',');
            if (comma >= 0)
                name.truncate(comma);
        }
        // Defining a measurement does not select it, so the selection is sent on both paths.
        v.Write("CALC:PAR:SEL '" + name + "'");
    }

    // Channels 1 to 4, each a quoted list "name,parameter,name,parameter...".
    static QStringList QuotedCatalog(TVNA &v)
    {
        QStringList list;
        for (int channel = 1; channel <= 4; ++channel) {
            const QString c = QString::number(channel);
            QString text = v.Query("CALC" + c + ":PAR:CAT?");
            // Strips the quotes around the list. An empty reply stays empty and adds nothing.
            text = text.mid(1, text.size() - 2);
            if (text == QLatin1String("NO CATALOG"))
                continue;
            while (!text.isEmpty()) {
                // The first comma separates a name from its parameter and becomes the equals sign
                // of the item; the search below then finds the comma that ends the pair.
                const qsizetype first = text.indexOf(u',');
                if (first >= 0)
                    text[first] = u'=';
                qsizetype next = text.indexOf(u',');
                // Digits after a comma belong to the text before it.
                while (next >= 0 && next + 1 < text.size() && text.at(next + 1) >= u'1' && text.at(next + 1) <= u'9') {
                    // Joins a parameter written with a comma between its ports: "Tr1=S2,1,Tr2"
                    // first becomes "Tr1=S21,Tr2", and the next comma found is the real end of the
                    // item.
                    text.remove(next, 1);
                    next = text.indexOf(u',', next);
                }
                const QString item = next < 0 ? text : text.left(next);
                // The channel number goes in front, so trace CH1_S11_1 with S11 on channel 1 is
                // listed as "1CH1_S11_1=S11".
                list.append(c + item);
                // Removes the item with its comma, or everything after the last item. The text
                // gets shorter on each pass, which ends the loop.
                text.remove(0, next < 0 ? text.size() : next + 1);
            }
        }
        return list;
    }

    // The stimulus list comes first (asked by the set-up, in 64-bit floats:
    // single precision cannot hold a frequency such as 542.5 MHz); samples
    // sit at it. The trace itself comes in 32-bit floats.
    static void PnaTrace(TVNA &v, int Trace, const X &)
    {
        // The set-up ended with a query whose reply is still waiting, so no other query may come
        // before it is read. The count is already in the cache, because Getscreen called
        // SweepStimulus before the set-up.
        const int n = v.TracePoints();
        try {
            bool pairs = false;
            // ReadDefiniteBlock counts in four-byte floats, so n 64-bit values are passed as 2 *
            // n: 201 points make 402 floats, or 1608 bytes.
            v.Xvalues = DecodeFloat64(v.ReadDefiniteBlock(2 * n, false, pairs), false);
            // The cached limits are replaced by the real ends of the list, so the GetStart inside
            // ReadSCPIblock returns at once without a query. The list is not empty, as TracePoints
            // refuses a count below 1.
            v.FStart = v.Xvalues.front();
            v.Fstop = v.Xvalues.back();
            // The set-up left the analyser sending 64-bit values. The switch must go out before
            // the trace request, because ReadSCPIblock accepts only 32-bit floats.
            v.Run("FORM:DATA REAL,32");
            v.RequestTrace(Trace);
            // A step of 0 serves because the positions come from Xvalues, which ReadSCPIblock
            // passes on with the start.
            v.ReadSCPIblock(0);
        } catch (...) {
            // ReadSCPIblock and ReadASCIIblock hand Xvalues to every trace they read. A list left
            // behind after a failure would go along with the next one, so it is cleared on this
            // path too and the error passed on.
            v.Xvalues.clear();
            throw;
        }
        v.Xvalues.clear();
    }

    static C Pna()
    {
        C c = Scpi();
        c.prepareCode = PnaPrepare;
        c.peakFind = "CALC:MARK1 ON\nCALC{ch}:MARK1:FUNC:EXEC MAX";
        c.atten = {"SOUR{ch}:POW:ATT {v}", "SOUR{ch}:POW:ATT?"};
        c.formats = {"CALC{ch}:FORM SMIT", "CALC{ch}:FORM SADM", "CALC{ch}:FORM MLOG",
                     "CALC{ch}:FORM POL",  "CALC{ch}:FORM PHAS", "CALC{ch}:FORM MLIN"};
        c.selectFirstTrace = "CALC1:PAR:SEL '{p}'";
        c.measure = "CALC{ch}:PAR:MOD {p}";
        // The catalog starts with the name of the trace, so everything through the first comma is
        // dropped: "CH1_S11_1,S11" leaves the part that begins with S11.
        c.measureAsk = {TVnaMeasureRead::Reply, "CALC{fch}:PAR:CAT?", {}, "", 0, ','};
        c.catalog = QuotedCatalog;
        c.select = "CALC{ch}:PAR:SEL '{p}'";
        // The last line is a query without {ask}: its reply is left on the bus on purpose, and
        // PnaTrace reads it first. Another transfer function with this set-up would take the
        // stimulus list for its trace.
        c.traceSetUp = "FORM:BORD SWAP\nFORM:DATA REAL,64\nSENSE{ch}:X?";
        c.traceSetUpAscii = nullptr;
        c.trace = {"CALC{ch}:DATA? FDATA", "CALC{ch}:DATA? SDATA", "CALC{ch}:DATA? FMEM", "CALC{ch}:DATA? SMEM"};
        c.transfer = PnaTrace;
        return c;
    }

    // ---- ENA: Smith and polar formats give impedances, admittances or
    // magnitude-and-phase pairs, which become reflection coefficients.

    static void EnaTrace(TVNA &v, int Trace, const X &x)
    {
        v.RequestTrace(Trace);
        // Two values per point arrive in either mode and for every format, so the length is 2 * n
        // floats whatever Isvector says. For scalar formats the second value is stored as it
        // comes.
        if (v.AsciiMode) {
            AsciiPairs(v, x);
        } else {
            bool pairs = false;
            const std::vector<float> f = DecodeFloat32(v.ReadDefiniteBlock(2 * v.TracePoints(), false, pairs), false);
            v.AddSamples(std::vector<double>(f.begin(), f.end()), 2, x);
        }
        // Scalar traces stay as they were read, and so does unformatted data, which is real and
        // imaginary already.
        if (!v.Isvector || !v.Fformatted)
            return;
        // The format is asked only now, after the block has been read completely; earlier the
        // reply would have been mixed up with the trace.
        const QString format = v.Query(v.Expand(QLatin1String(v.Commands().formatRead.ask), {})).toUpper();
        for (int i = 0; i < v.Screen.count(); ++i) {
            // The conversion overwrites the sample in place. An admittance is first turned into
            // ohms, so 0.02 becomes 50 and then a normalised 1. A format without a branch here,
            // such as POL, keeps its pair as real and imaginary.
            const Tcomplex d = v.Screen.GetPoint(i).Data;
            if (format.contains(QLatin1String("SMIT")))
                v.Screen.SetData(i, GammaOf(d, 50));
            else if (format.contains(QLatin1String("SADM")))
                v.Screen.SetData(i, GammaOf(Reciprocal(d), 50));
            else if (format.contains(QLatin1String("SLIN")) || format.contains(QLatin1String("PLIN")))
                v.Screen.SetData(i, MAtoRI(d));
            else if (format.contains(QLatin1String("SLOG")) || format.contains(QLatin1String("PLOG")))
                v.Screen.SetData(i, DBtoRI(d));
        }
    }

    static QStringList EnaCatalog(TVNA &v)
    {
        QStringList list;
        const QString split = v.Query(QStringLiteral("DISP:SPL?"));
        int channels = 1;
        if (split.contains(u'4'))
            channels = 4;
        if (split.contains(u'3'))
            channels = 3;
        if (split.contains(u'2'))
            channels = 2;
        for (int channel = 1; channel <= channels; ++channel) {
            const QString c = QString::number(channel);
            // The count is limited to 0 up to MaxCatalogTraces, since each trace costs one more
            // query in the loop below. Trace 2 of channel 1 measuring S21 is listed as "12=S21".
            const int traces = v.AskWhole("CALC{p}:PAR:Count?", {.p = c}, 0, TVNA::MaxCatalogTraces);
            for (int t = 1; t <= traces; ++t)
                list.append(c + QString::number(t) + "=" + v.Query("CALC" + c + ":PAR" + QString::number(t) + ":DEF?"));
        }
        return list;
    }

    static C Ena()
    {
        C c = Scpi();
        // Empty CW texts send nothing: SetCW then changes only the driver's own flag.
        c.cwOn = c.cwOff = "";
        c.frequency = {};
        c.atten = {"SOUR{ch}:POW:ATT {v}", "SOUR{ch}:POW:ATT?"};
        // The search type alone; the analyser searches again on every sweep.
        c.peakFind = "CALC{ch}:MARK1:FUNC:TYPE MAX";
        c.formats = Pna().formats;
        c.hold = "INIT{ch}:CONT OFF";
        c.sweep = "{ask}INIT;*OPC?";
        c.measure = "CALC{ch}:PAR1:DEF {p}";
        c.catalog = EnaCatalog;
        // Here {p} is the number of the trace, while the select text of Pna() puts a quoted name
        // in its place.
        c.select = "CALC{ch}:PAR{p}:SEL ";
        c.traceSetUp = "FORM:BORD SWAP\nFORM:DATA REAL32";
        c.trace = {"CALC{ch}:DATA:FDAT?", "CALC{ch}:DATA:SDAT?", "CALC{ch}:DATA:FMEM?", "CALC{ch}:DATA:SMEM?"};
        c.transfer = EnaTrace;
        return c;
    }

    // ---- ZVR: its body transfer comes without a header.

    static void ZvrTrace(TVNA &v, int Trace, const X &x)
    {
        v.RequestTrace(Trace);
        // There is no announced length to compare with, so this number alone sets how much is
        // read: 401 complex points are 4 * 2 * 401 = 3208 bytes. It has to match the format the
        // analyser is really in.
        const int per = v.Isvector ? 2 : 1;
        if (v.AsciiMode) {
            v.AddSamples(v.ReadAsciiValues(per * v.TracePoints()), per, x);
            return;
        }
        // Its length follows from the sweep.
        const std::vector<float> f = DecodeFloat32(v.ReadExactly(4 * per * v.TracePoints()), false);
        v.AddSamples(std::vector<double>(f.begin(), f.end()), per, x);
    }

    static C Zvr()
    {
        C c = Scpi();
        c.powerSweepOn = c.powerSweepOff = "SENSE:FUN \"XPOW:POW\"";
        c.powerSweepAsk = "SENSE:FUN? \"XPOW:POW\"";
        // These rows are copied from the Hp8712 block, as the two families share the texts.
        c.channel = Hp8712().channel;
        c.level = Hp8712().level;
        c.vertRes = Hp8712().vertRes;
        c.refPos = Hp8712().refPos;
        c.atten = Hp8712().atten;
        // An entry may carry two commands on one line, here the diagram type and then the quantity
        // to calculate for it.
        c.formats = {"DISP:DIAG SMIT; ",
                     "DISP:DIAG ISMI; ",
                     "DISP:DIAG CLOG; :CALC:FORM MAGN",
                     "DISP:DIAG PLIN; ",
                     "DISP:DIAG CLIN; :CALC:FORM PHA",
                     ""};
        c.formatRead = {
            TVnaTest::Contains,
            "DISP:DIAG?",
            {{"SMIT", vctzsmith}, {"ISMI", vctysmith}, {"PLIN", vctpolar}, {"CLOG", vctlogmag}, {"CLIN", vctphase}}};
        c.vector = {TVnaVectorTest::Contains, "DISP:DIAG?", {"SMIT", "ISMI"}};
        c.measure = "FUNC \"XFR:POW:{p}\"";
        // {fch} is the stored channel, so reading the parameter does not set off a channel query.
        c.measureAsk = {TVnaMeasureRead::Reply, "SENSE{fch}:FUNC?"};
        c.traceSetUp = "FORM REAL,32";
        c.traceSetUpAscii = "FORM ASC";
        // The first line chooses the data the second one exports, DDAT for formatted and CDAT for
        // unformatted, so their order matters.
        c.trace = {"FORM:DEXP:SOUR DDAT\nTRACE:BODY? CH{ch}DATA", "FORM:DEXP:SOUR CDAT\nTRACE:BODY? CH{ch}DATA",
                   "FORM:DEXP:SOUR DDAT\nTRACE:BODY? CH{ch}MEM", "FORM:DEXP:SOUR CDAT\nTRACE:BODY? CH{ch}MEM"};
        // The ASCII transfer needs texts of its own: the binary ones ask for the bare body, these
        // for the trace as text.
        c.traceAscii = {"FORM:DEXP:SOUR DDAT\nTRACE? CH{ch}DATA", "FORM:DEXP:SOUR CDAT\nTRACE? CH{ch}DATA",
                        "FORM:DEXP:SOUR DDAT\nTRACE? CH{ch}MEM", "FORM:DEXP:SOUR CDAT\nTRACE? CH{ch}MEM"};
        c.transfer = ZvrTrace;
        return c;
    }

    // ---- ZVA/B/T: start and stop are read by the analyser's sweep type; its
    // own trace "Vorn1" is defined when missing.

    static double ZvbStimulus(TVNA &v, const S &frequency, const S &power)
    {
        // The analyser's present sweep type decides, not the stored FsweepMode, so a type changed
        // at the front panel is respected. The comparison is exact, and an unlisted type is read
        // as a frequency sweep.
        const QString type = v.Query(QLatin1String(v.Commands().powerSweepAsk));
        if (type == QLatin1String("POW"))
            return v.Ask(power);
        // Both limits then come back as the one CW frequency, and the step SweepStimulus works out
        // from them is 0.
        if (type == QLatin1String("POIN") || type == QLatin1String("CW"))
            return v.QueryVal(QStringLiteral(":SENSE:FREQ:CW?"));
        return v.Ask(frequency);
    }

    static double ZvbStart(TVNA &v) { return ZvbStimulus(v, v.Commands().start, v.Commands().powerStart); }
    static double ZvbStop(TVNA &v) { return ZvbStimulus(v, v.Commands().stop, v.Commands().powerStop); }

    static void ZvbPrepare(TVNA &v)
    {
        // The four commands define the trace, switch the window on, show the trace there and
        // select it, each relying on the ones before. A Vorn1 already in the catalog is left alone
        // and nothing is sent.
        if (!v.Query(QStringLiteral("CALC:PAR:CAT?")).contains(QLatin1String("Vorn1")))
            v.Run("CALC{ch}:PAR:SDEF 'Vorn1','S11'\nDISP:WIND1:STAT on\nDISP:WIND1:TRAC99:FEED 'Vorn1'\n"
                  "CALC:PAR:SEL 'Vorn1'");
    }

    // GetChannel accepts a raw 0 so that it can be mapped here; other answers pass unchanged and
    // are checked afterwards.
    static int ZvbChannel(int answer) { return answer == 0 ? 2 : answer; }

    static void ZvbTrace(TVNA &v, int Trace, const X &x)
    {
        // Text comes as pairs for every format, while binary data follows Isvector. ReadSCPIblock
        // also takes a scalar block of double length and then keeps the first value of each pair.
        v.RequestTrace(Trace);
        if (v.AsciiMode)
            AsciiPairs(v, x);
        else
            v.ReadSCPIblock(x.step);
    }

    static C Zvb()
    {
        C c = Scpi();
        c.prepareCode = ZvbPrepare;
        c.askStart = ZvbStart;
        c.askStop = ZvbStop;
        // ZvbStimulus asks the power rows directly, with no fallback to the frequency ones, so
        // both need a query; the block from Scpi() has none for the stop.
        c.powerStart.ask = ":SOURCE:POW:STAR? ";
        c.powerStop.ask = ":SOURCE:POW:STOP?";
        c.stop.ask = ":SENSE:FREQ:STOP?";
        c.channel = {"INST:NSEL {v}", "INST:NSEL? "};
        c.channelOf = ZvbChannel;
        c.atten = Hp8712().atten;
        c.formats = {"CALC{ch}:FORM SMIT; ", "CALC{ch}:FORM ISMI; ", "CALC{ch}:FORM MLOG; ",
                     "CALC{ch}:FORM POL; ",  "CALC{ch}:FORM PHAS; ", ""};
        // The parameter is assigned to the trace Vorn1, which ZvbPrepare makes sure exists.
        c.measure = "CALC{ch}:PAR:MEAS 'Vorn1','{p}'";
        c.measureAsk = {TVnaMeasureRead::Reply, "CALC{fch}:PAR:MEAS?"};
        c.catalog = QuotedCatalog;
        c.select = Pna().select;
        c.traceSetUp = "FORM REAL,32\nFORM:BORD SWAP";
        c.traceSetUpAscii = "FORM ASC";
        c.trace = Pna().trace;
        c.transfer = ZvbTrace;
        return c;
    }

    // ---- ZVH: a spectrum analyser with a tracking generator; its complex
    // trace is read as magnitude and phase.

    // Magnitude (dB) and phase (degrees) as two scalar traces of trace 1;
    // the analyser is left in phase format.
    static void ZvhMagPhase(TVNA &v, const X &x, bool sweep)
    {
        const C &c = v.Commands();
        const int n = v.TracePoints();
        bool pairs = false;
        v.Run(c.formats[2]);
        // A sweep is taken at most once, before the magnitude. The phase is then read without
        // another one, so that both halves of a sample belong to the same measurement.
        if (sweep)
            v.TakeSweep();
        v.Run(c.trace[0]);
        const std::vector<float> mag = DecodeFloat32(v.ReadDefiniteBlock(n, false, pairs), false);
        v.Run(c.formats[4]);
        v.Run(c.trace[0]);
        const std::vector<float> phase = DecodeFloat32(v.ReadDefiniteBlock(n, false, pairs), false);
        for (int i = 0; i < n; ++i) {
            // The pair is joined point by point: -20 dB at 90 degrees becomes 0 + 0.1j.
            const Tcomplex d = DBtoRI(Cmplx(mag[std::size_t(i)], phase[std::size_t(i)]));
            v.Screen.Add(Vpoint(x.At(i), d.r, d.i));
        }
        v.Run(c.formats[4]);
    }

    // Trace 0 is the analyser's trace 1, trace 1 its trace 2; no others.
    static void ZvhTrace(TVNA &v, int Trace, const X &x)
    {
        // Unformatted data takes this path too, because Getscreen sets Isvector for it.
        // ZvhMagPhase requests the first trace itself, so the trace number plays no part here.
        if (!v.AsciiMode && v.Isvector) {
            ZvhMagPhase(v, x, true);
            return;
        }
        // Another number returns without a request, and Screen stays empty as Getscreen cleared
        // it.
        if (Trace != 0 && Trace != 1)
            return;
        v.RequestTrace(Trace);
        if (v.AsciiMode)
            AsciiPairs(v, x);
        else
            v.ReadSCPIblock(x.step);
    }

    static void ZvhVectorScreen(TVNA &v, int)
    {
        // This replaces Getscreen for the complex trace, so it has to do the same groundwork:
        // clear, work out the stimulus, send the set-up. The binary set-up is used even in ASCII
        // mode, since ZvhMagPhase decodes floats.
        v.Screen.Clear();
        const X x = v.SweepStimulus();
        v.Run(v.Commands().traceSetUp);
        // No new sweep: the trace already on the analyser is read in both formats.
        ZvhMagPhase(v, x, false);
    }

    static C Zvh()
    {
        C c = Scpi();
        // The output level is set as an attenuation, hence the scale of -1: a power of -10 is sent
        // as 10, and a reading of 10 comes back as -10.
        c.power = {"SOUR:TG:ATT {v}", "SOUR:TG:ATT?", -1};
        c.powerSweepOn = c.powerSweepOff = c.powerSweepAsk = "";
        c.cwSpanAsk = Hp8712().cwSpanAsk;
        c.cwOn = Hp8712().cwOn;
        c.cwOff = Hp8712().cwOff;
        c.frequency = Hp8712().frequency;
        c.sourceOn = c.sourceOff = "";
        c.average = {"SWEEP:COUNT {v}\nDISP:TRAC:MODE AVER", "SWEEP:COUNT?"};
        // Counts up to 1 go out as this text, which also puts the trace back into its normal
        // writing mode; larger counts use the average row above.
        c.averageOff = "SWEEP:COUNT 1\nDISP:TRAC:MODE WRITE";
        c.averageOnAbove = 1;
        c.level = Hp8712().level;
        // The full scale of ten divisions.
        c.vertRes = {"DISP:WIND:TRACE:Y:SCAL {v}", "DISP:WIND:TRACE:Y:SCAL?", 10};
        c.refPos = {"DISP:WIND:TRACE:Y:RPOS {v}", "DISP:WIND:TRACE:Y:RPOS?"};
        c.atten = {"INP:ATTEN {v}", "INP:ATTEN?"};
        c.formats = {"MEAS:FORM SMIT; ", "MEAS:FORM SMIT; ",  "MEAS:FORM MAGN; ",
                     "MEAS:FORM POL; ",  "MEAS:FORM PHASE; ", ""};
        // Only the Smith chart is recognised in the answer; anything else is taken as log
        // magnitude.
        c.formatRead = {TVnaTest::Contains, "MEAS:FORM?", {{"SMIT", vctzsmith}}, vctlogmag};
        c.vector = {TVnaVectorTest::ChartType, "", {}, {vctzsmith}};
        c.measure = "MEAS:FUNC:SEL {p}";
        c.measureAsk = {TVnaMeasureRead::Reply, "MEAS:FUNC:SEL?"};
        c.traceSetUp = "FORM REAL,32\nFORM:BORD SWAP";
        c.traceSetUpAscii = "FORM ASC";
        c.trace = {"TRACE:DATA? TRACE1", "TRACE:DATA? TRACE1", "TRACE:DATA? TRACE2", "TRACE:DATA? TRACE2"};
        c.traceAscii = {"TRACE:DATA? TRACE1", "TRACE:DATA? TRACE1", "CALC:DATA? TRACE2", "CALC:DATA? TRACE2"};
        c.transfer = ZvhTrace;
        c.vectorScreen = ZvhVectorScreen;
        return c;
    }

    // ---- FieldFox (N99xx): a network analyser mode to select; its traces
    // are numbered from 1; its blocks are big-endian.

    static void N99xxPrepare(TVNA &v)
    {
        // -1 stands for a mode not selected yet. After the first preparation the number is 0, so
        // later calls return here without sending the mode command again.
        if (v.GetNsel() != -1)
            return;
        v.Run(v.Commands().selectMode);
        v.SetNsel(0);
    }

    static QStringList N99xxCatalog(TVNA &v)
    {
        QStringList list;
        // Items carry just the trace number, as in "1=S11", with no channel in front as the other
        // catalogs have.
        const int n = v.AskWhole("CALC:PAR:COUNT?", {}, 0, TVNA::MaxCatalogTraces);
        for (int i = 1; i <= n; ++i)
            list.append(QString::number(i) + "=" + v.Query("CALC:PAR" + QString::number(i) + ":DEFine?"));
        return list;
    }

    static void N99xxTrace(TVNA &v, int Trace, const X &x)
    {
        // AsciiMode is not tested, because this family has no ASCII set-up and is sent the binary
        // one in both modes.
        v.RequestTrace(Trace);
        // Asked for big-endian ("NORM"), decoded as such.
        v.ReadSCPIblock(x.step, true);
    }

    static C N99xx()
    {
        C c = Scpi();
        // The answer to *OPC? is awaited, so the next command finds the new mode in place.
        c.selectMode = "{ask}INST:SEL \"NA\";*OPC?";
        c.nselAfterReset = 0;
        c.prepareCode = N99xxPrepare;
        c.power = {"SOUR:POW {v}", "SOUR:POW?"};
        c.powerSweepOn = c.powerSweepOff = c.powerSweepAsk = "";
        c.cwOn = "SENSE:FREQ:SPAN MIN";
        c.cwOff = "";
        c.frequency = Hp8712().frequency;
        c.sourceOn = c.sourceOff = "";
        c.level = Hp8712().level;
        c.vertRes = {"DISP:WIND:TRAC:Y:PDIV {v}", "DISP:WIND:TRAC:Y:PDIV?"};
        c.refPos = Zvh().refPos;
        c.atten = {"SOUR:POW:ATT {v}", "SOUR:POW:ATT?"};
        c.markerOn = "CALC:MARK1 NORM";
        c.markerX = {"CALC:MARK1:X {v}", "CALC:MARK1:X?"};
        c.peakFind = "CALC:MARK1:FUNC:MAX";
        c.markerData = "CALC:MARK1:Y?";
        c.markersOff = "CALC:MARK:AOFF";
        c.formats = {"CALC:FORM SMIT", "CALC:FORM SMIT", "CALC:FORM MLOG",
                     "CALC:FORM POL",  "CALC:FORM PHAS", "CALC:FORM MLIN"};
        // The format is judged from the chart type, with no query of its own, and the two Smith
        // charts and polar count as complex.
        c.vector = {TVnaVectorTest::ChartType, "", {}, {vctzsmith, vctysmith, vctpolar}};
        c.hold = "{ask}INIT:CONT 0;*OPC?";
        c.cont = "{ask}INIT:CONT 1;*OPC?";
        c.sweep = "{ask}INIT IMM;*OPC?";
        c.measure = "CALC:PAR1:DEF {p}";
        c.measureAsk = {TVnaMeasureRead::Reply, "CALC:PAR1:DEF?"};
        c.catalog = N99xxCatalog;
        c.select = "CALC:PAR{trace}:SEL";
        // NORM keeps the bytes big-endian, the opposite of Scpi(). N99xxTrace passes true to
        // ReadSCPIblock for that reason, and the two must be changed together.
        c.traceSetUp = "FORM:BORD NORM\nFORM:DATA REAL,32";
        c.traceSetUpAscii = nullptr;
        c.trace = {"CALC:DATA? FDATA", "CALC:DATA? SDATA", "CALC:DATA? FMEM", "CALC:DATA? SMEM"};
        c.transfer = N99xxTrace;
        return c;
    }

    // ---- Anritsu 360 (W360), 37000 and MS462x: float pairs, little-endian;
    // formatted pairs are read by the display format.

    static void AnritsuPairs(TVNA &v, const QByteArray &bytes, const X &x)
    {
        // The block must hold 8 * n bytes, as the loop reads two floats for each point. Both
        // callers see to that, one by the announced length and one by reading exactly so many.
        const int n = v.TracePoints();
        const std::vector<float> f = DecodeFloat32(bytes, false);
        for (int i = 0; i < n; ++i) {
            const Tcomplex ab = Cmplx(f[std::size_t(2 * i)], f[std::size_t(2 * i + 1)]);
            // Unformatted pairs are real and imaginary already and need no conversion.
            if (!v.Fformatted) {
                v.Screen.Add(Vpoint(x.At(i), ab.r, ab.i));
                continue;
            }
            Tcomplex d;
            switch (v.GetChartType()) {
            case vctzsmith:
                d = GammaOf(ab, 50);
                break;
            case vctysmith:
                // The admittance is relative, not in siemens, so z0 is 1 here: y = 0.5 gives z =
                // 2, which goes to ZtoGamma unscaled.
                d = GammaOf(Reciprocal(ab), 1);
                break;
            case vctlogmag:
                // For the scalar formats the pair holds magnitude and then phase; this case keeps
                // the first value and vctphase the second.
                d = Cmplx(ab.r, 0);
                break;
            case vctpolar:
                d = MAtoRI(ab);
                break;
            case vctphase:
                d = Cmplx(ab.i, 0);
                break;
            default:
                // Leaves the switch for the next point, so a format not listed adds no samples at
                // all.
                continue;
            }
            v.Screen.Add(Vpoint(x.At(i), d.r, d.i));
        }
    }

    static void AnritsuTrace(TVNA &v, int Trace, const X &x)
    {
        const int n = v.TracePoints();
        v.RequestTrace(Trace);
        bool pairs = false;
        // Two floats per point are asked for in every format, scalar ones included. The announced
        // length is checked before the block is read.
        AnritsuPairs(v, v.ReadDefiniteBlock(2 * n, false, pairs), x);
    }

    // The W360's block has a four-byte header of its own.
    static void W360Trace(TVNA &v, int Trace, const X &x)
    {
        const int n = v.TracePoints();
        v.RequestTrace(Trace);
        // The header is read only to get it out of the way. The length follows from the sweep
        // instead: 401 points take 4 bytes, then 3208, then the line end, which has to be consumed
        // too or it would begin the next reply.
        v.ReadExactly(4);
        const QByteArray bytes = v.ReadExactly(8 * n);
        v.ConsumeTerminator();
        AnritsuPairs(v, bytes, x);
    }

    static double W360Start(TVNA &v)
    {
        // One transfer of the list fills both FStart and Fstop, so a GetStop after this finds its
        // value in the cache. GetfreqList needs only the point count, not the start, so the calls
        // do not go round in a circle.
        v.GetfreqList();
        return v.FStart;
    }

    static double W360Stop(TVNA &v)
    {
        v.GetfreqList();
        return v.Fstop;
    }

    static C An37000()
    {
        C c;
        // Three steps: the reset, a wait of one second, and the command that follows it.
        c.reset = "RST\n{pause 1000}\nDSP";
        c.start = {"SRT {v}HZ", "SRT? "};
        c.powerStart = {"PSTRT {v}", "PSTRT?"};
        c.stop = {"STP {v}HZ", "STP? "};
        c.powerStop = {"PSTOP {v}", ""};
        c.points = {"NP{v}", "ONP"};
        c.power = {"PWR {v}", "PWR?"};
        c.powerSweepOn = "PSWP1";
        c.powerSweepOff = "PSWP0";
        // No mark is given, so GetPowerSweep reads the answer as a plain yes or no.
        c.powerSweepAsk = "PSWPX?";
        c.cwOn = "CWON";
        c.cwOff = "SWP";
        c.frequency = {"CWF {v}", "CWF?"};
        c.channel = {"CH{v}", "CHX?"};
        c.average = {"AVG{v}", "AVG;OPA"};
        c.level = {"OFF {v}", "OFF?"};
        c.vertRes = {"SCL {v}XX1", "SCL OPA"};
        c.refPos = {"REF {v} XX1", "REF OPA"};
        c.atten = {"SA{port} {v}XX1", "SA{port} OPA"};
        c.markerX = {"MK1 {v}", "MK1?"};
        c.peakFind = "MMX";
        c.markerData = "OM1";
        c.formats = {"SMI;", "ISC;", "MAG;", "PLR;", "PHA;", ""};
        // The answer is a number, rounded and compared with these codes: 4 is the Z Smith chart.
        // The list for the complex formats below uses the same numbers and has to agree with it.
        c.formatRead = {TVnaTest::Code,
                        "GRF?",
                        {{"1", vctlogmag}, {"2", vctphase}, {"4", vctzsmith}, {"7", vctysmith}, {"8", vctpolar}}};
        c.vector = {TVnaVectorTest::Code, "GRF?", {"4", "7", "8"}};
        c.hold = "HLD";
        c.cont = "CTN";
        c.sweep = "TRS;WFS";
        c.measure = "{p};";
        // The number format and byte order are part of each request, so there is no separate
        // set-up. AsciiMode has no effect on this family, as it has no ASCII texts.
        c.trace = {"FMC;LSB;DPR1;OFD;", "FMC;LSB;OCD;", "FMC;LSB;ONRM;", "FMC;LSB;ONRM;"};
        c.transfer = AnritsuTrace;
        // GetfreqList sends this and reads 64-bit values, so the list has a number format of its
        // own, unlike the trace requests.
        c.stimulusList = "FMB;LSB;OFV;";
        return c;
    }

    static C Ms462x()
    {
        C c = An37000();
        c.reset = "RST";
        // The An37000 block has no sweep time, which makes SetSweeptime return without sending and
        // GetSweeptime give 0. This model adds it.
        c.sweeptime = {"SWPT {v}S", "SWPT? "};
        c.sweeptimeAuto = "SWPTA ";
        return c;
    }

    static C W360()
    {
        C c = An37000();
        c.reset = "RST";
        c.info = "OID";
        // Start and stop in GHz; read from the stimulus list.
        c.start = {"SRT {v}GHZ", "", 1, 1e9};
        // The unit of 1e9 turns the driver's hertz into gigahertz: 2.5e9 is sent as "STP 2.5GHZ".
        // The query is empty because W360Stop reads the value.
        c.stop = {"STP {v}GHZ", "", 1, 1e9};
        c.powerStart = c.powerStop = {};
        c.askStart = W360Start;
        c.askStop = W360Stop;
        // The set text is empty because the counts go out through pointChoices, while the query
        // still works as usual.
        c.points = {"", "ONP"};
        c.pointChoices = {{101, "FLO"}, {401, "FME"}, {1601, "FHI"}};
        // Only the set text is cleared; the inherited query stays, so the power can be read but
        // not set.
        c.power.set = "";
        c.powerSweepOn = c.powerSweepOff = c.powerSweepAsk = "";
        c.cwOn = c.cwOff = "";
        c.frequency = {};
        c.channel.ask = "CH;OPA";
        c.average.set = "AVG {v}XX1";
        c.averageOff = "AOF";
        // A count of 0 or less switches averaging off, and from 1 on the count itself is sent.
        c.averageOnAbove = 0;
        c.level = {"OFF {v}XX1", "OFF;OPA"};
        c.vertRes.ask = "SCL;OPA";
        c.refPos.ask = "REF;OPA";
        c.markerX = {"MK1 {v}XX1", "SA "};
        c.markerData = "MMX";
        c.formatRead = {};
        c.vector = {};
        c.sweep = "TRS:WFS";
        c.transfer = W360Trace;
        return c;
    }

    // ---- Advantest R3860 and R3764: SCPI of their own

    static void R3860Trace(TVNA &v, int Trace, const X &x)
    {
        // Channel, kind of data and trace are packed into one number: trace 1 of channel 2,
        // unformatted, is 1024 + 32 + 1 = 1057. The channel may have to be asked for, so this is
        // done before the request goes out.
        const int number = (v.GetChannel() - 1) * 1024 + (v.Fformatted ? 0 : 32) + Trace;
        v.RequestTrace(Trace, number);
        ScpiRead(v, x);
    }

    static C R3860()
    {
        C c;
        c.reset = "*RST";
        c.start = {"FREQ:STAR {v}HZ", ":FREQ:STAR? "};
        c.stop = {"FREQ:STOP {v}HZ", "FREQ:STOP? "};
        c.powerStop = {"POW:STOP {v}", ""};
        c.sweeptime = {"SOUR:SWE:TIME {v}", "SOUR:SWE:TIME? "};
        c.sweeptimeAuto = "SOUR:SWE:TIME:AUTO ON ";
        c.points = {"SOUR:SWE:POIN {v}", ":SOUR:SWE:POIN? "};
        c.power = N99xx().power;
        c.cwOn = "FREQ:MODE CW";
        c.cwOff = "FREQ:MODE SWE";
        c.frequency = {"FREQ:CW {v}", "FREQ:CW?"};
        c.channel = {":DISP:ACT {v}", ":DISP:ACT?"};
        c.average = Scpi().average;
        c.level = {"DISP{ch}:WIND:Y1:SCAL:RLEV {v}", "DISP{ch}:WIND:Y1:SCAL:RLEV?"};
        c.vertRes = {"DISP{ch}:WIND:Y1:SCAL:PDIV {v}", "DISP{ch}:WIND:Y1:SCAL:PDIV?"};
        c.refPos = {"DISP{ch}:WIND:Y1:SCAL:RPOS {v}", "DISP{ch}:WIND:Y1:SCAL:RPOS?"};
        c.atten = {"OUTP1:ATT{port} {v}", "OUTP1:ATT{port}?"};
        c.markerX = {"MARK{ch}:ACT:STIM {v}", "MARK{ch}:ACT:STIM?"};
        c.peakFind = "MARK{ch}:SEAR MAX";
        c.markerData = "FETCH{ch}";
        c.markersOff = "MARK:AOFF ";
        c.formats = {"CALC{ch}:FORM SCH ", "CALC{ch}:FORM ISCH ", "CALC{ch}:FORM MLOG ",
                     "CALC{ch}:FORM POL ", "CALC{ch}:FORM PHAS ", ""};
        // The whole answer must match, because ISCH contains SCH and a search inside the text
        // would find both.
        c.formatRead = {
            TVnaTest::Equals,
            "CALC{ch}:FORM?",
            {{"SCH", vctzsmith}, {"ISCH", vctysmith}, {"POL", vctpolar}, {"MLOG", vctlogmag}, {"PHAS", vctphase}}};
        c.vector = {TVnaVectorTest::Equals, "CALC{ch}:FORM?", {"SCH", "ISCH", "POL"}};
        c.hold = Scpi().hold;
        c.cont = Scpi().cont;
        c.sweep = Scpi().sweep;
        c.measure = "CALC{ch}:PAR {p}";
        c.measureAsk = {TVnaMeasureRead::Reply, "CALC{fch}:PAR?"};
        c.traceSetUp = Scpi().traceSetUp;
        c.traceSetUpAscii = Scpi().traceSetUpAscii;
        // The four entries are equal since the number worked out in R3860Trace already says which
        // data is wanted.
        c.trace = {"TRACE? {trace}", "TRACE? {trace}", "TRACE? {trace}", "TRACE? {trace}"};
        c.transfer = R3860Trace;
        return c;
    }

    static C R3764()
    {
        // Keeps the stimulus commands of R3860() but names its traces in the request, so the
        // common ScpiValues replaces the reader with the packed number.
        C c = R3860();
        c.info = "OLDC OFF; *IDN?";
        c.prepare = "OLDC OFF";
        c.level = {"DISP:WIND{ch}:Y1:RLEV {v}", "DISP:WIND{ch}:Y1:RLEV?"};
        c.vertRes = {"DISP:WIND{ch}:Y1:PDIV {v}", "DISP:WIND{ch}:Y1:PDIV?"};
        c.refPos = {"DISP:WIND{ch}:Y1:RPOS {v}", "DISP:WIND{ch}:Y1:RPOS?"};
        c.atten = {"INP{port}:ATT {v}", "INP{port}:ATT?"};
        c.markerData = "FETCH{ch}?";
        // A capture must measure what it asks for: SetMeasure defines the
        // parameter as the Measure property does.
        c.measure = "SENSE:FUNC{ch} \"POW:{p}\"";
        // The first four characters of the reply are dropped: "POW:S21" leaves S21.
        c.measureAsk = {TVnaMeasureRead::Reply, "SENSE:FUNC{fch}?", {}, "", 4};
        c.trace = {"TRACE{ch}:DATA? FDATA1", "TRACE{ch}:DATA? DATA", "TRACE{ch}:DATA? FMEM1", "TRACE{ch}:DATA? MEM"};
        c.transfer = ScpiValues;
        return c;
    }

    // ---- Advantest R3751 and R3761: points and averaging factors from menus

    // Channel 1 answers 1 when it is the active one; otherwise channel 2 is.
    static int R375xChannel(int answer) { return answer == 1 ? 1 : 2; }

    static C R3751()
    {
        C c;
        c.reset = "IP";
        c.info = "IDNT?";
        c.start = {"STARTF {v}HZ", "STARTF? "};
        c.stop = {"STOPF {v}HZ", "STOPF? "};
        c.sweeptime = {"STIME {v}SEC", "STIME? "};
        c.points = {"M{v}P ", ""};
        // A count takes the entry of the highest limit it exceeds: 201 lies above 200 and stays
        // 201, while 501 becomes 601. Reading starts with "M1201P? " and goes down until an entry
        // answers 1, which can take ten queries.
        c.pointsMenu = {{{2, 3},
                         {5, 6},
                         {10, 11},
                         {20, 21},
                         {50, 51},
                         {100, 101},
                         {200, 201},
                         {300, 301},
                         {500, 601},
                         {1000, 1201}},
                        "M{v}P? "};
        c.power = {"OUTLEV {v}DM", "OUTLEV?"};
        c.cwOn = "CW";
        c.cwOff = "LINFREQ";
        c.frequency = {"CWFREQ {v}HZ", "CWFREQ?"};
        // The query names channel 1 and asks nothing about the others, so R375xChannel takes any
        // answer but 1 to mean channel 2.
        c.channel = {"CH{v}", "CH1"};
        c.channelOf = R375xChannel;
        c.average = {"AVR{v}", ""};
        // Works like the points menu: 20 averages lie above 15 but not above 31 and become 16, and
        // 100 gives 64 because the last entry needs more than 100.
        c.averageMenu = {{{1, 2}, {3, 4}, {7, 8}, {15, 16}, {31, 32}, {63, 64}, {100, 128}}, "AVR{v}? "};
        c.averageOff = "AVERAGE OFF";
        c.averageOnAbove = 1;
        c.averageOffAsk = "AVERAGE? ";
        c.level = {"REFV {v}", "REFV?"};
        c.vertRes = {"SDIV {v}", "SDIV?"};
        c.refPos = {"REFP {v}", "REFP?"};
        c.atten = {"ATTI {v}", "ATTI?"};
        c.markerX = {"MRK1A {v}", "MRK1A?"};
        c.peakFind = "MAXSRCH";
        c.markerData = "MKR1A?";
        // The first field of the marker reply is not the reading and is passed over.
        c.markerSkip = 1;
        c.markersOff = "MARKAOFF ";
        c.formats = {"SRJX ", "SGJB ", "LOGMAG ", "POLAR ", "PHASE ", ""};
        c.formatRead = {TVnaTest::QueryAboveZero,
                        "",
                        {{"SRJX?", vctzsmith},
                         {"SGJB?", vctysmith},
                         {"POLAR?", vctpolar},
                         {"LOGMAG?", vctlogmag},
                         {"PHASE?", vctphase}}};
        // These queries stop at the first positive answer, so the order only affects how many are
        // sent.
        c.vector = {TVnaVectorTest::FirstQueryAboveZero, "", {"SRJX?", "SGJB?", "POLAR?"}};
        c.hold = "SINGLE";
        c.cont = "CONT; ";
        c.sweep = "MEAS;*WAI";
        c.measure = "{p}";
        // All four parameters are asked, and a later positive answer replaces an earlier one.
        // Hp8753, by contrast, stops at the first answer and assumes S22 without asking.
        c.measureAsk = {TVnaMeasureRead::LastAboveZero, "{p}?", {"S11", "S12", "S21", "S22"}};
        // The same set-up goes out in both modes, as no ASCII one is given, and AsciiValues reads
        // text in either case.
        c.traceSetUp = "FORM0";
        c.trace = {"OT{ch}DFOR", "OT{ch}CORED", "OT{ch}MFOR", "OT{ch}MRAT"};
        c.transfer = AsciiValues;
        return c;
    }

    static C R3761()
    {
        C c = R3751();
        c.reset = "OLDC OFF\n*RST";
        return c;
    }

    // ---- CM804: its COM server's object paths, sent as their SCPI headers

    static C Cm804()
    {
        C c;
        c.reset = "SYST:PRES";
        c.logsServer = true;
        c.start = {"SENS{ch}:FREQ:STAR {v}", "SENS{ch}:FREQ:STAR?"};
        c.stop = {"SENS{ch}:FREQ:STOP {v}", "SENS{ch}:FREQ:STOP?"};
        c.sweeptime = {"SENS{ch}:SWE:POIN:TIME {v}", "SENS{ch}:SWE:POIN:TIME?"};
        // SetSweeptime divides the total by the point count before sending, and GetSweeptime
        // multiplies the answer by it.
        c.sweeptimePerPoint = true;
        c.points = {"SENS{ch}:SWE:POIN {v}", "SENS{ch}:SWE:POIN?"};
        c.power = {"SOUR{ch}:POW:LEV:IMM:AMPL {v}", "SOUR{ch}:POW:LEV:IMM:AMPL?"};
        c.powerSweepOn = "SENS{ch}:SWE:TYPE POW";
        c.powerSweepOff = "SENS{ch}:SWE:TYPE LIN";
        c.powerSweepAsk = "SENS{ch}:SWE:TYPE?";
        c.powerSweepMark = "POW";
        c.frequency = {"SENS{ch}:FREQ:CW {v}", "SENS{ch}:FREQ:CW?"};
        c.sourceOn = "OUTP:STAT ON";
        c.sourceOff = "OUTP:STAT OFF";
        // The count is sent first and averaging switched on after it. A count of 0 or less sends
        // the off text below instead.
        c.average = {"SENS{ch}:AVER:COUN {v}\nSENS{ch}:AVER:STAT ON", "SENS{ch}:AVER:COUN?"};
        c.averageOff = "SENS{ch}:AVER:STAT OFF";
        c.averageOnAbove = 0;
        c.level = {"DISP:WIND{ch}:TRAC1:Y:SCAL:RLEV {v}", "DISP:WIND{ch}:TRAC1:Y:SCAL:RLEV?"};
        c.vertRes = {"DISP:WIND{ch}:TRAC1:Y:SCAL:PDIV {v}", "DISP:WIND{ch}:TRAC1:Y:SCAL:PDIV?"};
        // The last field marks the row as whole, so the position is sent and read as an integer.
        c.refPos = {"DISP:WIND{ch}:TRAC1:Y:SCAL:RPOS {v}", "DISP:WIND{ch}:TRAC1:Y:SCAL:RPOS?", 1, 1, true};
        c.markerX = {"CALC{ch}:SEL:MARK1:X {v}", "CALC{ch}:SEL:MARK1:X?"};
        c.peakFind = "CALC{ch}:SEL:MARK1:FUNC:TYPE MAX\nCALC{ch}:SEL:MARK1:FUNC:EXEC";
        c.markerData = "CALC{ch}:SEL:MARK1:Y?";
        c.markersOff = "CALC{ch}:SEL:MARK1:STAT OFF";
        c.formats = {"CALC{ch}:SEL:FORM SMIT", "CALC{ch}:SEL:FORM SADM", "CALC{ch}:SEL:FORM MLOG",
                     "CALC{ch}:SEL:FORM POL",  "CALC{ch}:SEL:FORM PHAS", "CALC{ch}:SEL:FORM MLIN"};
        c.formatRead = {TVnaTest::Contains,
                        "CALC{ch}:SEL:FORM?",
                        {{"SMIT", vctzsmith},
                         {"SADM", vctysmith},
                         {"POL", vctpolar},
                         {"MLOG", vctlogmag},
                         {"MLIN", vctmlin},
                         {"PHAS", vctphase}}};
        c.vector = {TVnaVectorTest::Contains, "CALC{ch}:SEL:FORM?", {"SMIT", "SADM", "POL"}};
        c.hold = "INIT{ch}:CONT OFF";
        c.cont = "INIT{ch}:CONT ON";
        c.sweep = "INIT{ch}:IMM";
        c.measure = "CALC{ch}:PAR1:DEF {p}";
        c.measureAsk = {TVnaMeasureRead::Reply, "CALC{ch}:PAR1:DEF?"};
        c.trace = {"CALC{ch}:SEL:DATA:FDAT?", "CALC{ch}:SEL:DATA:SDAT?", "CALC{ch}:SEL:DATA:FMEM?",
                   "CALC{ch}:SEL:DATA:SMEM?"};
        // Text pairs are read in both modes. No set-up is sent before the request, as this block
        // leaves traceSetUp empty.
        c.transfer = AsciiPairsTrace;
        return c;
    }

    // One row per model: its ordinal, its name in the model list, its block and flags.
    static const TVNA::TFamilies &Table()
    {
        using M = TVNAtype;
        // Built once, on the first call, with all the blocks; later calls return the same object.
        // The rows for PNA, ENA and ZVB also carry ffCatalogMenu, which FamilyHas looks up.
        static const TVNA::TFamilies table = {
            {M::HP8753, "HP8752/3", Hp8753()},
            {M::HP8510, "HP8510A/B", Hp8510()},
            {M::HP8510C, "HP8510C", Hp8510C()},
            {M::HP8720, "HP8719/20", Hp8720()},
            {M::HP8712, "HP8711/12/14", Hp8712()},
            {M::PNA, "AGL-PNA", Pna(), ffCatalogMenu},
            {M::ENA, "AGL-ENA", Ena(), ffCatalogMenu},
            {M::HP4395, "HP4395/6", Hp4395()},
            {M::W360, "WIL-360", W360()},
            {M::AN37000, "ANR-R37xxx", An37000()},
            {M::MS462x, "ANR-MS462x", Ms462x()},
            {M::ZVR, "RS-ZVR", Zvr()},
            {M::ZVB, "RS-ZVA/B/T", Zvb(), ffCatalogMenu},
            {M::R3860, "ADV-R3860", R3860()},
            {M::R3751, "ADV-R3751/52/53", R3751()},
            {M::R3761, "ADV-R3761/62/63", R3761()},
            {M::R3764, "ADV-R3764/65/66/67", R3764()},
            {M::ZVH, "RS-ZVH", Zvh()},
            {M::CM804, "CM804", Cm804()},
            {M::N99xx, "AGL-FFNA", N99xx()},
        };
        return table;
    }
};

const TVNA::TFamilies &TVNA::Families() { return TVnaFamilies::Table(); }

const QStringList &TVNA::ModelNames() { return Families().Names(); }

// The block is looked up by the current model on every call, so an operation started after a
// change of model uses the new family. The reference points into the static table and stays valid.
const TVnaCommands &TVNA::Commands() const { return Families()[int(GetModel())]; }

bool TVNA::FamilyHas(TFamilyFlag flag) const { return Families().Has(int(GetModel()), flag); }
