/*
 * Describes the program's automation interface as constant tables: interfaces with their members,
 * event interfaces, creatable classes and enumerations. Small functions each build the member list
 * of one interface, and Build joins them into one vector of types. TypeLibrary runs Build once, on
 * its first call, and FindType, FindMember and HasMember search the result by name, without regard
 * to case. The tables hold plain character pointers, so each text must outlive them: literals do,
 * and the composed texts are kept in static containers.
 */
#include "automation/TypeLibrary.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <deque>
#include <string>

namespace {

// Short names that keep the tables below to one row per member. A parameter list is a text with
// one letter per argument, the same letters as the type names here: "sll" is a text and two longs.
constexpr auto M = TMemberKind::Method;
constexpr auto G = TMemberKind::Get;
constexpr auto P = TMemberKind::Put;
constexpr auto none = TAutoType::None;
constexpr auto l = TAutoType::Long;
constexpr auto d = TAutoType::Double;
constexpr auto s = TAutoType::Text;
constexpr auto b = TAutoType::Bool;
constexpr auto o = TAutoType::Object;

// A property read and written: its get and its put.
void Property(std::vector<TMemberInfo> &m, const char *name, int dispid, TAutoType type, const char *index = "")
{
    // The put's parameters: the get's index, then the value. A deque keeps
    // its texts in place, so the table may point at them.
    static std::deque<std::string> putParams;
    // The get keeps the name and index pointers as given, so callers must pass literals. The put's
    // list is composed: Timeout on IGPIB, a long with index "l", has a get taking "l" and a put
    // taking "ll". Both rows share one dispid and differ in Kind.
    m.push_back({name, G, dispid, index, type});
    // Adding to the end of a deque does not move its elements, so the pointers taken from earlier
    // ones stay valid. In a vector, growth would move the strings, and short ones keep their
    // characters inside the string object itself.
    putParams.push_back(std::string(index) + char(type));
    m.push_back({name, P, dispid, putParams.back().c_str(), none});
}

// The members of ICOMTrellin. Each row gives name, kind, dispid, parameter letters and result
// type; the optional last text is a remark on a member that does something other than its name
// suggests. The dispids have gaps and need not rise, but within one interface a number belongs to
// one name.
std::vector<TMemberInfo> Application()
{
    return {
        {"About", M, 1, "", s, "gives the library's name; shows no box"},
        {"Charts", G, 2, "", o},
        {"GPIB", G, 3, "", o},
        {"Open", M, 8, "s", none},
        {"SPCapture", G, 9, "", o},
        {"UVtoMA", M, 10, "o", o},
        {"UVtoDB", M, 11, "o", o},
        {"UVtoRX", M, 12, "o", o},
        {"RXtoUV", M, 13, "o", o},
        {"MAtoUV", M, 14, "o", o},
        {"DBtoUV", M, 15, "o", o},
        {"DoEvents", M, 16, "", none},
        {"Sleep", M, 17, "l", none},
        {"Print", M, 18, "s", none},
        {"ClrPrint", M, 19, "", none},
        {"OpenDlg", G, 20, "", o},
        {"SaveDlg", G, 21, "", o},
        {"Rootdir", G, 22, "", s},
        {"OpenSearch", G, 201, "", o},
        {"ShowMessage", M, 202, "s", none},
        {"Instruments", G, 203, "", o},
    };
}

// Mixes Property calls, which add a get and a put, with single rows for methods and read-only
// values. Property(m, "Xmax", 6, d) therefore adds two rows with dispid 6, while ChartType has a
// get alone and a search for its put finds nothing.
std::vector<TMemberInfo> ChartMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "Title", 1, s);
    m.push_back({"ChartType", G, 2, "", l});
    m.push_back({"Curves", G, 3, "", o});
    Property(m, "View", 4, l);
    Property(m, "AutoUpdate", 5, b);
    Property(m, "Xmax", 6, d);
    Property(m, "Xmin", 7, d);
    Property(m, "LeftMax", 8, d);
    Property(m, "LeftMin", 9, d);
    Property(m, "RightMax", 10, d);
    Property(m, "RightMin", 11, d);
    Property(m, "XTitle", 12, s);
    Property(m, "LeftTitle", 13, s);
    Property(m, "RightTitle", 14, s);
    m.push_back({"FindCurve", M, 15, "s", l});
    m.push_back({"GetDataFile", M, 16, "l", s, "gives the empty text: a chart keeps no data file text"});
    Property(m, "LeftUnits", 17, s);
    Property(m, "RightUnits", 18, s);
    Property(m, "Xunits", 19, s);
    Property(m, "Xinterval", 20, l);
    Property(m, "Yinterval", 21, l);
    Property(m, "Comments", 22, s);
    Property(m, "Onchangex", 23, s);
    m.push_back({"SaveToFile", M, 24, "sll", none});
    m.push_back({"Markers", G, 25, "", o});
    m.push_back({"Paint", M, 26, "", none});
    m.push_back({"CopyToClipboard", M, 27, "", none});
    m.push_back({"FunctionChart", M, 28, "l", o});
    return m;
}

