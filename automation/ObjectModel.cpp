/*
 * Joins two hand-written tables of help text to the type library and turns the result into member
 * signatures and one HTML reference page. The type library decides what exists, in which order and
 * with which argument types; the tables add argument names, interface names and prose, so a member
 * without a row still gets a signature and a line on the page. ObjectModelPage walks TypeLibrary()
 * and asks MemberSignature for each row's left cell, which in turn goes through FindMemberDoc. The
 * finders return pointers into the constant tables, or null. Both tables are filled during static
 * initialisation, so another file's static initialiser must not count on them being ready.
 */
#include "automation/ObjectModel.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

// Interfaces whose members are partly another's: the instrument kinds build
// on the instrument, the save dialog is the open dialog's twin.
const std::pair<const char *, const char *> BuildsOn[] = {
    {"IVNA", "IInstrument"},    {"ISpecAna", "IInstrument"}, {"IScalar", "IInstrument"},
    {"IOscilloscope", "IInstrument"}, {"ISaveDlg", "IOpenDlg"},
};

// Each row is an interface's name and its description. The name is compared with the type
// library's exactly, case included (Icurve, but IChart), and a row whose name matches no type is
// simply never shown. The text goes into the page as it stands, so it is HTML: a literal
// greater-than or ampersand has to be written as an entity here. It is read as Latin-1, one
// character per byte, so keep it to plain ASCII, or a UTF-8 character of several bytes would come
// out as several wrong ones.
const std::vector<TInterfaceDoc> Interfaces = {
    {"ICOMTrellin", "The application object, the root of every other: a script page names it <code>Trellin</code> "
                    "and its members are also plain names of the script; other programs create it as "
                    "<code>Trellin3.COMTrellin</code>. Each script run gets a fresh one."},
    {"ICharts", "The chart pages of the project as they stood when <code>Charts</code> was first read; "
                "<code>Charts(0)</code> is <code>Charts.Item(0)</code>."},
    {"IChart", "One chart page: its titles, axes, curves and markers."},
    {"Icurves", "The curves of a chart; <code>Curves(0)</code> is <code>Curves.Items(0)</code>."},
    {"Icurve", "One curve of a chart and its points."},
    {"IPoint", "A point: a frequency (or X) and a complex value <code>re</code> + j <code>im</code> (on an XY "
               "chart, Y is <code>re</code>). Created by <code>CreateObject(\"Trellin3.Point\")</code>."},
    {"IMarkers", "The markers of a chart as they stood when <code>Markers</code> was read; reach one with "
                 "<code>Items(n)</code>."},
    {"IMarker", "One marker of a chart. Nothing is repainted until the chart's <code>Paint</code>."},
    {"IGPIB", "The GPIB bus of the program's controller."},
    {"IGpibEvents", "Events of the GPIB object."},
    {"IInstrument", "An instrument of the project or one a script made "
                    "(<code>CreateObject(\"Trellin3.Instrument\")</code>); its members talk to the instrument "
                    "through its driver and bus."},
    {"IVNA", "A network analyser: the instrument's members and these (<code>Trellin3.VNA</code>)."},
    {"ISpecAna", "A spectrum analyser: the instrument's members and these (<code>Trellin3.SpecAna</code>)."},
    {"IScalar", "A scalar analyser with its sweep source: the instrument's members and these "
                "(<code>Trellin3.Scalar</code>)."},
    {"IOscilloscope", "An oscilloscope: the instrument's members and these (<code>Trellin3.Oscilloscope</code>)."},
    {"Iinstruments", "The instruments of the project, from 0 to <code>Count</code> - 1."},
    {"ItrellinEvents", "Events the application object raises to the one client connected to it."},
    {"IChartEvents", "Events of a chart object."},
    {"ISPCapture", "The S-parameter capture of the main window's capture dialog."},
    {"ISPCaptureEvents", "Events of the capture object."},
    {"IOpenDlg", "The main window's open-file dialog, the one File &gt; Open shows: a folder and a file name a "
                 "script sets stay for the user's next File &gt; Open, and the file the user chose there is "
                 "the one <code>filename</code> reads. File &gt; Open sets its own caption and filter."},
    {"ISaveDlg", "The main window's save-file dialog, the one Save As shows: a folder a script sets stays for "
                 "the user's next Save As, and the file the user chose there is the one <code>filename</code> "
                 "reads. Save As sets its own caption, filter, extension and the page's file name."},
    {"IOpenSearch", "The \"Search for files\" dialog's fields, and its search run without showing it."},
};

// Shared by the rows of ISPCapture.Measure and Iinstruments.Delete. The pointer is set from a
// literal at compile time, so it already holds its value when the Members vector, which copies it,
// is constructed at start-up.
const char *const NotUsed = "succeeds and does nothing";

