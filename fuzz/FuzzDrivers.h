#pragma once
// One fuzz driver per reader (see FuzzSupport.h). Each takes any bytes and
// returns 0; what it must never do is crash, hang or grow without bound.

#include <cstddef>
#include <cstdint>

int FuzzKeyword(const std::uint8_t *data, std::size_t size);        // keyword text, compressed or not
int FuzzTouchstone(const std::uint8_t *data, std::size_t size);     // Touchstone data set
int FuzzTouchstoneOpen(const std::uint8_t *data, std::size_t size); // Touchstone on a chart page
int FuzzMdif(const std::uint8_t *data, std::size_t size);           // MDIF data set and chart page
int FuzzWqd(const std::uint8_t *data, std::size_t size);            // Smith chart file
int FuzzPmy(const std::uint8_t *data, std::size_t size);            // XY chart file
int FuzzCsv(const std::uint8_t *data, std::size_t size);            // CSV, PRN and text tables
int FuzzCst(const std::uint8_t *data, std::size_t size);            // chart style file
int FuzzProject(const std::uint8_t *data, std::size_t size);        // project file
int FuzzIni(const std::uint8_t *data, std::size_t size);            // settings file
int FuzzXYdata(const std::uint8_t *data, std::size_t size);         // XY point list file
int FuzzDataSet(const std::uint8_t *data, std::size_t size);        // load-pull, swept load-pull and IBIS
int FuzzMdifBuild(const std::uint8_t *data, std::size_t size);      // the MDIF builder's input
int FuzzExpression(const std::uint8_t *data, std::size_t size);     // circuit expressions
int FuzzProperty(const std::uint8_t *data, std::size_t size);       // "Property=" records
int FuzzElements(const std::uint8_t *data, std::size_t size);       // element definitions file
int FuzzNetParams(const std::uint8_t *data, std::size_t size);      // netlist parameter lines
int FuzzSchematic(const std::uint8_t *data, std::size_t size);      // schematic block and ".sch" file
int FuzzSymbols(const std::uint8_t *data, std::size_t size);        // symbol library file
int FuzzInstrument(const std::uint8_t *data, std::size_t size);     // network analyser replies
int FuzzScpiBlock(const std::uint8_t *data, std::size_t size);      // SCPI definite-length blocks
int FuzzSpecAna(const std::uint8_t *data, std::size_t size);        // spectrum analyser replies and traces
int FuzzScalar(const std::uint8_t *data, std::size_t size);         // scalar analyser replies and traces
int FuzzOscilloscope(const std::uint8_t *data, std::size_t size);   // oscilloscope replies, waveforms, LAN blocks
int FuzzNFmeter(const std::uint8_t *data, std::size_t size);        // noise-figure meter replies and traces
int FuzzRemoteLog(const std::uint8_t *data, std::size_t size);      // the remote-control log
int FuzzScriptWords(const std::uint8_t *data, std::size_t size);    // script code: made-up word streams
int FuzzScriptSource(const std::uint8_t *data, std::size_t size);   // script source text: modules and commands
int FuzzCellLibrary(const std::uint8_t *data, std::size_t size);    // cell library file
int FuzzLayerStack(const std::uint8_t *data, std::size_t size);     // compact layer stack block
int FuzzBusArguments(const std::uint8_t *data, std::size_t size);   // automation calls over D-Bus
int FuzzDmm(const std::uint8_t *data, std::size_t size);            // multimeter replies
int FuzzPowerMeter(const std::uint8_t *data, std::size_t size);     // power meter replies
int FuzzInstrumentObjects(const std::uint8_t *data, std::size_t size); // automation calls on instrument objects
int FuzzVbScript(const std::uint8_t *data, std::size_t size);       // VBScript page source
int FuzzGeometry(const std::uint8_t *data, std::size_t size);       // geometry editor file
int FuzzTimedCapture(const std::uint8_t *data, std::size_t size);   // timed measurements over instrument replies
int FuzzLayoutState(const std::uint8_t *data, std::size_t size);    // a layout kept with the project
int FuzzLoadPull(const std::uint8_t *data, std::size_t size);       // load-pull files and the load-pull dialog's plots
int FuzzIbis(const std::uint8_t *data, std::size_t size);           // IBIS files and their plots
int FuzzCodeModule(const std::uint8_t *data, std::size_t size);     // code module files on a code page
int FuzzJs(const std::uint8_t *data, std::size_t size);             // JavaScript page source and its bridge
int FuzzRefList(const std::uint8_t *data, std::size_t size);        // a script's ".ref" object list
int FuzzUsb(const std::uint8_t *data, std::size_t size);            // USB vendor libraries' replies
int FuzzIvi(const std::uint8_t *data, std::size_t size);            // IVI class drivers' replies
int FuzzLan(const std::uint8_t *data, std::size_t size);            // raw bytes of a LAN instrument
int FuzzSerial(const std::uint8_t *data, std::size_t size);         // raw bytes of a serial port