// Two dispids have a fixed meaning in OLE Automation: 0 marks the default member, so that
// Charts(1) means Charts.Item(1), and -4 marks the enumerator that a For Each loop asks for.
// Neither may be renumbered.
std::vector<TMemberInfo> ChartsMembers()
{
    return {
        {"Count", G, 1, "", l},
        {"Item", G, 0, "l", o},
        {"Add", M, 3, "l", o},
        {"_NewEnum", G, -4, "", o},
        {"ActiveChart", G, 2, "", o},
        {"FindChart", M, 4, "s", o},
    };
}

// As in ICharts, 0 is the default member and -4 the enumerator, but the indexed get is called
// Items here, and Add takes a text and a long and returns nothing.
std::vector<TMemberInfo> CurvesMembers()
{
    return {
        {"Count", G, 1, "", l},
        {"Items", G, 0, "l", o},
        {"Add", M, 3, "sl", none},
        {"_NewEnum", G, -4, "", o},
        {"Delete", M, 2, "l", none},
    };
}

// The rows are not in dispid order: AddPointx has 3 though it follows 9, and Enabled and Getvalue
// have 201 and 202. Take a number no other row uses for a new member, not the one after the last
// row.
std::vector<TMemberInfo> CurveMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "Color", 1, l);
    Property(m, "Legend", 2, s);
    // Indexed by a long: the get takes the index alone, the put takes the index and then the point
    // object.
    Property(m, "Points", 5, o, "l");
    m.push_back({"PointCount", G, 6, "", l});
    m.push_back({"AddPoint", M, 7, "o", none});
    m.push_back({"DelPoint", M, 8, "l", none});
    Property(m, "Scale", 9, l);
    m.push_back({"AddPointx", M, 3, "ddd", none});
    m.push_back({"Getvalue", M, 202, "d", d});
    Property(m, "Enabled", 201, b);
    return m;
}

std::vector<TMemberInfo> PointMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "Freq", 1, d);
    Property(m, "re", 2, d);
    Property(m, "im", 3, d);
    return m;
}

// Unlike ICurves-style collections with a default member, Items has dispid 2 here and there is no
// enumerator row, so scripts have to name Items and count with Count. Add takes five arguments,
// "llddb": two longs, two doubles and a boolean.
std::vector<TMemberInfo> MarkersMembers()
{
    return {
        {"Count", G, 1, "", l},
        {"Items", G, 2, "l", o},
        {"Add", M, 3, "llddb", o},
        {"Delete", M, 4, "l", none},
        {"AddX", M, 5, "ld", o},
    };
}

std::vector<TMemberInfo> MarkerMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "CurveNo", 1, l);
    Property(m, "Index", 2, l);
    Property(m, "Xpos", 3, d);
    Property(m, "Ypos", 4, d);
    Property(m, "IsDelta", 5, b);
    Property(m, "Freq", 6, d);
    return m;
}

// Used for both IOpenDlg and ISaveDlg, so a change here alters the two interfaces alike. Execute
// returns a boolean, unlike the Execute of IOpenSearch, which returns nothing.
std::vector<TMemberInfo> FileDialogMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "filename", 1, s);
    Property(m, "InitialDir", 2, s);
    Property(m, "Title", 3, s);
    Property(m, "Filter", 4, s);
    m.push_back({"Execute", M, 5, "", b});
    Property(m, "DefaultExt", 6, s);
    return m;
}