// A row is interface, member, argument names, the interface of an object result (null when there
// is none to name) and HTML text, unescaped as in Interfaces. Argument names are parted by commas,
// in the type library's order, and an object argument adds its interface after a colon; neither
// character can therefore be part of a name. One row serves a property's get and its put alike:
// leave the assigned value out of the names, as Points does with just Index. The order of rows
// matters only for duplicates, where the last one is found.
const std::vector<TMemberDoc> Members = {
    // the application
    {"ICOMTrellin", "About", "", nullptr, "The text \"Trellin,version.dll\"."},
    {"ICOMTrellin", "Charts", "", "ICharts", "The chart pages."},
    {"ICOMTrellin", "GPIB", "", "IGPIB", "The GPIB bus."},
    {"ICOMTrellin", "Open", "filename", nullptr, "Opens a file as File &gt; Open does (a data file onto a new chart "
                                                 "page, a project, a script)."},
    {"ICOMTrellin", "SPCapture", "", "ISPCapture", "The S-parameter capture."},
    {"ICOMTrellin", "UVtoMA", "Sx: IPoint", "IPoint", "A new point of Sx's value as magnitude (<code>re</code>) and angle "
                                              "in degrees (<code>im</code>)."},
    {"ICOMTrellin", "UVtoDB", "Sx: IPoint", "IPoint", "A new point of Sx's value as dB (<code>re</code>, -200 for 0) and "
                                              "angle in degrees (<code>im</code>)."},
    {"ICOMTrellin", "UVtoRX", "Sx: IPoint", "IPoint", "A new point of the normalised impedance (1 + z) / (1 - z) of the "
                                              "reflection coefficient z."},
    {"ICOMTrellin", "RXtoUV", "Sx: IPoint", "IPoint", "A new point of the reflection coefficient (z - 1) / (z + 1) of the "
                                              "normalised impedance z."},
    {"ICOMTrellin", "MAtoUV", "Sx: IPoint", "IPoint", "A new point of the complex value of magnitude <code>re</code> and "
                                              "angle <code>im</code> degrees."},
    {"ICOMTrellin", "DBtoUV", "Sx: IPoint", "IPoint", "A new point of the complex value of <code>re</code> dB and angle "
                                              "<code>im</code> degrees."},
    {"ICOMTrellin", "DoEvents", "", nullptr, "Lets waiting input, timers and painting run, then returns."},
    {"ICOMTrellin", "Sleep", "time", nullptr, "Waits at least time milliseconds (10,000 at most) while the window "
                                              "goes on; the Stop button ends the wait at once."},
    {"ICOMTrellin", "Print", "Value", nullptr, "Adds Value as a line to the Output list of the message pane."},
    {"ICOMTrellin", "ClrPrint", "", nullptr, "Clears the Output list."},
    {"ICOMTrellin", "OpenDlg", "", "IOpenDlg", "The open-file dialog."},
    {"ICOMTrellin", "SaveDlg", "", "ISaveDlg", "The save-file dialog."},
    {"ICOMTrellin", "Rootdir", "", nullptr, "The program's folder, with its final separator."},
    {"ICOMTrellin", "OpenSearch", "", "IOpenSearch", "The file search."},
    {"ICOMTrellin", "ShowMessage", "Value", nullptr, "Shows Value in a message box and waits until it is closed."},
    {"ICOMTrellin", "Instruments", "", "Iinstruments", "The instruments of the project."},
    // charts
    {"ICharts", "Count", "", nullptr, "The number of charts."},
    {"ICharts", "Item", "Item", "IChart", "The chart at that position, from 0; the default member."},
    {"ICharts", "Add", "ChartType", "IChart", "A new chart page: Smith for 0, XY otherwise. It is listed under "
                                              "Charts in the project and saved with it."},
    {"ICharts", "_NewEnum", "", "IUnknown", "The charts one by one (what For Each uses)."},
    {"ICharts", "ActiveChart", "", "IChart", "The chart of the active page; fails with \"No Active Chart\" when "
                                             "the active page is no chart."},
    {"ICharts", "FindChart", "Title", "IChart", "The first chart of that title (any case), or Nothing."},
    {"IChart", "Title", "", nullptr, "The chart's title."},
    {"IChart", "ChartType", "", nullptr, "0 for a Smith chart, 1 for an XY chart."},
    {"IChart", "Curves", "", "Icurves", "The chart's curves."},
    {"IChart", "View", "", nullptr, "The page's view number."},
    {"IChart", "AutoUpdate", "", nullptr, "Whether the chart redraws itself as its data change."},
    {"IChart", "Xmax", "", nullptr, "The X axis's maximum. A limit that is no number, or leaves a Max not above "
                                    "its Min, is refused: set the other end first to move a range past it."},
    {"IChart", "Xmin", "", nullptr, "The X axis's minimum."},
    {"IChart", "LeftMax", "", nullptr, "The left axis's maximum."},
    {"IChart", "LeftMin", "", nullptr, "The left axis's minimum."},
    {"IChart", "RightMax", "", nullptr, "The right axis's maximum."},
    {"IChart", "RightMin", "", nullptr, "The right axis's minimum."},
    {"IChart", "XTitle", "", nullptr, "The X axis's title."},
    {"IChart", "LeftTitle", "", nullptr, "The left axis's title."},
    {"IChart", "RightTitle", "", nullptr, "The right axis's title."},
    {"IChart", "FindCurve", "Name", nullptr, "The number of the curve of that name, as <code>Curves</code> numbers "
                                             "them."},
    {"IChart", "GetDataFile", "Ports", nullptr, "The empty text: a chart keeps no data file text."},
    {"IChart", "LeftUnits", "", nullptr, "The left axis's units (XY charts; empty on a Smith chart)."},
    {"IChart", "RightUnits", "", nullptr, "The right axis's units (XY charts; empty on a Smith chart)."},
    {"IChart", "Xunits", "", nullptr, "The X axis's units."},
    {"IChart", "Xinterval", "", nullptr, "The number of X grid intervals, 1 to 50."},
    {"IChart", "Yinterval", "", nullptr, "The number of Y grid intervals, 1 to 50."},
    {"IChart", "Comments", "", nullptr, "The chart's comments, one line per line."},
    {"IChart", "Onchangex", "", nullptr, "A text kept for the script; setting it stops the page marking itself "
                                         "changed when its data change."},
    {"IChart", "SaveToFile", "filename, Filetype, ParamType", nullptr, "Saves the chart's data to a file: with "
                                                                       "Filetype 0 in the format the name's "
                                                                       "extension says (a Touchstone name as "
                                                                       "Touchstone), with 1 (Smith charts) as a "
                                                                       "Touchstone file in the format ParamType (0 "
                                                                       "MA, 1 DB, 2 RI); a name of another format "
                                                                       "or port count is refused."},
    {"IChart", "Markers", "", "IMarkers", "The chart's markers."},
    {"IChart", "Paint", "", nullptr, "Repaints the chart."},
    {"IChart", "CopyToClipboard", "", nullptr, "Copies the chart to the clipboard as a picture."},
    {"IChart", "FunctionChart", "Value", "IChart", "Opens a quick-analysis chart of this chart's data (Value from "
                                                   "<code>FunctionCharts</code>) and gives it."},
    {"IChartEvents", "OnChanged", "", nullptr, "Never raised."},
    // curves and points
    {"Icurves", "Count", "", nullptr, "The number of curves."},
    {"Icurves", "Items", "Item", "Icurve", "The curve at that position, from 0; the default member."},
    {"Icurves", "Add", "Name, Color", nullptr, "Adds a curve of that name and colour (red in the low byte)."},
    {"Icurves", "_NewEnum", "", "IUnknown", "Not offered: For Each over curves fails; loop over <code>Items</code>."},
    {"Icurves", "Delete", "Index", nullptr, "Deletes the curve at that position."},
    {"Icurve", "Color", "", nullptr, "The curve's colour, red in the low byte."},
    {"Icurve", "Legend", "", nullptr, "The curve's legend."},
    {"Icurve", "Points", "Index", "IPoint", "A new point holding point Index (from 0); put: replaces point Index "
                                            "by a point's values."},
    {"Icurve", "PointCount", "", nullptr, "The number of points (of an MDIF page's curve, its first block's)."},
    {"Icurve", "AddPoint", "Value: IPoint", nullptr, "Appends a point (on an XY chart X is <code>Freq</code>, Y "
                                             "<code>re</code>)."},
    {"Icurve", "DelPoint", "Index", nullptr, "Deletes point Index."},
    {"Icurve", "Scale", "", nullptr, "XY charts: 1 when the curve is drawn against the right axis, 0 for the left."},
    {"Icurve", "AddPointx", "Freq, re, im", nullptr, "Appends a point from three numbers; a point that is no "
                                                     "finite number is refused, here and in AddPoint and Points."},
    {"Icurve", "Getvalue", "Freq", nullptr, "XY charts: the curve's Y at X = Freq, interpolated; 0 on a Smith "
                                            "chart."},
    {"Icurve", "Enabled", "", nullptr, "Whether the curve is shown."},
    {"IPoint", "Freq", "", nullptr, "The frequency, or X."},
    {"IPoint", "re", "", nullptr, "The real part, or Y."},
    {"IPoint", "im", "", nullptr, "The imaginary part."},
    // markers
    {"IMarkers", "Count", "", nullptr, "The number of markers."},
    {"IMarkers", "Items", "Item", "IMarker", "The marker at that position, from 0."},
    {"IMarkers", "Add", "Curve, Index, Xpos, Ypos, IsDelta", "IMarker", "Adds a marker on point Index of curve "
                                                                        "Curve; Xpos and Ypos are not used."},
    {"IMarkers", "Delete", "Index", nullptr, "Deletes the marker at that position."},
    {"IMarkers", "AddX", "CurveNo, Freq", "IMarker", "Adds a marker on curve CurveNo at frequency Freq (in the "
                                                      "chart's units); a frequency that is no number or lies "
                                                      "outside the curve's data is refused."},
    {"IMarker", "CurveNo", "", nullptr, "The number of the marker's curve."},
    {"IMarker", "Index", "", nullptr, "The number of the curve's point a point marker stands on; -1 for a marker placed at a frequency. A number past the curve's points is refused."},
    {"IMarker", "Xpos", "", nullptr, "The marker's X position."},
    {"IMarker", "Ypos", "", nullptr, "The marker's Y position."},
    {"IMarker", "IsDelta", "", nullptr, "Whether it is a delta marker."},
    {"IMarker", "Freq", "", nullptr, "The marker's frequency, or X value, however it was placed; set on a marker "
                                     "that stands on a point, it moves to the point nearest that frequency. One "
                                     "outside the curve's data is refused."},
    // GPIB
    {"IGPIB", "driver", "", nullptr, "The controller's library: 0 SICL, 1 NI-488, 2 Prologix, 3 Prologix LAN, "
                                     "4 Agilent 488, 5 none."},
    {"IGPIB", "Write", "Address, Command", nullptr, "Sends Command to the device at Address."},
    {"IGPIB", "Read", "Address", nullptr, "Reads one reply of the device at Address."},
    {"IGPIB", "LibName", "", nullptr, "The controller's library file; only a library the program knows is taken."},
    {"IGPIB", "NIboardNo", "", nullptr, "The NI board number."},
    {"IGPIB", "Timeout", "Index", nullptr, "The time-out kept for bus address Index."},
    {"IGPIB", "ReadBytes", "Address, Count", nullptr, "Reads Count bytes of the device at Address into "
                                                      "<code>Buff</code>."},
    {"IGPIB", "Buff", "Index", nullptr, "Element Index of the byte buffer."},
    {"IGPIB", "Buffcount", "", nullptr, "How many bytes the last read brought."},
    {"IGPIB", "WriteBytes", "Address, Count", nullptr, "Sends <code>Buff</code> elements 0 to Count - 1 to the "
                                                       "device at Address."},
    {"IGPIB", "Reset", "", nullptr, "Starts the controller afresh."},
    {"IGPIB", "Spoll", "Address", nullptr, "Serial-polls the device at Address: its status byte."},
    {"IGpibEvents", "onsrq", "", nullptr, "Never raised."},
    // capture
    {"ISPCapture", "Ports", "", nullptr, "The number of ports the next capture takes."},
    {"ISPCapture", "SingleShot", "", nullptr, "Captures the current analyser's S-parameters onto a new chart page, "
                                              "as the capture dialog's single capture does."},
    {"ISPCapture", "Go", "", nullptr, "Asks the capture dialog for a live trace."},
    {"ISPCapture", "Stop", "", nullptr, "Stops a capture or transfer under way, as the Stop button does."},
    {"ISPCapture", "OnNewDatax", "", nullptr, "A text kept for the script."},
    {"ISPCapture", "Measure", "Item, Format", nullptr, NotUsed},
    {"ISPCaptureEvents", "OnNewData", "", nullptr, "Never raised."},
    {"ItrellinEvents", "onsrq", "", nullptr, "Never raised."},
    {"ItrellinEvents", "OnNewData", "Data", nullptr, "The capture reported new data."},
    {"ItrellinEvents", "OnChartChanged", "Chart: IChart", nullptr, "The data of a chart whose events are connected "
                                                           "changed."},
    // dialogs and search
    {"IOpenDlg", "filename", "", nullptr, "The file name: the one selected when the dialog opens, the one chosen "
                                          "after <code>Execute</code>."},
    {"IOpenDlg", "InitialDir", "", nullptr, "The folder the dialog opens in."},
    {"IOpenDlg", "Title", "", nullptr, "The dialog's caption."},
    {"IOpenDlg", "Filter", "", nullptr, "The file kinds offered: a description and a pattern, and so on, all "
                                        "apart by \"|\" (<code>Touchstone|*.s2p|All|*.*</code>)."},
    {"IOpenDlg", "Execute", "", nullptr, "Shows the dialog: True when a file was chosen, False on Cancel (the "
                                         "name stays)."},
    {"IOpenDlg", "DefaultExt", "", nullptr, "The extension given to a name typed without one."},
    {"IOpenSearch", "Directory", "", nullptr, "The folder searched."},
    {"IOpenSearch", "Filemask", "", nullptr, "The file-name mask (<code>*.pmy -old*</code>)."},
    {"IOpenSearch", "CurveMask", "", nullptr, "The curve-name mask."},
    {"IOpenSearch", "SubFolders", "", nullptr, "Whether sub folders are searched."},
    {"IOpenSearch", "Filetype", "", nullptr, "The kind of file: 0 Smith chart files, 1 XY chart files, "
                                             "2 Touchstone files, 3 PRN files."},
    {"IOpenSearch", "FromPort", "", nullptr, "Touchstone files: the port the wave goes into (1 to 99)."},
    {"IOpenSearch", "ToPort", "", nullptr, "Touchstone files: the port the wave comes out of (1 to 99)."},
    {"IOpenSearch", "Execute", "", nullptr, "Runs the search as the dialog's Start does, onto a new chart page "
                                            "\"Search\"; a missing folder fails."},
    // instruments
    {"Iinstruments", "Count", "", nullptr, "The number of instruments."},
    {"Iinstruments", "Items", "Item", "IInstrument", "The instrument at that position, from 0; its own kind's "
                                                     "members are reached by name."},
    {"Iinstruments", "Add", "InstType", "IInstrument", "Adds nothing: gives Nothing."},
    {"Iinstruments", "Delete", "Index", nullptr, NotUsed},
    {"Iinstruments", "Find", "Name", "IInstrument", "The first instrument of that name, or Nothing."},
    {"Iinstruments", "FindVNA", "Name", "IVNA", "The first network analyser of that name, or Nothing."},
    {"Iinstruments", "Clear", "", nullptr, "Deletes every instrument of the project."},
    {"Iinstruments", "FindSA", "Name", "ISpecAna", "The first spectrum analyser of that name, or Nothing."},
    {"Iinstruments", "FindSC", "Name", "IScalar", "The first scalar analyser of that name, or Nothing."},
    {"Iinstruments", "FindOSC", "Name", "IOscilloscope", "The first oscilloscope of that name, or Nothing."},
    {"IInstrument", "Address", "", nullptr, "The bus address."},
    {"IInstrument", "Timeout", "", nullptr, "The bus time-out, a <code>TimeOutValues</code> code."},
    {"IInstrument", "RCtype", "", nullptr, "How the instrument is reached (GPIB, serial, LAN ...)."},
    {"IInstrument", "EOSbyte", "", nullptr, "The end-of-string byte."},
    {"IInstrument", "Port", "", nullptr, "The serial port's number."},
    {"IInstrument", "Baud", "", nullptr, "The serial port's speed."},
    {"IInstrument", "Parity", "", nullptr, "The serial port's parity, a <code>Parities</code> value."},
    {"IInstrument", "FlowControl", "", nullptr, "The serial port's flow control, a <code>FlowControls</code> "
                                                "value."},
    {"IInstrument", "BitsPerByte", "", nullptr, "The serial port's bits per byte."},
    {"IInstrument", "NoStopBits", "", nullptr, "The serial port's stop bits, a <code>StopBits</code> value."},
    {"IInstrument", "Terminator", "", nullptr, "The text that ends a serial reply."},
    {"IInstrument", "Write", "Command", nullptr, "Sends Command to the instrument."},
    {"IInstrument", "Read", "", nullptr, "The instrument's next reply."},
    {"IInstrument", "Query", "Command", nullptr, "Sends Command and gives the reply."},
    {"IInstrument", "QueryVal", "Command", nullptr, "Sends Command and gives the reply as a number."},
    {"IInstrument", "Local", "", nullptr, "Returns the instrument to its front panel."},
    {"IInstrument", "ReadBytes", "Count", nullptr, "Reads up to Count raw bytes."},
    {"IInstrument", "LANHost", "", nullptr, "The LAN host name or address."},
    {"IInstrument", "LANPort", "", nullptr, "The LAN (TCP) port."},
    {"IInstrument", "LANTimeout", "", nullptr, "The LAN read time-out in milliseconds."},
    {"IInstrument", "LANterm", "", nullptr, "What ends a LAN reply: 0 nothing, 1 LF, 2 CR, 3 CR LF."},
    {"IInstrument", "Name", "", nullptr, "The instrument's name in the project; a new name shows at once in the "
                                         "project tree, the capture box and Find (a name the project holds "
                                         "already is refused)."},
    {"IInstrument", "IsVNA", "", nullptr, "Whether it is a network analyser."},
    {"IInstrument", "IsSpecana", "", nullptr, "Whether it is a spectrum analyser."},
    {"IInstrument", "IsScalar", "", nullptr, "Whether it is a scalar analyser."},
    {"IInstrument", "IsScope", "", nullptr, "Whether it is an oscilloscope."},
    {"IVNA", "Model", "", nullptr, "The analyser's model number in the program's list."},
    {"IVNA", "Start", "", nullptr, "The sweep's start."},
    {"IVNA", "Stop", "", nullptr, "The sweep's end."},
    {"IVNA", "Level", "", nullptr, "The active trace's reference level."},
    {"IVNA", "Attenuator", "Index", nullptr, "The source attenuation of test port Index."},
    {"IVNA", "Average", "", nullptr, "The averaging factor."},
    {"IVNA", "Points", "", nullptr, "The sweep's points."},
    {"IVNA", "VertRes", "", nullptr, "The scale per division."},
    {"IVNA", "MarkerFreq", "", nullptr, "Marker 1's stimulus value."},
    {"IVNA", "MarkerData", "", "IPoint", "A new point of marker 1's reading."},
    {"IVNA", "Channel", "", nullptr, "The active channel."},
    {"IVNA", "ChartType", "", nullptr, "The analyser's display format."},
    {"IVNA", "Measure", "", nullptr, "The active trace's S-parameter, a <code>VNAmeasure</code> value."},
    {"IVNA", "Getscreen", "Value", nullptr, "Reads trace Value of the analyser into <code>Screen</code>."},
    {"IVNA", "Screen", "Index", "IPoint", "Point Index of the trace read by <code>Getscreen</code>."},
    {"IVNA", "Screencount", "", nullptr, "The number of points <code>Getscreen</code> read."},
    {"IVNA", "Takesweep", "", nullptr, "Takes one sweep and waits for it."},
    {"IVNA", "Single", "", nullptr, "Holds the analyser after its sweep."},
    {"IVNA", "Cont", "", nullptr, "Sweeps continuously."},
    {"IVNA", "PeakFind", "", nullptr, "Puts marker 1 on the trace's maximum."},
    {"IVNA", "ReadInfo", "", nullptr, "The analyser's identification text."},
    {"ISpecAna", "Model", "", nullptr, "The analyser's model number in the program's list."},
    {"ISpecAna", "Start", "", nullptr, "The start frequency."},
    {"ISpecAna", "Stop", "", nullptr, "The stop frequency."},
    {"ISpecAna", "Level", "", nullptr, "The reference level."},
    {"ISpecAna", "Attenuator", "", nullptr, "The input attenuation in dB."},
    {"ISpecAna", "Average", "", nullptr, "The trace average count."},
    {"ISpecAna", "Reset", "", nullptr, "Resets the analyser."},
    {"ISpecAna", "Rbw", "", nullptr, "The resolution bandwidth."},
    {"ISpecAna", "Vbw", "", nullptr, "The video bandwidth."},
    {"ISpecAna", "Input", "", nullptr, "The input in use."},
    {"ISpecAna", "Points", "", nullptr, "The trace points."},
    {"ISpecAna", "VertRes", "", nullptr, "The scale per division."},
    {"ISpecAna", "MrkFreq", "", nullptr, "The marker frequency."},
    {"ISpecAna", "MrkLevel", "", nullptr, "The marker amplitude."},
    {"ISpecAna", "Detector", "", nullptr, "The detector in use."},
    {"ISpecAna", "DelayAfterReset", "", nullptr, "The wait after a reset."},
    {"ISpecAna", "DelayAfterTrigger", "", nullptr, "Reads 0 and ignores a value: the driver waits for its own "
                                                   "sweeps."},
    {"ISpecAna", "Takesweep", "", nullptr, "Takes one sweep and waits for it."},
    {"ISpecAna", "SingleSweep", "", nullptr, "Ends continuous sweeping."},
    {"ISpecAna", "Cont", "", nullptr, "Sweeps continuously."},
    {"ISpecAna", "PeakFind", "", nullptr, "Puts the marker on the highest peak."},
    {"ISpecAna", "Getscreen", "Trace", nullptr, "Reads that trace into <code>Screen</code>."},
    {"ISpecAna", "Screen", "Index", "IPoint", "Point Index of the trace read by <code>Getscreen</code>."},
    {"ISpecAna", "ReadInfo", "", nullptr, "The analyser's identification text."},
    {"ISpecAna", "Screencount", "", nullptr, "The number of points <code>Getscreen</code> read."},
    {"IScalar", "Model", "", nullptr, "The analyser's model number in the program's list."},
    {"IScalar", "WriteSource", "Command", nullptr, "Sends Command to the sweep source."},
    {"IScalar", "Getscreen", "Trace", nullptr, "Reads that trace into <code>Screen</code>."},
    {"IScalar", "Screen", "Index", "IPoint", "Point Index of the trace read by <code>Getscreen</code>."},
    {"IScalar", "PeakFind", "", nullptr, "Puts the cursor on the maximum."},
    {"IScalar", "SingleSweep", "", nullptr, "Ends continuous sweeping."},
    {"IScalar", "Cont", "", nullptr, "Sweeps continuously."},
    {"IScalar", "Takesweep", "", nullptr, "Takes one sweep and waits for it."},
    {"IScalar", "ReadInfo", "", nullptr, "The analyser's identification text."},
    {"IScalar", "RFon", "", nullptr, "Turns the source's RF output on."},
    {"IScalar", "RFoff", "", nullptr, "Turns the source's RF output off."},
    {"IScalar", "ZeroDetectors", "", nullptr, "Zeroes the detectors."},
    {"IScalar", "Frequency", "", nullptr, "The source's centre frequency."},
    {"IScalar", "RefLevel", "", nullptr, "The display's reference level."},
    {"IScalar", "SrcLevel", "", nullptr, "The source's power level."},
    {"IScalar", "Span", "", nullptr, "The source's frequency span."},
    {"IScalar", "Start", "", nullptr, "The source's start frequency."},
    {"IScalar", "Stop", "", nullptr, "The source's stop frequency."},
    {"IScalar", "Channel", "", nullptr, "The display channel."},
    {"IScalar", "Average", "", nullptr, "The averaging number."},
    {"IScalar", "VertRes", "", nullptr, "The scale per division."},
    {"IScalar", "MrkFreq", "", nullptr, "The cursor frequency."},
    {"IScalar", "MrkLevel", "", nullptr, "The cursor level."},
    {"IScalar", "Points", "", nullptr, "The trace points."},
    {"IScalar", "Input", "", nullptr, "The detector input of the active channel."},
    {"IScalar", "DCdetect", "", nullptr, "Whether the detectors detect DC (else AC)."},
    {"IScalar", "SRCaddress", "", nullptr, "The sweep source's GPIB address."},
    {"IScalar", "DelayAfterReset", "", nullptr, "The wait after a reset."},
    {"IScalar", "DelayAfterTrigger", "", nullptr, "Reads 0 and ignores a value: the driver waits for its own "
                                                  "sweeps."},
    {"IScalar", "Screencount", "", nullptr, "The number of points <code>Getscreen</code> read."},
    {"IOscilloscope", "Getscreen", "Trace", nullptr, "Reads that channel's waveform into <code>Screen</code>."},
    {"IOscilloscope", "Screen", "Index", "IPoint", "Point Index of the waveform read by <code>Getscreen</code>."},
    {"IOscilloscope", "Screencount", "", nullptr, "The number of points <code>Getscreen</code> read."},
    {"IOscilloscope", "Model", "", nullptr, "The oscilloscope's model number in the program's list."},
};

