// The oscilloscope families' command tables: one block per family, each a
// TOsCommands whose fields OsCommands.h explains, with the family's waveform
// reader beside it. The driver's operations (Oscilloscope.cpp) only read the
// block of the family the Model property names.
//
// A new family: add its member to TOStype (Oscilloscope.h) before IVISC, write
// its block here, give it a row in Table() with its display name and flags
// (FamilyTable.h), and rows in tests/instruments/OscilloscopeTest.cpp.
#include "instruments/TraceBlocks.h"
#include "instruments/bus/Gpib.h"
#include "instruments/drivers/OsCommands.h"
#include "instruments/drivers/OsIvi.h"
#include "numeric/Errors.h"

#include <array>
#include <cmath>

// Holds one command table per oscilloscope family and the waveform readers for the Tektronix, HP
// and LeCroy scopes; the IVI row points to TOsIvi::Waveform instead. A reader selects the source,
// asks for the scaling, fetches the samples and adds scaled time and voltage pairs to Screen.
// Replies share one stream, so each must be taken completely, terminator included, before the next
// query goes out. Table() is built once, and the TOscilloscope members at the end use the Model's
// ordinal to find commands and flags in it.
struct TOsFamilies {
    using C = TOsCommands;
    using O = TOscilloscope;

    // A definite-length block of at most maxBytes, read whole with its terminator.
    static QByteArray Block(O &s, qint64 maxBytes)
    {
        // The order follows the reply: length header, payload, terminator. The announced length is
        // checked before any payload is read, so a wrong header cannot cause an oversized read.
        const int count = s.ReadSCPIheader();
        if (count > maxBytes)
            TraceReadError("the scope announced " + QString::number(count) + " bytes, more than the " +
                       QString::number(maxBytes) + " asked for");
        const QByteArray bytes = s.ReadExactly(count);
        s.ConsumeTerminator();
        return bytes;
    }

    // ---- Tektronix TDS: the record in chunks of 500 one-byte points.

    static void TdsWaveform(O &s, int k)
    {
        const QString ch = QString::number(k);
        // Asked before any transfer setting is sent, so a channel that is switched off ends the
        // read with the scope's data source unchanged.
        if (s.QueryVal("SEL:CH" + ch + "?") == 0)
            throw ETrellinError("Trace disabled!");
        s.Write("DATA:SOURCE CH" + ch);
        s.Write(QStringLiteral("DATA:ENCDG RIBINARY;WIDTH 1"));
        // Refreshes FRecordLength, which sets the number of chunks, the time step and the
        // trigger's place in the record.
        s.ReadRecordLength();
        const int length = s.FRecordLength;
        const QString prefix = "WFMPRE:CH" + ch + ":";
        int n = 0;
        double yoff = 0, ymult = 0, dt = 0;
        // START and STOP count from 1 and include both ends. A record of 2500 points is fetched as
        // 1 to 500, 501 to 1000 and so on up to 2001 to 2500.
        for (int start = 1; start < length; start += O::ChunkPoints) {
            s.Write(":DATA:START " + QString::number(start) + ";STOP " + QString::number(start + O::ChunkPoints - 1));
            s.Write(QStringLiteral(":CURVE?; "));
            // A chunk is at most 500 points, whatever the scope announces.
            const QByteArray chunk = Block(s, O::ChunkPoints);
            // The scaling is asked once, after the first chunk has been read completely, and kept
            // for the later chunks. These queries must not come between CURVE? and its block.
            if (start == 1) {
                const QString pointsAsk = s.Model() == TOStype::TDS220 ? QStringLiteral("WFMPRE:NR_PT?")
                                                                       : prefix + "NR_PT?";
                // The count is limited to 0 to MaxPoints here, and below it caps the points taken
                // from each chunk.
                n = ReplyInt(s.QueryVal(pointsAsk), pointsAsk, 0, O::MaxPoints);
                yoff = s.QueryVal(prefix + "YOFF?");
                ymult = s.QueryVal(prefix + "YMULT?");
                const double xincr = s.QueryVal(prefix + "XINCR?");
                // Stretches the step so that the first and last points lie length x xincr apart:
                // 2500 points at 1e-6 give 2500e-6 / 2499, about 1.0004e-6. A length of 1 would
                // divide by zero and so takes xincr as it is.
                dt = length > 1 ? length * xincr / (length - 1) : xincr;
                s.FHorizUnits = s.Query(prefix + "XUNIT?");
                s.FVertUnits = s.Query(prefix + "YUNIT?");
            }
            // Only the points the chunk holds.
            const int count = qMin(n, int(chunk.size()));
            // The trigger position is a percentage of the record. At 50 in a record of 2500 points
            // this gives 1250, so the point with index 1250 lies at time zero and earlier ones
            // have negative times.
            const double trigger = double(length) * s.FTriggerPosition / 100;
            // The index runs over the whole record: i = 0 in the chunk starting at 501 is point
            // 500. RIBINARY sends signed bytes, hence qint8: byte 0xF6 is -10, and with yoff 5 and
            // ymult 0.02 it becomes -0.3.
            for (int i = 0; i < count; ++i)
                s.Screen->Add((i + start - 1 - trigger) * dt, (double(qint8(chunk[i])) - yoff) * ymult);
        }
    }

