#pragma once
// Touchstone and MDIF files on a Smith chart as curves "S[i,j]": the data
// sets' own readers parse them (no data set is kept), the chart takes their
// S-matrices; and a Smith chart's S-parameter curves written back as a
// Touchstone version 1 file.
//
// Every reader parses the whole file before it touches the chart, so a file
// that fails leaves the chart as it was.

#include "data/NoiseData.h"

#include <QString>

class TSmithChart;

// Reads a Touchstone 1.x or 2.0 file, replacing the chart's curves or, with Merge,
// adding to them (named with "_" + the file's base name, converted to the
// chart's frequency unit and reference impedance). Returns FileName.
// Raises the reader's messages; EReadCancelled when the user cancels at a
// bad line.
QString LoadTouchstoneChart(const QString &FileName, TSmithChart &chart, TnoiseDataList &NoiseData, bool Merge);

// Reads an MDIF file, replacing the chart's curves: one curve per S-parameter,
// one segment per VAR value. Returns FileName.
QString LoadMdifChart(const QString &FileName, TSmithChart &chart, TnoiseDataList &NoiseData);

// Writes the chart's S[i,j] curves as a Touchstone 1.x file. ParamType 0..3
// is S, Y, Z, H; DataFormat 0..2 is MA, DB, RI. The values are written for
// the reference Z0 (and Y, Z, H normalised to it), which the option line
// names. Points 0 keeps the first curve's own frequencies, otherwise that
// many equal steps between its first and last. Ports 0 or less takes the
// chart's port count. A chart of one reflection curve of any port (S[2,2]
// alone) is a one-port, that curve its S[1,1].
// Noise, when given, is written after the records of a two-port: the
// frequencies, minimum noise figures, optimum reflection coefficients (for
// Z0) and noise resistances (normalised to Z0) of the page's noise data.
void SaveTouchstoneChart(const QString &FileName, const TSmithChart &Chart, int Digits, double Z0,
                         const QString &FreqUnits, int ParamType, int Points, int Ports, int DataFormat,
                         const TnoiseDataList *Noise = nullptr);

// What a Touchstone save and a TDR of the chart read: -1 for the curves' own
// points; for curves held in segments alone (an MDIF page, one segment per
// block of the swept variable) the block the chart shows in index mode, else
// the first. A save writes that block's noise rows and a comment line naming it.
int ShownBlock(const TSmithChart &Chart);

// Empty when FileName names a Touchstone version 1 file of that many ports
// (".s2p" for two, ".s12" for twelve); else why the chart's writer does not
// write under that name, naming the file.
QString TouchstoneNameRefusal(const QString &FileName, int Ports);

// The name a Touchstone file of that port count gets: only the suffix of the
// file name changes (".s2p", or ".S12" for more than nine ports).
QString TouchstoneFileName(const QString &FileName, int Ports);