// Gives the general word for a type as signatures show it. For an object this is only the
// fallback: MemberSignature puts the interface's name in its place whenever the documentation row
// has one.
const char *TypeName(TAutoType type)
{
    switch (type) {
    case TAutoType::Long:
        return "long";
    case TAutoType::Double:
        return "double";
    case TAutoType::Text:
        return "text";
    case TAutoType::Bool:
        return "boolean";
    case TAutoType::Object:
        return "object";
    case TAutoType::None:
        // None shares the empty text with a value outside the enumeration. The switch has no
        // default label, so a compiler that warns about unhandled enumerators can point here when
        // a type is added.
        break;
    }
    return "";
}

// Meant for plain text such as signatures and the library's Inert phrases. The tables' texts must
// not pass through it: they are HTML already, and their code tags and entities would show up
// literally on the page.
QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The one argument fills both places of %1, the link's target and its label. The link works only
// if the page has a named heading of exactly this spelling, which ObjectModelPage writes for the
// Dual and Dispatch types. The name is not escaped, so it has to be a plain identifier.
QString Anchor(const char *name)
{
    return QStringLiteral("<a href=\"#%1\">%1</a>").arg(QLatin1String(name));
}

// The signature with interface names linked, for the page.
QString Linked(const QString &signature)
{
    // Built at the first call and kept for the rest of the run, so the type library has to be
    // complete and unchanging by then. The names go into the pattern unquoted, which holds as long
    // as they consist of letters, digits and underscores.
    static const QRegularExpression names = [] {
        QStringList all;
        // Takes the same kinds of type that get a heading on the page, so a link made here has
        // somewhere to go. Any other name in a signature, an enumeration's for instance, stays
        // plain text.
        for (const TTypeInfo &t : TypeLibrary())
            if (t.Kind == TTypeKind::Dual || t.Kind == TTypeKind::Dispatch)
                all << QLatin1String(t.Name);
        // The word boundaries keep one name from matching inside a longer one. In "ICharts" the
        // alternative IChart fits the first six letters, but an "s" follows instead of a boundary,
        // so the engine goes on to the alternative ICharts and links the whole word.
        return QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(all.join(u'|')));
    }();
    // Escaping comes first: done after the replacement, it would turn the new link tags into
    // visible text. In "UVtoMA(Sx: IPoint): IPoint" both occurrences of IPoint become links when
    // the library has that interface, and the rest is unchanged.
    return Escaped(signature).replace(names, QStringLiteral("<a href=\"#\\1\">\\1</a>"));
}

} // namespace

