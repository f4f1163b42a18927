#pragma once
// One network analyser family's command set, as data: the driver's common
// operations (VNA*.cpp) send and ask what the family's row holds. The rows
// are in VnaFamilies.cpp, one block per family.
//
// A command text may hold several commands, one per line, each sent with
// Write. In a line:
//   {v}      the value, as the shortest decimal text with a point (1E-6, 401)
//   {ch}     the active channel (asked of the analyser while it is not known)
//   {fch}    the stored channel, never asked
//   {port}, {trace}   the operation's port or trace number
//   {p}      the operation's text: the parameter name (S21) or a trace name
//   {a}, {b} the second and third characters of {p} (the ports of S21)
//   {span}   the span kept when CW mode was switched on
// A line that starts with {ask} is a query whose answer is awaited and
// dropped; a line {pause N} waits N milliseconds. An empty text sends nothing.

#include "instruments/drivers/VNA.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One setting: the command that sets it, the query that asks it, and how
// the analyser's number relates to the driver's (sent = value x scale /
// unit, read = answer x unit / scale). A whole setting sends and reads
// integers.
struct TVnaSetting {
    const char *set = "";
    const char *ask = "";
    double scale = 1;
    double unit = 1;
    bool whole = false;
};

// A setting the analyser offers as a menu: n above first gives second, each
// entry that holds replacing the earlier ones; reading asks ask with each
// value, largest first, and the first answering 1 holds.
struct TVnaMenu {
    std::vector<std::pair<int, int>> above{};
    const char *ask = "";
};

// How an analyser's answers tell a display format or a parameter: the marks
// are tested in order against the query's answer and each match replaces the
// earlier result (Contains: the upper-cased answer contains the mark, Equals:
// the whole answer is the mark). For the numeric tests the marks are queries
// each asked in turn (QueryIsOne: its answer is exactly 1, QueryAboveZero:
// above 0), or codes (Code: the rounded answer to ask is the mark's number).
enum class TVnaTest { None, Contains, Equals, QueryIsOne, QueryAboveZero, Code };

template <class T> struct TVnaRecognise {
    TVnaTest test = TVnaTest::None;
    const char *ask = "";
    std::vector<std::pair<const char *, T>> marks{};
    // The result before any mark matched.
    T otherwise{};
};

// Whether the active display format is a complex one (Smith or polar).
// AnyQuery asks every mark query; FirstQuery stops at the first above 0.
enum class TVnaVectorTest { No, Contains, Equals, AnyQueryIsOne, FirstQueryAboveZero, Code, ChartType };

struct TVnaVectorRead {
    TVnaVectorTest test = TVnaVectorTest::No;
    const char *ask = "";
    std::vector<const char *> marks{};
    std::vector<TVNAct> formats{};
};

// How the measured parameter is read back.
enum class TVnaMeasureRead { None, Fixed, Reply, FirstNonZero, LastAboveZero };

struct TVnaMeasureAsk {
    TVnaMeasureRead read = TVnaMeasureRead::None;
    // Reply: the query. Fixed: the parameter. The query kinds: the query
    // asked with each of params as {p}.
    const char *ask = "";
    std::vector<const char *> params{};
    // The text when no query answered (FirstNonZero).
    const char *otherwise = "";
    // Characters dropped from the front of the reply, or everything through
    // the first of this character.
    int cut = 0;
    char cutThrough = 0;
};

struct TVnaCommands {
    // ---- Reset, identification, measurement preparation
    const char *reset = "";
    // Selects the analyser's network analyser mode (after a reset).
    const char *selectMode = "";
    std::optional<int> nselAfterReset;
    const char *info = "*IDN?";
    // The identification when the family answers none.
    const char *fixedInfo = nullptr;
    const char *prepare = "";
    void (*prepareCode)(TVNA &) = nullptr;
    // Logs the server families' readings ("DCOM:< Start=...").
    bool logsServer = false;

    // ---- Stimulus
    TVnaSetting start, stop;
    // In power sweep, where the family has its own (start and stop in dBm).
    TVnaSetting powerStart, powerStop;
    // Families that read start or stop otherwise than by one query.
    double (*askStart)(TVNA &) = nullptr;
    double (*askStop)(TVNA &) = nullptr;
    TVnaSetting sweeptime;
    // Sent for a sweep time of 0 (automatic); none: the time 0 is sent.
    const char *sweeptimeAuto = nullptr;
    // The analyser takes the time per point.
    bool sweeptimePerPoint = false;
    TVnaSetting points;
    TVnaMenu pointsMenu;
    // The only counts the analyser takes, each by its own command; others
    // are stored without a command.
    std::vector<std::pair<int, const char *>> pointChoices;
    TVnaSetting power;
    const char *powerSweepOn = "", *powerSweepOff = "";
    // Whether the driver then takes start and stop as powers.
    bool powerSweepStored = true;
    const char *powerSweepAsk = "";
    // Power sweep is on when the answer contains it; none: QueryBool.
    const char *powerSweepMark = "";
    const char *cwOn = "", *cwOff = "";
    // Asked before CW goes on, kept as {span} for switching it off.
    const char *cwSpanAsk = "";
    TVnaSetting frequency;
    TVnaSetting channel;
    // The channel of an answer (none: the answer itself); no query: channel 1.
    int (*channelOf)(int answer) = nullptr;
    const char *sourceOn = "", *sourceOff = "";

    // ---- Response, scale, markers
    TVnaSetting average;
    TVnaMenu averageMenu;
    // Sent instead of the average for counts up to averageOnAbove.
    const char *averageOff = nullptr;
    int averageOnAbove = 0;
    // Asked first: an answer of 0 means averaging is off (count 1).
    const char *averageOffAsk = "";
    TVnaSetting level, vertRes, refPos, atten;
    // Switches marker 1 on before its stimulus; such families set no
    // stimulus in CW mode.
    const char *markerOn = "";
    TVnaSetting markerX;
    const char *peakFind = "";
    const char *markerData = "";
    // Leading fields of the marker reply that are not the reading.
    int markerSkip = 0;
    const char *markersOff = "";

    // ---- Display format and sweep control
    // By format: Z Smith, Y Smith, log magnitude, polar, phase, linear magnitude.
    std::array<const char *, 6> formats{"", "", "", "", "", ""};
    bool noInvertedSmith = false;
    TVnaRecognise<TVNAct> formatRead;
    TVnaVectorRead vector;
    // Selects the first catalog trace ({p}: its name) once before the first
    // format query.
    const char *selectFirstTrace = "";
    const char *hold = "", *cont = "", *sweep = "";

    // ---- Measurement selection and catalog
    const char *measure = "";
    TVnaMeasureAsk measureAsk;
    QStringList (*catalog)(TVNA &) = nullptr;
    const char *select = "";

    // ---- Trace transfer
    // Set-up sent before a trace request, binary and ASCII.
    const char *traceSetUp = "", *traceSetUpAscii = nullptr;
    // Requests: data formatted, data unformatted, memory formatted, memory
    // unformatted; in ASCII transfer traceAscii where the family has its own.
    std::array<const char *, 4> trace{"", "", "", ""};
    std::array<const char *, 4> traceAscii{nullptr, nullptr, nullptr, nullptr};
    // Sends the request and reads its reply into Screen.
    void (*transfer)(TVNA &, int Trace, const TVnaStimulus &) = nullptr;
    // GetVectorScreen where the family reads a complex trace its own way.
    void (*vectorScreen)(TVNA &, int trace) = nullptr;
    // The stimulus list (GetfreqList).
    const char *stimulusList = "";
};