    static C Tds220()
    {
        C c;
        c.headerOff = "HEADER OFF";
        c.recordLengthAsk = "HDR OFF\nHORIZONTAL:RECORDLENGTH?";
        c.vertScale = {"CH{ch}:SCALE {v}", "CH{ch}:SCALE?"};
        c.vertPos = {"CH{ch}:POS {v}", "CH{ch}:POS?"};
        // The point count of this family is a constant, so the points setting stays empty.
        c.fixedPoints = 2500;
        c.horizScale = {"HORIZONTAL:MAIN:SCALE {e}", "HORIZONTAL:MAIN:SCALE?"};
        c.recordLength = "HORIZONTAL:RECORDLENGTH {v}";
        c.triggerLevel = "TRIGGER:MAIN:LEVEL {v}";
        c.triggerPos = "HORIZONTAL:TRIGGER:POSITION {v}";
        c.transferSetup = "DATA:SOURCE CH{ch}\nDATA:ENCDG RIBINARY;WIDTH 1\nTRIGGER:MAIN:MODE NORMAL";
        c.channelOn = ":SELECT:CH{ch} ON";
        c.channelOff = ":SELECT:CH{ch} OFF";
        c.refExt = "HORIZONTAL:CLOCK EXTERNAL";
        c.refInt = "HORIZONTAL:CLOCK INTERNAL";
        c.triggerTTL = "TRIGGER:MAIN:LEVEL TTL";
        c.triggerChannel = "TRIGGER:MAIN:EDGE:SOURCE CH{ch}";
        c.setTrigger = "TRIGGER:MAIN:MODE NORMAL";
        c.coupleDC = "CH{ch}:COUPLING DC";
        c.coupleAC = "CH{ch}:COUPLING AC";
        c.impedance50 = "CH{ch}:IMPEDANCE FIFTY";
        c.impedanceMeg = "CH{ch}:IMPEDANCE MEG";
        c.bandwidth20 = "CH{ch}:BANDWIDTH TWENTY";
        c.bandwidthFull = "CH{ch}:BANDWIDTH FULL";
        c.single = "ACQUIRE:REPET OFF";
        c.autoTrig = "ACQUIRE:REPET ON";
        c.takeSweep = ":ACQUIRE:STOPAFTER SEQUENCE\n:HEADER OFF\n:ACQUIRE:STATE ON";
        c.fitOn = "HORIZONTAL:FITTOSCREEN ON";
        c.waveform = TdsWaveform;
        return c;
    }

    static C Tds400()
    {
        // The TDS400 block is a copy of the TDS220 block, and Table() uses it for the TDS600 too.
        // A change to Tds220() therefore reaches all three models unless it is overridden here.
        C c = Tds220();
        // No separate header command goes out first for this family, but the inherited record
        // length request still begins with its own HDR OFF line.
        c.headerOff = "";
        c.fitOff = "HORIZONTAL:FITTOSCREEN OFF";
        return c;
    }

