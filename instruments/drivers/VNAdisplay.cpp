// The display format of the active trace and the sweep control of the
// network analyser driver.
#include "instruments/drivers/VNA.h"

#include "instruments/bus/BusWait.h"
#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

#include <algorithm>

void TVNA::SendFormat(TVNAct value)
{
    // Neither value has a command. They must be turned away before the lookup below, where they
    // would give the indexes -1 and 6.
    if (value == vctnone || value == vctUnknown)
        return;
    const TVnaCommands &c = Commands();
    if (value == vctysmith && c.noInvertedSmith)
        throw ETrellinError("Hardware Does Not support Inverted Smith Chart");
    // The table's formats follow the enum order starting at vctzsmith, so vctlogmag (3) uses entry
    // 2. A new format has to be inserted at the same place in both.
    Run(c.formats[int(value) - int(vctzsmith)]);
}

void TVNA::SetChartType(TVNAct value)
{
    ConnectDCOM();
    // A format the analyser refused is not believed: the next read asks.
    StoreAfterSend(FchartType, value, vctnone, [&] {
        // The returned text is not used; the call makes GetChannel run before the format command
        // goes out.
        Ch();
        SendFormat(value);
    });
}

// Returns the cached format or recognises it by the family's kind of test. If the result is
// vctnone, the cache still counts as unread and the next call asks again.
TVNAct TVNA::GetChartType()
{
    ConnectDCOM();
    if (FchartType != vctnone)
        return FchartType;
    const TVnaRecognise<TVNAct> &r = Commands().formatRead;
    const auto query = [&] { return Query(Expand(QLatin1String(r.ask), {})); };
    // Tests made in order; each match overwrites the earlier result.
    TVNAct result = r.otherwise;
    switch (r.test) {
    case TVnaTest::None:
        break;
    case TVnaTest::Contains: {
        // The reply is upper-cased, so marks for this test must be in upper case. As later matches
        // win, a longer mark must follow a shorter one it contains: with "A" before "AB", the
        // reply "AB" ends with the format of "AB".
        const QString answer = query().toUpper();
        for (const auto &[mark, format] : r.marks)
            if (answer.contains(QLatin1String(mark)))
                result = format;
        break;
    }
    case TVnaTest::Equals: {
        // The whole reply must equal the mark, including case and any quotes.
        const QString answer = query();
        for (const auto &[mark, format] : r.marks)
            if (answer == QLatin1String(mark))
                result = format;
        break;
    }
    case TVnaTest::QueryIsOne:
    case TVnaTest::QueryAboveZero:
        for (const auto &[mark, format] : r.marks) {
            // Here the marks are themselves queries. All of them are sent, even after one has
            // matched, and the last match stays.
            const double answer = AskValue(mark);
            if (r.test == TVnaTest::QueryIsOne ? answer == 1 : answer > 0)
                result = format;
        }
        break;
    case TVnaTest::Code: {
        // The answer is compared as plain decimal text, so a mark must be written "3", not "+3" or
        // "03".
        const int code = AskWhole(r.ask);
        for (const auto &[mark, format] : r.marks)
            if (QString::number(code) == QLatin1String(mark))
                result = format;
        break;
    }
    }
    FchartType = result;
    return FchartType;
}

// Tells whether the display format is one the table lists as vector. The result is not stored, so
// apart from the ChartType test, which can use the cached format, each call queries the analyser
// again.
bool TVNA::IsvectorChart()
{
    ConnectDCOM();
    Ch();
    const TVnaCommands &c = Commands();
    const TVnaVectorRead &r = c.vector;
    const auto anyMark = [&](const auto &matches) { return std::any_of(r.marks.begin(), r.marks.end(), matches); };
    switch (r.test) {
    case TVnaVectorTest::No:
        return false;
    case TVnaVectorTest::Contains: {
        // Families with a select command need a trace selected before the format query.
        // PNAfirstTime limits this to once per driver object.
        if (*c.selectFirstTrace && !PNAfirstTime)
            PNAbugfrig();
        const QString answer = Query(Expand(QLatin1String(r.ask), {})).toUpper();
        return anyMark([&](const char *mark) { return answer.contains(QLatin1String(mark)); });
    }
    case TVnaVectorTest::Equals: {
        const QString answer = Query(Expand(QLatin1String(r.ask), {}));
        return anyMark([&](const char *mark) { return answer == QLatin1String(mark); });
    }
    case TVnaVectorTest::AnyQueryIsOne: {
        // Every query is asked.
        bool any = false;
        // AskValue stands to the left of || so that it runs on every pass; with the operands
        // swapped, queries after the first hit would be skipped.
        for (const char *mark : r.marks)
            any = (AskValue(mark) == 1) || any;
        return any;
    }
    case TVnaVectorTest::FirstQueryAboveZero:
        // Unlike the case above, any_of stops at the first answer above zero and the remaining
        // queries are not sent.
        return anyMark([&](const char *mark) { return AskValue(mark) > 0; });
    case TVnaVectorTest::Code: {
        const int code = AskWhole(r.ask);
        return anyMark([&](const char *mark) { return QString::number(code) == QLatin1String(mark); });
    }
    case TVnaVectorTest::ChartType:
        return std::ranges::find(r.formats, GetChartType()) != r.formats.end();
    }
    return false;
}

void TVNA::PNAbugfrig()
{
    const QStringList list = catalog();
    if (list.isEmpty())
        throw ERangeError("List index out of bounds (0)");
    const QString &first = list.first();
    const qsizetype eq = first.indexOf(u'=');
    // Drops the leading channel digit and everything from the equals sign: "1CH1_S11=S11" has it
    // at index 8, so seven characters from index 1 give "CH1_S11". Without an equals sign the rest
    // of the entry is taken.
    const QString name = first.mid(1, eq < 0 ? -1 : eq - 1);
    Run(Commands().selectFirstTrace, {.p = name});
    // Set only after the command went out, so an exception before this point leaves the selection
    // to be tried again.
    PNAfirstTime = true;
}

// ---- Sweep control

void TVNA::SingleSweep()
{
    ConnectDCOM();
    Run(Commands().hold);
}

void TVNA::Cont()
{
    ConnectDCOM();
    Run(Commands().cont);
}

void TVNA::TakeSweep()
{
    ConnectDCOM();
    Run(Commands().sweep);
    // The wait comes after the sweep commands, so callers that go on to read a marker or trace do
    // so only once it has passed.
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}