// Returns the table itself, not a copy, so references and pointers to its rows stay valid until
// the program's static objects are destroyed.
const std::vector<TMemberDoc> &MemberDocs()
{
    return Members;
}

const std::vector<TInterfaceDoc> &InterfaceDocs()
{
    return Interfaces;
}

// Looks for a row under the type's own name first and then under the interface it builds on, so a
// row of its own wins over an inherited one. For IVNA, "Model" is found at once as "IVNA.model";
// "Write" is not there under "IVNA.write", so the name becomes IInstrument and "IInstrument.write"
// is found. ISaveDlg has no rows at all and gets everything from IOpenDlg. Null means no row
// anywhere along that path, and callers must be ready for it.
const TMemberDoc *FindMemberDoc(const TTypeInfo &type, const QString &member)
{
    // The index is made once, at the first call, and holds pointers to the rows, not copies. That
    // relies on Members never changing size afterwards, since a reallocation would leave the
    // pointers dangling.
    static const QHash<QString, const TMemberDoc *> byKey = [] {
        QHash<QString, const TMemberDoc *> out;
        // The loop variable has to be a reference: with a copy, the address stored below would be
        // that of a temporary row that is gone after the pass. Keys keep the interface's case but
        // lower the member's, so IOpenDlg's filename is found however the caller spells the
        // member, while the interface must match exactly. Inserting an existing key replaces its
        // value, so of two equal rows the later one stays.
        for (const TMemberDoc &d : Members)
            out.insert(QLatin1String(d.Interface) + u'.' + QString::fromLatin1(d.Member).toLower(), &d);
        return out;
    }();
    QString name = QLatin1String(type.Name);
    for (;;) {
        // For a key it does not hold, value() gives a default pointer, which is null, so a miss
        // falls through to the base interface below.
        if (const TMemberDoc *d = byKey.value(name + u'.' + member.toLower()))
            return d;
        // A plain scan is enough for a handful of pairs. An interface can have one base only, as
        // the first pair with its name is taken.
        const auto base = std::find_if(std::begin(BuildsOn), std::end(BuildsOn),
                                       [&](const auto &b) { return name == QLatin1String(b.first); });
        // An interface without a base ends the search. The loop depends on this: a chain of bases
        // in BuildsOn may be longer than one step, but if it ever led back to itself, a member
        // without a row would keep the loop going for ever.
        if (base == std::end(BuildsOn))
            return nullptr;
        name = QLatin1String(base->second);
    }
}