    // ---- HP 546xx and 545xx: ASCII lists or 16-bit words.

    static void HpWaveform(O &s, int k)
    {
        const bool hp546 = s.Model() == TOStype::HP54621;
        s.Write(":WAV:SOURCE CHAN" + QString::number(k));
        const QString pointsAsk = QStringLiteral(":WAV:POINTS?");
        // The answer is checked against MaxPoints before it is used as a loop limit and as a
        // divisor.
        s.Fpoints = ReplyInt(s.QueryVal(pointsAsk), pointsAsk, 0, O::MaxPoints);
        const int points = s.Fpoints;
        double xor_ = s.QueryVal(QStringLiteral(":WAV:XOR?"));
        double xinc = s.QueryVal(QStringLiteral(":WAV:XINC?"));
        double xref = s.QueryVal(QStringLiteral(":WAV:XREF?"));
        if (s.AsciiMode) {
            s.Write(QStringLiteral(":WAV:FORM ASCII"));
            const Darray values = s.ReadASCIIarray(QStringLiteral(":WAV:DATA?"));
            // Stops at the shorter of the announced count and the list received, so a short reply
            // gives a shorter trace and surplus values are ignored.
            for (int i = 0; i < points && std::size_t(i) < values.size(); ++i)
                s.Screen->Add((i - xref) * xinc + xor_, values[std::size_t(i)]);
            return;
        }
        s.Write(QStringLiteral(":WAV:FORM WORD"));
        if (hp546)
            s.Write(QStringLiteral(":WAV:BYT LSBF"));
        // The time scaling is asked again now that the format is WORD, so that the factors used
        // belong to the words about to be transferred. The vertical factors are needed only here,
        // since the ASCII values are added unscaled.
        xor_ = s.QueryVal(QStringLiteral(":WAV:XOR?"));
        xinc = s.QueryVal(QStringLiteral(":WAV:XINC?"));
        xref = s.QueryVal(QStringLiteral(":WAV:XREF?"));
        const double yor = s.QueryVal(QStringLiteral(":WAV:YOR?"));
        const double yref = s.QueryVal(QStringLiteral(":WAV:YREF?"));
        const double yinc = s.QueryVal(QStringLiteral(":WAV:YINC?"));
        s.Write(QStringLiteral(":WAV:DATA?"));
        // Spreads points + 1 intervals over the points: 500 points at 1e-6 give 501e-6 / 500 =
        // 1.002e-6. With no points the plain increment avoids a division by zero.
        const double dt = points > 0 ? (points + 1) * xinc / points : xinc;
        // Each point takes two bytes, so the limit is twice MaxPoints.
        const QByteArray bytes = Block(s, 2 * qint64(O::MaxPoints));
        // The bytes received set the number of points here, not the count asked earlier. An odd
        // last byte is dropped by the integer division.
        for (int i = 0; i < bytes.size() / 2; ++i) {
            // The low byte comes first: 0x34 followed by 0x12 gives 0x1234 = 4660. The casts to
            // quint8 keep a byte above 0x7F from being sign-extended into the other half of the
            // word.
            const int w = int(quint8(bytes[2 * i])) | int(quint8(bytes[2 * i + 1])) << 8;
            s.Screen->Add((i - xref) * dt + xor_, (w - yref) * yinc + yor);
        }
    }

    static C Hp546()
    {
        C c;
        c.vertScale = {"CHAN{ch}:SCALE {v}", "CHAN{ch}:SCALE?"};
        c.vertPos = {"CHAN{ch}:OFFS {v}", "CHAN{ch}:OFFS?"};
        c.points = {"WAV:POIN {v}", "WAV:POIN?"};
        c.horizScale = {"TIM:SCALE {e}", "TIM:SCALE?"};
        c.single = "SINGLE";
        c.autoTrig = "TRG:SWE AUTO";
        c.takeSweep = "*TRG";
        c.waveform = HpWaveform;
        return c;
    }