// Its dispids start at 201, not 1. Results are no part of this interface: Execute has neither
// arguments nor a return value.
std::vector<TMemberInfo> SearchMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "Directory", 201, s);
    Property(m, "Filemask", 202, s);
    Property(m, "CurveMask", 203, s);
    Property(m, "SubFolders", 204, b);
    Property(m, "Filetype", 205, l);
    Property(m, "FromPort", 206, l);
    Property(m, "ToPort", 207, l);
    m.push_back({"Execute", M, 208, "", none});
    return m;
}

// Timeout and Buff are indexed by a long, so their puts take two arguments, while driver, LibName
// and NIboardNo are plain properties whose puts take one.
std::vector<TMemberInfo> GpibMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "driver", 1, l);
    m.push_back({"Write", M, 2, "ls", none});
    m.push_back({"Read", M, 3, "l", s});
    Property(m, "LibName", 4, s);
    Property(m, "NIboardNo", 5, l);
    Property(m, "Timeout", 6, l, "l");
    m.push_back({"ReadBytes", M, 7, "ll", none});
    Property(m, "Buff", 8, l, "l");
    m.push_back({"Buffcount", G, 9, "", l});
    m.push_back({"WriteBytes", M, 10, "ll", none});
    m.push_back({"Reset", M, 11, "", none});
    m.push_back({"Spoll", M, 12, "l", l});
    return m;
}

// OnNewDatax is a readable and writable text property; the event OnNewData belongs to the separate
// interface ISPCaptureEvents.
std::vector<TMemberInfo> CaptureMembers()
{
    std::vector<TMemberInfo> m;
    Property(m, "Ports", 1, l);
    m.push_back({"SingleShot", M, 4, "", none});
    m.push_back({"Go", M, 5, "", none});
    m.push_back({"Stop", M, 6, "", none});
    Property(m, "OnNewDatax", 2, s);
    m.push_back({"Measure", M, 3, "ll", none, "does nothing: the capture measures through SingleShot"});
    return m;
}

// The members every instrument interface starts with.
std::vector<TMemberInfo> InstrumentMembers()
{
    // Every dispid here is 0x80 or higher, and the interfaces that extend this list number their
    // own members below 0x80, so the two sets cannot collide. Keep to that split: a new shared
    // member appears in IInstrument, IVNA, ISpecAna, IScalar and IOscilloscope at once.
    std::vector<TMemberInfo> m;
    Property(m, "Address", 0x80, l);
    Property(m, "Timeout", 0x81, l);
    Property(m, "RCtype", 0x82, l);
    Property(m, "EOSbyte", 0x83, l);
    Property(m, "Port", 0x84, l);
    Property(m, "Baud", 0x85, l);
    Property(m, "Parity", 0x86, l);
    Property(m, "FlowControl", 0x87, l);
    Property(m, "BitsPerByte", 0x88, l);
    Property(m, "NoStopBits", 0x89, l);
    Property(m, "Terminator", 0x8A, s);
    m.push_back({"Write", M, 0x8B, "s", none});
    m.push_back({"Read", M, 0x8C, "", s});
    m.push_back({"Query", M, 0x8D, "s", s});
    m.push_back({"QueryVal", M, 0x8E, "s", d});
    m.push_back({"Local", M, 0x8F, "", none});
    m.push_back({"ReadBytes", M, 0x91, "l", s});
    Property(m, "LANHost", 0x92, s);
    Property(m, "LANPort", 0x93, l);
    Property(m, "LANTimeout", 0x94, l);
    Property(m, "LANterm", 0x95, l);
    Property(m, "Name", 0xC9, s);
    m.push_back({"IsVNA", M, 0xCA, "", b});
    m.push_back({"IsSpecana", M, 0xCB, "", b});
    m.push_back({"IsScalar", M, 0xCC, "", b});
    m.push_back({"IsScope", M, 0xCD, "", b});
    return m;
}

// Shared by the get and the put of DelayAfterTrigger in two interfaces. Property takes no remark,
// so those pairs are written out as single rows.
const char *const NoTriggerDelay = "reads 0 and ignores a value: the driver waits for its own sweeps";

