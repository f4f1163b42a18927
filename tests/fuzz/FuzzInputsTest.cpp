// Every input that fuzzing found (tests/fixtures/fuzz) goes through its
// fuzz driver again: read, painted in every chart type, written back. The
// faults they showed are checked one by one in the readers' own tests; here
// each must simply finish, without a crash or an error escaping.
#include "fuzz/FuzzDrivers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TDriver {
    const char *target;
    int (*run)(const std::uint8_t *, std::size_t);
};

// Longer names first, so that "touchstone_open" is not taken for "touchstone".
const TDriver Drivers[] = {
    {"touchstone_open", FuzzTouchstoneOpen}, {"touchstone", FuzzTouchstone}, {"keyword", FuzzKeyword},
    {"mdif", FuzzMdif}, {"wqd", FuzzWqd}, {"pmy", FuzzPmy}, {"csv", FuzzCsv}, {"cst", FuzzCst},
    {"project", FuzzProject}, {"ini", FuzzIni}, {"xydata", FuzzXYdata}, {"dataset", FuzzDataSet},
    {"mdifbuild", FuzzMdifBuild}, {"expression", FuzzExpression}, {"property", FuzzProperty},
    {"elements", FuzzElements}, {"netparams", FuzzNetParams}, {"schematic", FuzzSchematic},
    {"symbols", FuzzSymbols}, {"instrument", FuzzInstrument}, {"scpiblock", FuzzScpiBlock},
    {"remotelog", FuzzRemoteLog}, {"scriptwords", FuzzScriptWords},
    {"scriptsource", FuzzScriptSource}, {"specana", FuzzSpecAna},
    {"celllib", FuzzCellLibrary}, {"layerstack", FuzzLayerStack},
    {"scalar", FuzzScalar}, {"oscilloscope", FuzzOscilloscope}, {"nfmeter", FuzzNFmeter},
    {"busargs", FuzzBusArguments},
    {"dmm", FuzzDmm}, {"powermeter", FuzzPowerMeter},
    {"instobjects", FuzzInstrumentObjects},
    {"vbscript", FuzzVbScript},
    {"geometry", FuzzGeometry},
    {"timedcapture", FuzzTimedCapture},
    {"layoutstate", FuzzLayoutState},
    {"loadpull", FuzzLoadPull}, {"ibis", FuzzIbis}, {"codemodule", FuzzCodeModule}, {"js", FuzzJs},
    {"reflist", FuzzRefList}, {"usb", FuzzUsb}, {"ivi", FuzzIvi}, {"lan", FuzzLan}, {"serial", FuzzSerial},
};

} // namespace

TEST(FuzzInputs, EachRunsThroughItsDriver)
{
    const QDir dir(QStringLiteral(TRELLIN_FIXTURES "/fuzz"));
    const QStringList names = dir.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const TDriver *driver = nullptr;
        for (const TDriver &d : Drivers)
            if (name.startsWith(QLatin1String(d.target) + u'-')) {
                driver = &d;
                break;
            }
        ASSERT_NE(driver, nullptr) << "no fuzz driver is named by this file";
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(driver->run(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())),
                  0);
    }
}

TEST(FuzzInputs, ZAndYColumnsOfGeneralizedMdifThroughTheMdifDriver)
{
    // The Z/Y reading of generalized MDIF blocks, whole and cut short at many
    // places (within a number, a column name, between the two "%" lines) and
    // with bytes changed: every one finishes through the fuzz driver.
    QFile f(QStringLiteral(TRELLIN_FIXTURES "/data/mdif_zy.mdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    const auto run = [](const QByteArray &b) {
        return FuzzMdif(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size()));
    };
    EXPECT_EQ(run(whole), 0);
    for (qsizetype cut = 1; cut < whole.size(); cut += 151) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(run(whole.left(cut)), 0);
        QByteArray changed = whole;
        for (const char c : {'%', '(', '\n'}) {
            changed[cut] = c;
            EXPECT_EQ(run(changed), 0);
        }
    }
}

TEST(FuzzInputs, BusCallsOfMadeUpBytesEndInAResultOrARefusal)
{
    // The bridge's argument decoding has found nothing to keep yet: a fixed
    // stream of made-up calls goes through its driver on every run.
    std::uint32_t state = 62;
    std::vector<std::uint8_t> bytes;
    for (int run = 0; run < 3000; ++run) {
        bytes.resize(run % 97);
        for (std::uint8_t &b : bytes) {
            state = state * 1664525u + 1013904223u;
            b = std::uint8_t(state >> 24);
        }
        ASSERT_EQ(FuzzBusArguments(bytes.data(), bytes.size()), 0) << run;
    }
}

TEST(FuzzInputs, GeometryFilesCutShortOrChangedThroughTheGeometryDriver)
{
    // A geometry file with every block, whole and cut at many places (inside
    // a number, a block, a port line) and with bytes changed: each one is
    // read or refused, and what is read writes and reads back the same.
    QFile f(QStringLiteral(TRELLIN_FIXTURES "/layout/two-layers.geo"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    const auto run = [](const QByteArray &b) {
        return FuzzGeometry(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size()));
    };
    EXPECT_EQ(run(whole), 0);
    for (qsizetype cut = 1; cut < whole.size(); cut += 37) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(run(whole.left(cut)), 0);
        QByteArray changed = whole;
        for (const char c : {',', '=', '\n', '9', '-'}) {
            changed[cut] = c;
            EXPECT_EQ(run(changed), 0);
        }
    }
}

TEST(FuzzInputs, GateMarkersAndFittedViewsCutShortOrChangedThroughTheProjectDriver)
{
    // A Smith page saved on its Gate view with markers on both charts and
    // the views it has fitted, whole and cut at many places (inside a
    // number, a marker line, before "EndChart") and with bytes changed:
    // each one is read or refused, and what is read writes back.
    QFile f(QStringLiteral(TRELLIN_SOURCE_DIR "/fuzz/seeds/project-gate.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    const auto run = [](const QByteArray &b) {
        return FuzzProject(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size()));
    };
    EXPECT_EQ(run(whole), 0);
    for (qsizetype cut = 1; cut < whole.size(); cut += 23) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(run(whole.left(cut)), 0);
        QByteArray changed = whole;
        for (const char c : {',', '=', '\n', '9', '-', 'G'}) {
            changed[cut] = c;
            EXPECT_EQ(run(changed), 0);
        }
    }
}