    static C Hp545()
    {
        C c = Hp546();
        // This family takes the full range where the driver holds a scale, with a factor of 8
        // between them. A scale of 0.5 is sent as 4, and an answer of 4 is read as 0.5. The two
        // factors must stay reciprocal.
        c.vertScale = {"CHAN{ch}:RANGE {v}", "CHAN{ch}:RANGE?", 8, 1.0 / 8};
        c.single = "TIM:MODE SING";
        c.autoTrig = "TIM:MODE AUTO";
        return c;
    }

    // ---- LeCroy: inspection values and one byte block.

    static void LecroyWaveform(O &s, int)
    {
        s.Write(QStringLiteral(":CFMT DEF9,BYTE,BIN"));
        s.Write(QStringLiteral(":WFSU SP,1,NP,0,FP,0,SN,0"));
        const QString c = "c" + QString::number(s.Fchannel);
        // All four inspection values are read before the waveform is requested, because the block
        // that follows WF? has to be read without another query in between.
        const double interval = s.ReadInspValue(c + ":INSP? 'HORIZ_INTERVAL'");
        const double offset = s.ReadInspValue(c + ":INSP? 'HORIZ_OFFSET'");
        const double vOffset = s.ReadInspValue(c + ":INSP? 'VERTICAL_OFFSET'");
        const double gain = s.ReadInspValue(c + ":INSP? 'VERTICAL_GAIN'");
        s.Write("C" + QString::number(s.Fchannel) + ":WF? DAT1");
        // Skips the five bytes in front of the block's "#", so the next two bytes are the "#" and
        // the digit count.
        s.ReadExactly(5);
        const QByteArray head = s.ReadExactly(2);
        if (head[0] != '#') {
            s.NoteFault();
            throw EGPIBerror("Header # error - " + std::string(1, head[0]));
        }
        // The digit says how many characters the length has. With "#9000000500", digits is 9, the
        // length text is "000000500" and count is 500.
        const int digits = head[1] - '0';
        if (digits < 1 || digits > 9) {
            s.NoteFault();
            throw EGPIBerror("Header # error - the block's digit count \"" + std::string(1, head[1]) +
                             "\" is no digit from 1 to 9");
        }
        const QByteArray countText = s.ReadExactly(digits);
        bool ok = false;
        const qint64 count = countText.toLongLong(&ok);
        // Checked while still 64 bits wide, so the conversions to int below cannot overflow and a
        // bad length is refused before the payload is read.
        if (!ok || count < 0 || count > O::MaxPoints) {
            s.NoteFault();
            TraceReadError("the scope announced a block of \"" + QString::fromLatin1(countText) + "\" bytes");
        }
        // The extra byte is the one that ends the reply. It is read so that it does not lead the
        // next answer, and the loop stops before it.
        const QByteArray bytes = s.ReadExactly(int(count) + 1);
        for (int i = 0; i < int(count); ++i)
            s.Screen->Add(i * interval + offset, double(qint8(bytes[i])) * gain - vOffset);
    }

    static C Lecroy()
    {
        C c;
        c.vertScale = {"C{ch}:VDIV {v}", "C{ch}:VDIV?"};
        // Position commands name the trace by letter: channel 2 is sent as "TB:VPOS", whereas its
        // scale goes to "C2:VDIV".
        c.vertPos = {"T{L}:VPOS {v}", "T{L}:VPOS?"};
        c.points = {"MSIZ {v}", "MSIZ?"};
        c.horizScale = {"TDIV {e}", "TDIV?"};
        c.single = "TRMD SINGLE";
        c.autoTrig = "TRMD AUTO";
        c.takeSweep = "*TRG";
        c.waveform = LecroyWaveform;
        return c;
    }