// Starts from a fresh copy of the shared instrument members and appends its own, so the shared
// ones come first in the list.
std::vector<TMemberInfo> VnaMembers()
{
    std::vector<TMemberInfo> m = InstrumentMembers();
    Property(m, "Model", 0x01, l);
    Property(m, "Start", 0x08, d);
    Property(m, "Stop", 0x09, d);
    Property(m, "Level", 0x0A, d);
    // Indexed by a long in this interface; in ISpecAna the property of the same name is plain, so
    // the argument counts differ.
    Property(m, "Attenuator", 0x0B, l, "l");
    Property(m, "Average", 0x0C, l);
    Property(m, "Points", 0x0D, l);
    Property(m, "VertRes", 0x0E, d);
    Property(m, "MarkerFreq", 0x0F, d);
    m.push_back({"MarkerData", G, 0x10, "", o});
    Property(m, "Channel", 0x11, l);
    Property(m, "ChartType", 0x12, l);
    Property(m, "Measure", 0x13, l);
    m.push_back({"Getscreen", M, 0x14, "l", none});
    Property(m, "Screen", 0x15, o, "l");
    m.push_back({"Screencount", G, 0x16, "", l});
    m.push_back({"Takesweep", M, 0x17, "", none});
    m.push_back({"Single", M, 0x18, "", none});
    m.push_back({"Cont", M, 0x19, "", none});
    m.push_back({"PeakFind", M, 0x1A, "", none});
    m.push_back({"ReadInfo", M, 0x1C, "", s});
    return m;
}

// Names that also occur in IVNA do not always keep their dispids: Points is 0x0D there and 0x11
// here, and Takesweep 0x17 there and 0x18 here. A dispid therefore means something only together
// with its interface.
std::vector<TMemberInfo> SpecAnaMembers()
{
    std::vector<TMemberInfo> m = InstrumentMembers();
    Property(m, "Model", 0x01, l);
    Property(m, "Start", 0x08, d);
    Property(m, "Stop", 0x09, d);
    Property(m, "Level", 0x0A, d);
    Property(m, "Attenuator", 0x0B, l);
    Property(m, "Average", 0x0C, l);
    m.push_back({"Reset", M, 0x0D, "", none});
    Property(m, "Rbw", 0x0E, d);
    Property(m, "Vbw", 0x0F, d);
    Property(m, "Input", 0x10, l);
    Property(m, "Points", 0x11, l);
    Property(m, "VertRes", 0x12, d);
    Property(m, "MrkFreq", 0x13, d);
    m.push_back({"MrkLevel", G, 0x14, "", d});
    Property(m, "Detector", 0x15, l);
    Property(m, "DelayAfterReset", 0x16, l);
    // Written by hand to carry the remark. The pair must match what Property would add: the same
    // name and dispid, an empty list for the get, and the value's letter with no result for the
    // put.
    m.push_back({"DelayAfterTrigger", G, 0x17, "", l, NoTriggerDelay});
    m.push_back({"DelayAfterTrigger", P, 0x17, "l", none, NoTriggerDelay});
    m.push_back({"Takesweep", M, 0x18, "", none});
    m.push_back({"SingleSweep", M, 0x19, "", none});
    m.push_back({"Cont", M, 0x1A, "", none});
    m.push_back({"PeakFind", M, 0x1C, "", none});
    m.push_back({"Getscreen", M, 0x1F, "l", none});
    Property(m, "Screen", 0x20, o, "l");
    m.push_back({"ReadInfo", M, 0x21, "", s});
    m.push_back({"Screencount", G, 0x23, "", l});
    return m;
}

// The numbering is its own again: Start is 0x1A here but 0x08 in IVNA and ISpecAna, so rows cannot
// be copied between these lists without checking the numbers.
std::vector<TMemberInfo> ScalarMembers()
{
    std::vector<TMemberInfo> m = InstrumentMembers();
    Property(m, "Model", 0x01, l);
    m.push_back({"WriteSource", M, 0x0A, "s", none});
    m.push_back({"Getscreen", M, 0x0B, "l", none});
    Property(m, "Screen", 0x0C, o, "l");
    m.push_back({"PeakFind", M, 0x0D, "", none});
    m.push_back({"SingleSweep", M, 0x0E, "", none});
    m.push_back({"Cont", M, 0x0F, "", none});
    m.push_back({"Takesweep", M, 0x10, "", none});
    m.push_back({"ReadInfo", M, 0x11, "", s});
    m.push_back({"RFon", M, 0x12, "", none});
    m.push_back({"RFoff", M, 0x13, "", none});
    m.push_back({"ZeroDetectors", M, 0x14, "", none});
    Property(m, "Frequency", 0x16, d);
    Property(m, "RefLevel", 0x17, d);
    Property(m, "SrcLevel", 0x18, d);
    Property(m, "Span", 0x19, d);
    Property(m, "Start", 0x1A, d);
    Property(m, "Stop", 0x1B, d);
    Property(m, "Channel", 0x1C, l);
    Property(m, "Average", 0x1D, l);
    Property(m, "VertRes", 0x1E, d);
    Property(m, "MrkFreq", 0x1F, d);
    m.push_back({"MrkLevel", G, 0x20, "", d});
    Property(m, "Points", 0x21, l);
    Property(m, "Input", 0x22, l);
    Property(m, "DCdetect", 0x23, b);
    Property(m, "SRCaddress", 0x24, l);
    Property(m, "DelayAfterReset", 0x25, l);
    m.push_back({"DelayAfterTrigger", G, 0x26, "", l, NoTriggerDelay});
    m.push_back({"DelayAfterTrigger", P, 0x26, "l", none, NoTriggerDelay});
    m.push_back({"Screencount", G, 0x27, "", l});
    return m;
}