// Compares names exactly, case included, and does not follow BuildsOn: an interface without a text
// of its own gives null rather than its base's description, which would describe another object.
const TInterfaceDoc *FindInterfaceDoc(const QString &type)
{
    for (const TInterfaceDoc &d : Interfaces)
        if (type == QLatin1String(d.Interface))
            return &d;
    return nullptr;
}

// Puts the library's facts and the row's names together as kind, name, arguments in parentheses
// and result. With one object argument and an object result, the row of UVtoMA ("Sx: IPoint",
// returning IPoint) gives "UVtoMA(Sx: IPoint): IPoint" after the word for its kind. Without a row
// the same member would read "UVtoMA(arg1: object): object". The result is plain text; the page
// escapes and links it afterwards.
QString MemberSignature(const TTypeInfo &type, const TMemberInfo &member)
{
    // May be null for a member without a row, so every use of doc below checks it first.
    const TMemberDoc *doc = FindMemberDoc(type, QLatin1String(member.Name));
    // "Address, Command" splits into "Address" and " Command"; the blank is trimmed where the name
    // is used. Skipping empty parts matters for members whose names text is empty: the split would
    // otherwise give one empty name, and a first argument missing from the row would be shown
    // without a name instead of as "arg1".
    const QStringList names = doc ? QString::fromLatin1(doc->Params).split(u',', Qt::SkipEmptyParts) : QStringList();
    // A put's value has the type its get gives.
    const auto typeOf = [&](TAutoType t) {
        // The interface's name is used only when the library says the type is an object and the
        // row names one. A row's Returns therefore cannot change how a number or a text is shown,
        // and an object without it is just "object".
        return t == TAutoType::Object && doc && doc->Returns ? QLatin1String(doc->Returns) : QLatin1String(TypeName(t));
    };
    QStringList params;
    // The library's argument count rules, not the row's: surplus names in the row are ignored, and
    // arguments it does not name are called arg1, arg2 and so on by their position, counted from
    // 1.
    for (int i = 0; i < member.ArgCount(); ++i) {
        // The last argument of a put is the value being assigned. For a put of Icurve's Points
        // with two arguments, argument 0 takes the name Index from the row and argument 1 is the
        // value; the row has no second name, and the "arg2" made up for it below is dropped.
        const bool value = member.Kind == TMemberKind::Put && i == member.ArgCount() - 1;
        // "Sx: IPoint": an object argument names its interface.
        const QStringList named = names.value(i, QStringLiteral("arg%1").arg(i + 1)).split(u':');
        // Taking the first element needs no check: splitting at the colon keeps empty parts, so
        // the list has at least one entry even for a name without a colon.
        const QString name = value ? QStringLiteral("value") : named[0].trimmed();
        QString kind = QLatin1String(TypeName(member.ParamType(i)));
        // An object argument is narrowed to an interface: the assigned value takes the one the get
        // returns, another argument takes the text after its colon, and without a colon the word
        // "object" stays. For "Sx: IPoint" the second part is " IPoint", trimmed to IPoint. For
        // other types the part after a colon is ignored, so the library's type cannot be
        // contradicted by the row.
        if (member.ParamType(i) == TAutoType::Object)
            kind = value ? typeOf(TAutoType::Object) : named.size() > 1 ? named[1].trimmed() : kind;
        params << name + QStringLiteral(": ") + kind;
    }
    QString out = QLatin1String(KindName(member.Kind)) + u' ' + QLatin1String(member.Name);
    // A member without arguments gets no empty parentheses.
    if (!params.isEmpty())
        out += u'(' + params.join(QStringLiteral(", ")) + u')';
    // With no result the colon is left out too, so a signature never ends in a bare colon.
    if (member.Result != TAutoType::None)
        out += QStringLiteral(": ") + typeOf(member.Result);
    return out;
}