    // The IVI-COM scope: every command is a member of its class driver (OsIvi.h).
    static C Ivi()
    {
        // The text after "{ivi}" up to a space must match a key of Members() in OsIvi.cpp exactly,
        // since an unknown name is an error at the time of the call.
        C c;
        c.reset = "{ivi}reset";
        c.recordLengthAsk = "{ivi}Acquisition.RecordLength";
        c.vertScale = {"{ivi}Channel.Range {v}", "{ivi}Channel.Range"};
        c.vertPos = {"{ivi}Channel.Offset {v}", "{ivi}Channel.Offset"};
        // Set and query use different members: a minimum number of points is requested, and the
        // record length the driver reports is read back.
        c.points = {"{ivi}Acquisition.NumberOfPointsMin {v}", "{ivi}Acquisition.RecordLength"};
        c.horizScale = {"{ivi}Acquisition.TimePerRecord {v}", "{ivi}Acquisition.TimePerRecord"};
        c.recordLength = "{ivi}Acquisition.NumberOfPointsMin {v}";
        c.triggerLevel = "{ivi}Trigger.Level {v}";
        c.transferSetup = "{ivi}Trigger.Source {ch}\n{ivi}Trigger.type_ 1";
        c.channelOn = "{ivi}Channel.Enabled 1";
        c.channelOff = "{ivi}Channel.Enabled 0";
        c.triggerTTL = "{ivi}Trigger.Level 1.4";
        c.triggerChannel = "{ivi}Trigger.Source {ch}";
        c.setTrigger = "{ivi}Trigger.type_ 1";
        c.coupleDC = "{ivi}Channel.Coupling 1";
        c.coupleAC = "{ivi}Channel.Coupling 0";
        c.impedance50 = "{ivi}Channel.InputImpedance 50";
        c.impedanceMeg = "{ivi}Channel.InputImpedance 1e7";
        c.bandwidth20 = "{ivi}Channel.InputFrequencyMax 2e7";
        c.bandwidthFull = "{ivi}Channel.InputFrequencyMax 2e10";
        c.single = "{ivi}Trigger.Continuous 0";
        c.autoTrig = "{ivi}Trigger.Continuous 1";
        c.takeSweep = "{ivi}Measurements.Initiate";
        c.waveform = TOsIvi::Waveform;
        return c;
    }

    // One row per model: its ordinal, its name in the model list, its block
    // and flags. The TDS600 speaks as the TDS400; the IVI-COM model has no name.
    static const TOscilloscope::TFamilies &Table()
    {
        using M = TOStype;
        // Built on the first call and kept for the life of the program, which lets callers hold
        // references to its rows. The LC-WR flag matters only together with the LAN transport, as
        // LecroyLan() tests both.
        static const TOscilloscope::TFamilies table = {
            {M::TDS220, "TEK-TDS220", Tds220()}, {M::TDS400, "TEK-TDS400", Tds400()},
            {M::TDS600, "TEK-TDS600", Tds400()}, {M::HP54621, "HP546xx", Hp546()},
            {M::HP545xx, "HP545xx", Hp545()},    {M::LCWR, "LC-WR", Lecroy(), ffFramedOnLan},
            {M::IVISC, nullptr, Ivi()},
        };
        return table;
    }
};

double TOscilloscope::ReadInspValue(const QString &query)
{
    // An answer such as "HORIZ_INTERVAL : 1.0E-9 " in double quotes loses everything up to the
    // colon, opening quote included, then the closing quote and the spaces, which leaves 1.0E-9.
    // Only the first quote found is removed, so an answer without a colon would keep its second
    // one.
    QString s = Query(query);
    if (const qsizetype colon = s.indexOf(u':'); colon >= 0)
        s.remove(0, colon + 1);
    if (const qsizetype quote = s.indexOf(u'"'); quote >= 0)
        s.remove(quote, 1);
    s = s.trimmed();
    try {
        return StrToFloatDot(s.toStdString());
    } catch (const ETrellinError &) {
        // The fault is noted on the driver before the same exception goes on to the caller.
        NoteFault();
        throw;
    }
}

const TOscilloscope::TFamilies &TOscilloscope::Families() { return TOsFamilies::Table(); }

const QStringList &TOscilloscope::ModelNames() { return Families().Names(); }

const TOsCommands &TOscilloscope::Commands() const { return Families()[int(Model())]; }

bool TOscilloscope::FamilyHas(TFamilyFlag flag) const { return Families().Has(int(Model()), flag); }