// The shared members with a few of its own; the screen members have the same names and shapes as
// in the other instruments, under other dispids.
std::vector<TMemberInfo> ScopeMembers()
{
    std::vector<TMemberInfo> m = InstrumentMembers();
    m.push_back({"Getscreen", M, 0x01, "l", none});
    Property(m, "Screen", 0x02, o, "l");
    m.push_back({"Screencount", G, 0x04, "", l});
    Property(m, "Model", 0x05, l);
    return m;
}

// The dispids start at 0xC9, which is also Name in the instrument interfaces. That is no conflict,
// as numbers need to be distinct only within one interface.
std::vector<TMemberInfo> InstrumentsMembers()
{
    return {
        {"Count", G, 0xC9, "", l},
        {"Items", G, 0xCA, "l", o},
        {"Add", M, 0xCB, "l", o},
        {"Delete", M, 0xCC, "l", none, "does nothing: instruments are deleted in the project tree"},
        {"Find", M, 0xCD, "s", o},
        {"FindVNA", M, 0xCE, "s", o},
        {"Clear", M, 0xCF, "", none},
        {"FindSA", M, 0xD0, "s", o},
        {"FindSC", M, 0xD1, "s", o},
        {"FindOSC", M, 0xD2, "s", o},
    };
}

// Each constant's value is its position in names: Tnone is 0, T1S is 11 and T1000S, the last of
// the 18, is 17. Inserting or moving a name changes the values of those after it, so new names
// belong at the end.
std::vector<TEnumConstant> TimeOutConstants()
{
    std::vector<TEnumConstant> c;
    static const char *const names[] = {"Tnone", "T10uS", "T30uS", "T100uS", "T300uS", "T1mS",
                                        "T3mS",  "T10mS", "T30mS", "T100mS", "T300mS", "T1S",
                                        "T3S",   "T10S",  "T30S",  "T100S",  "T300S",  "T1000S"};
    for (int i = 0; i < int(std::size(names)); ++i)
        c.push_back({names[i], i});
    return c;
}

