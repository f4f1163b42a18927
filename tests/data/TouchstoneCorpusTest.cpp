// Touchstone files written by other tools: every one reads, or fails with a
// clear message, and the values match scikit-rf's reading of the same files
// (tests/fixtures/data/touchstone_expected.json, made offline by
// make_touchstone_expected.py from scikit-rf dumps).

#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

// An expectation file that cannot be opened gives an empty object. The test asserts that the
// object is not empty; without that assertion each corpus file would be taken as one without
// expected values, and the comparison would be skipped.
QJsonObject Expected()
{
    QFile f(QString(TRELLIN_FIXTURES) + "/data/touchstone_expected.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The names come sorted within each folder, so failures are listed in the same order on each run.
// Markdown notes that lie beside the data are left out.
QStringList CorpusFiles()
{
    QStringList files;
    for (const char *sub : {"touchstone", "touchstone2"}) {
        QDir dir(QString(TRELLIN_FIXTURES "/corpus") + "/" + sub);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            if (!name.endsWith(".md"))
                files << dir.filePath(name);
    }
    return files;
}

// Files whose content this reader refuses, with the reason it gives.
const std::map<QString, QString> Refused = {
    // A complex reference impedance is no Touchstone option line.
    {"io_tests_simple_touchstone.s2p", "io_tests_simple_touchstone.s2p, line 2: The option line's reference impedance is not \"R\" and a positive number of ohms."},
    // A fragment of the standard's examples: keywords without data.
    {"ex_1.ts", "ex_1.ts, line 5: The file ends before its [Network Data]."},
    {"ex_2.ts", "ex_2.ts, line 10: The file ends before its [Network Data]."},
    {"ex_3.ts", "ex_3.ts, line 11: The file ends before its [Noise Data]."},
};

} // namespace

TEST(TouchstoneCorpus, EveryFileReadsOrFailsClearly)
{
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty());
    const QJsonObject expected = Expected();
    ASSERT_FALSE(expected.isEmpty());
    int compared = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        TtouchstoneFile d;
        std::string error;
        try {
            d.ImportFile(path);
        } catch (const ETrellinError &e) {
            // The error is kept as text and judged below, because for some files it is the right
            // outcome. Another kind of exception is not caught here and fails the test.
            error = e.what();
        }
        const auto refused = Refused.find(name);
        if (refused != Refused.end() && refused->second != "(read)") {
            // The listed message need only be contained in the actual one, so text around it does
            // not matter. On a mismatch the actual message is printed.
            EXPECT_NE(error.find(refused->second.toStdString()), std::string::npos) << error;
            EXPECT_EQ(d.Pointcount(), 0); // nothing half-read
            continue;
        }
        if (!error.empty()) {
            ADD_FAILURE() << error;
            continue;
        }
        EXPECT_GT(d.Pointcount(), 0);
        EXPECT_EQ(d.Frequencies.size(), d.values.size());
        EXPECT_EQ(d.Nfreq.size(), d.Fmin.size());
        if (!expected.contains(name))
            continue;
        const QJsonObject e = expected[name].toObject();
        EXPECT_EQ(d.Ports, e["nports"].toInt());
        EXPECT_EQ(d.Pointcount(), e["nfreq"].toInt());
        // An entry without "s" has its port and point counts checked and nothing more, and it does
        // not add to the count of compared files.
        if (!e.contains("s"))
            continue;
        // The expected values cover chosen records: points[p] is the index of a record in the
        // file, while "f" and "s" are indexed by p itself. With points 0, 7, 20, for example, s[1]
        // belongs to record 7.
        const QJsonArray points = e["points"].toArray();
        for (int p = 0; p < points.size(); ++p) {
            const int k = points[p].toInt();
            ASSERT_LT(k, d.Pointcount());
            // The tolerance is relative above 1 Hz and absolute below it: at 1 GHz it allows a
            // difference of 1 Hz.
            EXPECT_NEAR(d.Frequencies[k], e["f"][p].toDouble(), 1e-9 * std::max(1.0, d.Frequencies[k]));
            const QJsonArray s = e["s"][p].toArray();
            for (int i = 0; i < d.Ports; ++i)
                for (int j = 0; j < d.Ports; ++j) {
                    const QJsonArray z = s[i].toArray()[j].toArray();
                    EXPECT_NEAR(d.values[k](i, j).r, z[0].toDouble(), 1e-9) << "S" << i + 1 << j + 1 << " point " << k;
                    EXPECT_NEAR(d.values[k](i, j).i, z[1].toDouble(), 1e-9) << "S" << i + 1 << j + 1 << " point " << k;
                }
        }
        ++compared;
    }
    // Guards the comparison itself: if names in the expectation file no longer matched the corpus,
    // the loop would skip those files and still pass.
    EXPECT_GT(compared, 30);
}

namespace {

std::unique_ptr<TtouchstoneFile> Read(const char *name)
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->ImportFile(QString(TRELLIN_FIXTURES "/corpus") + "/touchstone2/" + name);
    return d;
}

// Frequencies must agree to within a few units in the last place, the matrix elements to tol. A
// failed ASSERT leaves this helper but not the test that called it.
void ExpectSame(const TtouchstoneFile &a, const TtouchstoneFile &b, double tol)
{
    ASSERT_EQ(a.Pointcount(), b.Pointcount());
    for (int k = 0; k < a.Pointcount(); ++k) {
        EXPECT_DOUBLE_EQ(a.Frequencies[k], b.Frequencies[k]);
        for (int i = 0; i < a.Ports; ++i)
            for (int j = 0; j < a.Ports; ++j) {
                EXPECT_NEAR(a.values[k](i, j).r, b.values[k](i, j).r, tol) << "S" << i + 1 << j + 1;
                EXPECT_NEAR(a.values[k](i, j).i, b.values[k](i, j).i, tol) << "S" << i + 1 << j + 1;
            }
    }
}

} // namespace

