// Trace transfer of the spectrum analyser driver: one trace into Screen as
// (frequency in hertz, level), each family by the reader of its block
// (SaFamilies.cpp).
//
// Every block is sized from what the analyser announces, bounded before
// anything is read, and read whole with its terminator, so the next answer
// is the next command's; floats are decoded in the byte order the analyser
// was asked for.
#include "instruments/drivers/SpecAna.h"

#include "instruments/TraceBlocks.h"
#include "instruments/drivers/SaCommands.h"
#include "numeric/Errors.h"

namespace {

[[noreturn]] void TraceError(const QString &what)
{
    throw ETrellinError(("Trace read error: " + what).toStdString());
}

} // namespace

void TSpecAna::Getscreen(int trace)
{
    SelectSAMode();
    Screen->Clear();
    if (const auto read = Commands().trace)
        read(*this, trace);
}

int TSpecAna::TracePoints()
{
    const int n = GetPoints();
    if (n < 1 || n > MaxTracePoints)
        TraceError("the analyser reports " + QString::number(n) + " sweep points");
    return n;
}

double TSpecAna::TraceStep(int intervals)
{
    const double stop = GetStop();
    const double start = GetStart();
    return intervals > 0 ? (stop - start) / intervals : 0;
}

std::vector<float> TSpecAna::ReadFloatBlock(bool bigEndian, int maxValues)
{
    const int count = ReadSCPIheader();
    // Refused before anything is read or allocated; the stream is cleared
    // before the next command.
    if (qint64(count) > 4 * qint64(maxValues))
        TraceError("the analyser announced " + QString::number(count) + " bytes, more than " +
                   QString::number(maxValues) + " values");
    const QByteArray bytes = ReadExactly(count);
    ConsumeTerminator();
    if (count % 4 != 0)
        TraceError("a block of " + QString::number(count) + " bytes holds no whole number of 4-byte values");
    return DecodeFloat32(bytes, bigEndian);
}

void TSpecAna::AddLevels(const std::vector<double> &values, double start, double step)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        Screen->Add(start + double(i) * step, values[i]);
}