std::vector<TTypeInfo> Build()
{
    using K = TTypeKind;
    // GUIDs: fixed, one per type description, the same in every build.
    auto guid = [](int i) {
        // The vector has its full size from the start and is never resized, so the pointers
        // returned stay valid. It has room for numbers 0 to 43, one per type below; a further type
        // needs a larger size, as the index is not checked. For 10 the text is
        // {7A3C000A-5E21-4B6D-9F3A-2C81D0E5B70A}.
        static std::vector<std::string> texts(44);
        char buf[64];
        std::snprintf(buf, sizeof buf, "{7A3C%04X-5E21-4B6D-9F3A-2C81D0E5B7%02X}", i, i);
        texts[i] = buf;
        return texts[i].c_str();
    };
    // The leading number equals the row's position and the argument of guid, so rows are added at
    // the end to leave existing GUIDs alone. A Coclass row has no members of its own; it names its
    // interface and, where it has one, its event interface by the text in that type's own row, so
    // a renamed interface has to be changed in both places. Enumeration values are written out and
    // need not follow the order of the rows: FC_Phase is 9 and stands before FC_RXgridDenorm,
    // which is 8.
    std::vector<TTypeInfo> t = {
        {0, K::Dual, "ICOMTrellin", "Dispatch interface for COMTrellin Object", guid(0), Application()},
        {1, K::Dual, "IChart", "Dispatch interface for Chart Object", guid(1), ChartMembers()},
        {2, K::Dual, "ICharts", "Dispatch interface for Charts Object", guid(2), ChartsMembers()},
        {3, K::Dual, "Icurves", "", guid(3), CurvesMembers()},
        {4, K::Dual, "Icurve", "", guid(4), CurveMembers()},
        {5, K::Dual, "IPoint", "Dispatch interface for Point Object", guid(5), PointMembers()},
        {6, K::Coclass, "Point", "Point Object", guid(6), {}, {}, "IPoint", nullptr, "Trellin3.Point"},
        {7, K::Dual, "IGPIB", "Dispatch interface for GPIB Object", guid(7), GpibMembers()},
        {8, K::Dispatch, "IGpibEvents", "", guid(8), {{"onsrq", M, 1, "", none}}},
        {9, K::Dual, "IInstrument", "Dispatch interface for Instrument Object", guid(9), InstrumentMembers()},
        {10, K::Dual, "IVNA", "Dispatch interface for VNA Object", guid(10), VnaMembers()},
        {11, K::Dual, "ISpecAna", "Dispatch interface for SpecAna Object", guid(11), SpecAnaMembers()},
        {12, K::Coclass, "GPIB", "GPIB Object", guid(12), {}, {}, "IGPIB", "IGpibEvents"},
        {13, K::Coclass, "SpecAna", "SpecAna Object", guid(13), {}, {}, "ISpecAna", nullptr, "Trellin3.SpecAna"},
        {14, K::Dual, "IScalar", "Dispatch interface for Scalar Object", guid(14), ScalarMembers()},
        {15, K::Coclass, "Scalar", "Scalar Object", guid(15), {}, {}, "IScalar", nullptr, "Trellin3.Scalar"},
        {16, K::Dispatch, "ItrellinEvents", "", guid(16),
         {{"onsrq", M, 1, "", none}, {"OnNewData", M, 3, "s", none}, {"OnChartChanged", M, 2, "o", none}}},
        {17, K::Dispatch, "IChartEvents", "", guid(17), {{"OnChanged", M, 1, "", none}}},
        {18, K::Coclass, "COMTrellin", "COMTrellin Object", guid(18), {}, {}, "ICOMTrellin", "ItrellinEvents",
         "Trellin3.COMTrellin"},
        {19, K::Dual, "ISPCapture", "Dispatch interface for Capturex Object", guid(19), CaptureMembers()},
        {20, K::Dispatch, "ISPCaptureEvents", "Events interface for Capturex Object", guid(20),
         {{"OnNewData", M, 1, "", none}}},
        {21, K::Coclass, "SPCapture", "Capturex Object", guid(21), {}, {}, "ISPCapture", "ISPCaptureEvents"},
        {22, K::Coclass, "VNA", "VNA Object", guid(22), {}, {}, "IVNA", nullptr, "Trellin3.VNA"},
        {23, K::Dual, "IOscilloscope", "Dispatch interface for Ioscilloscope Object", guid(23), ScopeMembers()},
        {24, K::Dual, "IOpenDlg", "Dispatch interface for OpenDlg Object", guid(24), FileDialogMembers()},
        {25, K::Coclass, "OpenDlg", "OpenDlg Object", guid(25), {}, {}, "IOpenDlg"},
        {26, K::Dual, "ISaveDlg", "Dispatch interface for SaveDlg Object", guid(26), FileDialogMembers()},
        {27, K::Coclass, "SaveDlg", "SaveDlg Object", guid(27), {}, {}, "ISaveDlg"},
        {28, K::Coclass, "Oscilloscope", "Ioscilloscope Object", guid(28), {}, {}, "IOscilloscope", nullptr,
         "Trellin3.Oscilloscope"},
        {29, K::Coclass, "Instrument", "Instrument Object", guid(29), {}, {}, "IInstrument", nullptr,
         "Trellin3.Instrument"},
        {30, K::Dual, "IMarkers", "Dispatch interface for Markers Object", guid(30), MarkersMembers()},
        {31, K::Coclass, "Markers", "Markers Object", guid(31), {}, {}, "IMarkers"},
        {32, K::Dual, "IMarker", "Dispatch interface for Marker Object", guid(32), MarkerMembers()},
        {33, K::Coclass, "Marker", "Marker Object", guid(33), {}, {}, "IMarker"},
        {34, K::Dual, "Iinstruments", "", guid(34), InstrumentsMembers()},
        {35, K::Coclass, "Instruments", "", guid(35), {}, {}, "Iinstruments"},
        {36, K::Dual, "IOpenSearch", "Dispatch interface for OpenSearchX Object", guid(36), SearchMembers(), {}, nullptr,
         nullptr, nullptr, 0, 0},
        {37, K::Coclass, "OpenSearch", "OpenSearchX Object", guid(37), {}, {}, "IOpenSearch", nullptr, nullptr, 0,
         0},
        {38, K::Enumeration, "VNAmeasure", "", guid(38), {}, {{"S11", 0}, {"S12", 1}, {"S21", 2}, {"S22", 3}, {"S00", 4}}},
        {39, K::Enumeration, "TimeOutValues", "", guid(39), {}, TimeOutConstants()},
        {40, K::Enumeration, "Parities", "", guid(40), {}, {{"Pnone", 0}, {"Podd", 1}, {"Peven", 2}}},
        {41, K::Enumeration, "FlowControls", "", guid(41), {},
         {{"FCnone", 0}, {"FCxonXoff", 1}, {"FCrtsCts", 2}, {"FCdtrDsr", 3}}},
        {42, K::Enumeration, "StopBits", "", guid(42), {}, {{"SB1", 0}, {"SB15", 1}, {"SB2", 2}}},
        {43, K::Enumeration, "FunctionCharts", "", guid(43), {},
         {{"FC_Stability", 0}, {"FC_PowerGain", 1}, {"FC_VSWR", 2}, {"FC_TDR", 3}, {"FC_GroupDelay", 4},
          {"FC_UVgrid", 5}, {"FC_RXgrid", 6}, {"FC_LogMag", 7}, {"FC_Phase", 9}, {"FC_RXgridDenorm", 8}}},
    };
    return t;
}

} // namespace

