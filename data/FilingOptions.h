#pragma once
// The program's file import and export settings: how Smith chart pages are
// saved as Touchstone files, how CSV and PRN files are read and written, and
// how charts go to a spreadsheet. One program-wide instance; the "File
// Import/Export options" dialog (SaveForm.h) edits it, the readers and writers
// read it as it stands. Kept in the settings file's section [Filing].

#include <QString>
#include <QStringList>

class TIniFile;

struct TFilingOptions {
    // ---- "S-Parameters" page (the Touchstone save options)
    int ParameterType = 0; // 0 S, 1 Y, 2 Z, 3 H
    int DataFormat = 0;    // 0 MA, 1 DB, 2 RI
    int PortCount = 2;     // 1..99, not kept
    int Digits = 5;        // decimals, 0..7
    int FreqUnits = 2;     // index into FreqUnitWords(): "GHZ"
    int Points = 0;        // not kept; 0 keeps the stored frequencies
    double Impedance = 50; // 1..1e6
    QStringList Comments;  // not kept

    // ---- "CSV" page
    int CSVformat = 0;     // 0 Magnitude/Angle, 1 Log magnitude/Angle, 2 Real/Imag, 3 Real
    int ReadAs = 1;        // "Import to Chart Type": 0 Grid Chart (XY), 1 Vector chart (Smith)
    int CSVFileStyle = 0;  // 0 Raw Data, 1 Data with Headers, 2 With touchstone Header
    int CSVFileUnits = 0;  // index into CsvUnitWords(): item k is 1000^k Hz
    int CSVChartUnits = 3; // index into CsvUnitWords(): "GHZ"
    double CSVz0 = 50;
    int CSVdelimtype = 0; // 0 commas, 1 tabs; not kept
    bool CSVAlwaysAsk = true;

    // ---- "Excel" page
    int ExDataWriteMeth = 0;     // 0 x,y pairs, 1 first curve's x, 2 min/max x
    int ExInterpPointCount = 50; // 2..1000
    int ExDataFormat = 1;        // 0 Real/Imaginary, 1 Mag/Angle, 2 DB/Angle
    int ExDigits = 5;            // 1..18

    // ---- how the dialog was last opened: 0 chart export, 1 CSV import, -1 options only
    int SaveType = -1;

    // The [Filing] keys; an absent key gives the settings-file default, which
    // for ChartType and the CSV units differs from the dialog's initial choice.
    void Read(const TIniFile &ini);
    void Write(TIniFile &ini) const;

    bool operator==(const TFilingOptions &) const = default;

    QString FreqUnitText() const;     // "GHZ" ...
    QString CsvFileUnitText() const;  // "HZ" ...
    QString CsvChartUnitText() const; // "GHZ" ...
    QChar CsvDelimiter() const { return CSVdelimtype == 1 ? QChar(u'\t') : QChar(u','); }
    // The ratio an x value of a CSV file is divided by: 1000^chart / 1000^file.
    double CsvUnitRatio() const;

    // "PHZ", "THZ", "GHZ", "MHZ", "KHZ", "HZ" (the Touchstone save page's order).
    static const QStringList &FreqUnitWords();
    // "HZ", "KHZ", "MHZ", "GHZ", "THZ", "PHZ" (the CSV page's order).
    static const QStringList &CsvUnitWords();
};

// The program-wide settings.
TFilingOptions &FilingOptions();