// Keeps the library's order and length, so entry i belongs to type.Members[i]. A property that the
// library lists once as a get and once as a put gives two entries.
QStringList MemberSignatures(const TTypeInfo &type)
{
    QStringList out;
    for (const TMemberInfo &m : type.Members)
        out << MemberSignature(type, m);
    return out;
}

// Builds the page in memory and leaves writing and encoding to the caller. It passes over the type
// library three times: for the list of links at the top, for a section per interface, and for the
// constants. The order of everything within these parts is the library's own.
QString ObjectModelPage()
{
    // Both values are handed to one arg() call, which fills %1 and %2 in a single pass. With two
    // calls in a row, a percent sign and digit inside the first value could be taken for a place
    // of its own.
    QString html = QStringLiteral(
        "<html><head><title>Object model reference</title></head>\n<body>\n<h1>Object model reference</h1>\n"
        "<p>Every object a script or a D-Bus client reaches, with its members and their arguments, as the "
        "program's type library \"%1\" describes them. A <b>get</b> reads a property, a <b>put</b> writes it "
        "(<code>chart.Title = \"Gain\"</code>), a <b>method</b> does something; an argument or result of an "
        "interface's type is that object. Start at %2, the application object; "
        "<a href=\"Scriptingov.htm\">Scripting</a> tells how scripts run.</p>\n")
                       .arg(QLatin1String(LibraryInfo().Name), Anchor("ICOMTrellin"));
    html += QStringLiteral("<h2>Objects</h2>\n<ul>\n");
    // The filter has to stay the same as in the section loop below, or the list would have links
    // without a heading to jump to.
    for (const TTypeInfo &t : TypeLibrary())
        if (t.Kind == TTypeKind::Dual || t.Kind == TTypeKind::Dispatch)
            html += QStringLiteral("<li>%1</li>\n").arg(Anchor(t.Name));
    html += QStringLiteral("</ul>\n");
    for (const TTypeInfo &t : TypeLibrary()) {
        // Coclasses and enumerations get no section of their own here: a coclass appears under its
        // default interface, an enumeration in the constants at the end.
        if (t.Kind != TTypeKind::Dual && t.Kind != TTypeKind::Dispatch)
            continue;
        // This named anchor is the target of the links made by Anchor and Linked, so its spelling
        // must be the library's name unchanged.
        html += QStringLiteral("<h2><a name=\"%1\">%1</a></h2>\n").arg(QLatin1String(t.Name));
        // The text is inserted without escaping because it is HTML already. An interface without a
        // row keeps its heading and table and only lacks this paragraph.
        if (const TInterfaceDoc *d = FindInterfaceDoc(QLatin1String(t.Name)))
            html += QStringLiteral("<p>%1</p>\n").arg(QLatin1String(d->Text));
        // The kind alone decides this sentence: any Dispatch type in the library is presented as a
        // set of events, so one that is not would be described wrongly.
        if (t.Kind == TTypeKind::Dispatch)
            html += QStringLiteral("<p>Events: a client that connects to the object hears these.</p>\n");
        // Searches the whole library for the classes whose default interface is this one. ProgId
        // is tested because a class without one cannot be created by name and gets no line;
        // several classes with the same default interface give a line each.
        for (const TTypeInfo &c : TypeLibrary())
            if (c.Kind == TTypeKind::Coclass && c.ProgId && c.DefaultInterface == QLatin1String(t.Name))
                html += QStringLiteral("<p>Created by name: <code>CreateObject(\"%1\")</code>.</p>\n")
                            .arg(QLatin1String(c.ProgId));
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                               "<tr><th>member</th><th>what it does</th></tr>\n");
        // A get and a put of one property are separate members of the library and make separate
        // rows; as they share a documentation row, both show the same text.
        for (const TMemberInfo &m : t.Members) {
            // Goes through the base interfaces too, so a member listed directly under IVNA but
            // described under IInstrument still gets its text.
            const TMemberDoc *d = FindMemberDoc(t, QLatin1String(m.Name));
            // Without documentation the right-hand cell is empty, but the row is still written, so
            // the table shows the full set of members.
            QString text = d ? QLatin1String(d->Text) : QString();
            // The library's note on an inert member replaces the table's text altogether, so the
            // page follows the library where the two differ. An Inert of "does nothing" would read
            // "Succeeds and does nothing."; the phrase thus needs to start with a verb and have no
            // full stop. Unlike the table's texts it is plain text, hence the escaping.
            if (m.Inert)
                text = QStringLiteral("Succeeds and %1.").arg(Escaped(QLatin1String(m.Inert)));
            // Linked already returns HTML and must not be escaped again. Signature and text go in
            // with one arg() call for the same reason as in the introduction: a text containing a
            // percent sign and a digit is then left as it is.
            html += QStringLiteral("<tr><td><code>%1</code></td><td>%2</td></tr>\n")
                        .arg(Linked(MemberSignature(t, m)), text);
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<h2>Constants</h2>\n");
    // Enumerations come last and are not in the list of objects at the top. Their names are not
    // linked in signatures either, as Linked knows only the interfaces.
    for (const TTypeInfo &t : TypeLibrary()) {
        if (t.Kind != TTypeKind::Enumeration)
            continue;
        QStringList items;
        // The value is formatted by a second arg() call because the form that takes several
        // arguments at once accepts only strings. The name fills %1 first, then the value fills
        // %2.
        for (const TEnumConstant &c : t.Constants)
            items << QStringLiteral("<code>%1</code> = %2").arg(QLatin1String(c.Name)).arg(c.Value);
        // The anchor lets other text link to an enumeration by its name, such as the TimeOutValues
        // or Parities that member texts mention. All constants go into one paragraph, in the
        // library's order.
        html += QStringLiteral("<p><b><a name=\"%1\">%1</a></b>: %2</p>\n")
                    .arg(QLatin1String(t.Name), items.join(QStringLiteral(", ")));
    }
    // The links are relative: the page has to lie in the same folder as Scriptingov.htm, one level
    // below index.htm. The file's place in the help pages cannot change without changing them.
    html += QStringLiteral("<p><a href=\"Scriptingov.htm\">Scripting</a> &middot; <a href=\"../index.htm\">"
                           "Contents</a></p>\n</body></html>\n");
    return html;
}