// One letter stands for one argument, so the length of the list is the count. A put counts its
// value as well: for an indexed property such as Points of Icurve the get has 1 and the put 2.
int TMemberInfo::ArgCount() const
{
    return int(std::strlen(Params));
}

const TLibraryInfo &LibraryInfo()
{
    // The library's GUID has the same pattern as those of the types, but with 0100 in its first
    // group, where the types go only up to 002B, so it equals none of them.
    static const TLibraryInfo info{"Trellin3", "Trellin3 Library", "{7A3C0100-5E21-4B6D-9F3A-2C81D0E5B700}", 1, 0,
                                   0x409};
    return info;
}

const std::vector<TTypeInfo> &TypeLibrary()
{
    // A function's static is initialised once, even if several threads make the first call.
    // Nothing changes the vector afterwards, so pointers into it that FindType returns stay valid
    // while the program runs.
    static const std::vector<TTypeInfo> library = Build();
    return library;
}

// Compares whole names, so "gpib" gives the class GPIB and not the interface IGPIB. An unknown
// name gives null, which the caller has to test for.
const TTypeInfo *FindType(const QString &name)
{
    for (const TTypeInfo &t : TypeLibrary())
        if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The kind must match as well as the name, since a property has a get and a put under one name:
// "title" on IChart gives either row, depending on kind. A Coclass has no members here, so pass
// the type of its interface. Null means that no such row exists, and the pointer points into
// type.Members.
const TMemberInfo *FindMember(const TTypeInfo &type, const QString &name, TMemberKind kind)
{
    for (const TMemberInfo &m : type.Members)
        if (m.Kind == kind && name.compare(QLatin1String(m.Name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Ignores the kind, and so tells an unknown name from a wrong use of a known one: for a put of
// Count on ICharts, FindMember gives null but this gives true.
bool HasMember(const TTypeInfo &type, const QString &name)
{
    for (const TMemberInfo &m : type.Members)
        if (name.compare(QLatin1String(m.Name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The offset keeps these ids clear of the members' dispids, the highest of which is 0xD2: position
// 3 gives 0x40000003.
int ConstantMemberId(int position)
{
    return 0x40000000 + position;
}

const char *KindName(TMemberKind kind)
{
    // There is no default label, so compilers that check switches over enumerations can report a
    // kind added without a name; a value outside the enumeration gets the empty text.
    switch (kind) {
    case TMemberKind::Method:
        return "method";
    case TMemberKind::Get:
        return "get";
    case TMemberKind::Put:
        return "put";
    }
    return "";
}