TEST(TouchstoneCorpus, StandardExamplesOfVersion2)
{
    struct Row {
        const char *name;
        int ports, points, noise;
    };
    const Row rows[] = {{"ex_4.ts", 4, 1, 0},  {"ex_5.ts", 4, 2, 0},  {"ex_6.ts", 4, 2, 0},
                        {"ex_7.ts", 1, 5, 0},  {"ex_10.ts", 1, 5, 0}, {"ex_12.ts", 2, 1, 0},
                        {"ex_12_g.ts", 2, 1, 0}, {"ex_16.ts", 6, 1, 0}, {"ex_17.ts", 2, 2, 2},
                        {"ansys.ts", 3, 1, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto d = Read(r.name);
        EXPECT_EQ(d->Version, 2);
        EXPECT_EQ(d->Ports, r.ports);
        EXPECT_EQ(d->Pointcount(), r.points);
        EXPECT_EQ(static_cast<int>(d->Nfreq.size()), r.noise);
    }

    // Z data are not normalised in version 2.0: S11 = (Z - 50)/(Z + 50),
    // whatever the reference; ex_7 differs from ex_10 only by [Reference] 20.
    auto z = Read("ex_10.ts");
    // 74.25 at -4 degrees is about 74.07 - j5.18 ohms, which gives S11 of about 0.195 - j0.034.
    // Multiplying the value by a reference of 50 or 20 first, as version 1 data need, would give
    // another result.
    const Tcomplex z1 = MAtoRI(Cmplx(74.25, -4));
    const Tcomplex want = (z1 - Cmplx(50)) / (z1 + Cmplx(50));
    EXPECT_NEAR(z->values[0](0, 0).r, want.r, 1e-12);
    EXPECT_NEAR(z->values[0](0, 0).i, want.i, 1e-12);
    EXPECT_DOUBLE_EQ(z->Frequencies[4], 500e6);
    ExpectSame(*z, *Read("ex_7.ts"), 1e-12);
    EXPECT_EQ(Read("ex_7.ts")->PortRef[0].Impedance, 20);

    // The same network as Full and as Lower with references split over two lines.
    ExpectSame(*Read("ex_5.ts"), *Read("ex_6.ts"), 1e-12);
    EXPECT_EQ(Read("ex_6.ts")->PortRef[3].Impedance, 0.01);

    // H data as version 1 (normalised to R 1) and 2.0, and the same network as G data.
    auto h1 = std::make_unique<TtouchstoneFile>();
    h1->ImportFile(QString(TRELLIN_FIXTURES "/corpus") + "/touchstone2/ex_11.s2p");
    auto h2 = Read("ex_12.ts");
    ExpectSame(*h1, *h2, 1e-12);
    ExpectSame(*h2, *Read("ex_12_g.ts"), 2e-4);

    // Mixed-mode data are kept as read.
    auto mm = Read("ex_16.ts");
    EXPECT_EQ(mm->MMmode, gmm_mm);
    EXPECT_DOUBLE_EQ(mm->values[0](0, 0).r, 8);
    EXPECT_DOUBLE_EQ(mm->values[0](0, 1).i, -1);

    auto noise = Read("ex_17.ts");
    EXPECT_DOUBLE_EQ(noise->Nfreq[1], 18e9);
    // The file's noise resistance is a multiple of 50 ohms, so 19 is held as 950 ohms. The minimum
    // noise figure is held as a factor: 0.7 dB is 10^0.07, about 1.175.
    EXPECT_NEAR(noise->Rn[0], 19 * 50, 1e-9);
    EXPECT_NEAR(noise->Fmin[0], std::pow(10, 0.07), 1e-12);
}

TEST(TouchstoneCorpus, DamagedFilesFailCleanly)
{
    // Cut short anywhere or with bytes overwritten, a file reads or raises
    // the program's error; it never crashes or hangs the reader.
    const char *names[] = {"touchstone/tests_ntwk_noise.s2p", "touchstone/data_tee.s3p", "touchstone2/ex_17.ts",
                           "touchstone2/ex_6.ts", "touchstone2/ex_16.ts"};
    // A fixed seed and arithmetic that wraps at 32 bits give the same damage on each run, so a
    // failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const char *name : names) {
        QFile f(QString(TRELLIN_FIXTURES "/corpus") + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray whole = f.readAll();
        // A .ts name gives -1 here, so for those files the port count has to come from the damaged
        // text itself.
        const int ports = TtouchstoneFile::Checkextension(name);
        // The step keeps the work to about 150 positions per file whatever its size: 3000 bytes
        // give a step of 21 and 143 positions.
        for (int cut = 0; cut < whole.size(); cut += 1 + whole.size() / 150) {
            for (int variant = 0; variant < 2; ++variant) {
                QByteArray bytes = whole.left(cut);
                if (variant == 1) {
                    bytes = whole;
                    // The ten replacements are characters with a meaning to the reader, such as a
                    // bracket, a comment mark or a line end, so the damage reaches its keyword,
                    // comment and record handling.
                    bytes[cut] = "x-.[]!#,9\n"[next() % 10];
                }
                TtouchstoneFile d;
                d.Ports = ports;
                d.SetText(TFileParser::LinesFromBytes(bytes));
                try {
                    d.Translate(false);
                    EXPECT_EQ(d.Frequencies.size(), d.values.size());
                } catch (const ETrellinError &) {
                    // The data set was new, so a failed reading must leave it without points and
                    // still marked as changed.
                    EXPECT_TRUE(d.changed);
                    EXPECT_EQ(d.Pointcount(), 0);
                }
            }
        }
    }
}
