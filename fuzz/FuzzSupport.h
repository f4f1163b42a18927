#pragma once
// What every fuzz driver shares: the application (offscreen, settings in a
// temporary folder), the input written to a file of the name a reader
// expects, and the painting of a chart in every type, so that drawing what a
// hostile file holds is fuzzed along with reading it.
//
// Each driver is a function Fuzz<Reader>(data, size) that swallows the
// errors a reader reports (bad input is expected) and lets anything else end
// the run. Built as libFuzzer targets (make fuzz) each file also defines
// LLVMFuzzerTestOneInput; the normal test suite calls the same functions on
// the inputs kept in tests/fixtures/fuzz.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class TSmithChart;
class TXYchart;

namespace fuzz {

// Makes the application once (none is made when one exists already).
void Start();
// Writes the bytes to a file named "input" + suffix in a private folder and returns its path.
QString InputFile(const std::uint8_t *data, std::size_t size, const QString &suffix);
// The bytes as text (UTF-8, as the program's files are read) split into lines.
QStringList InputLines(const std::uint8_t *data, std::size_t size);
// A broken promise of the program (not an input it refused): reports it and
// ends the run, so that the fuzzer keeps the input and the replay fails.
void Require(bool holds, const char *what);
// Draws the chart into a picture in every chart type it has.
void PaintAll(TSmithChart &chart);
void PaintAll(TXYchart &chart);

} // namespace fuzz

// The libFuzzer entry for one driver, only in the fuzz build. The font
// library keeps a cache to the end of the process, which is no finding.
#ifdef TRELLIN_LIBFUZZER
#define TRELLIN_FUZZ_ENTRY(driver)                                                                    \
    extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }         \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                              \
    {                                                                                                 \
        fuzz::Start();                                                                                \
        return 0;                                                                                     \
    }                                                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)                 \
    {                                                                                                 \
        return driver(data, size);                                                                    \
    }
#else
#define TRELLIN_FUZZ_ENTRY(driver)
#endif
