// A solved schematic's results exported as Touchstone and CSV files, read
// back by the program's Touchstone reader and, where it is installed, by
// scikit-rf.
#include "SchemPageHarness.h"
#include "StubLine.h"

#include "data/FilingOptions.h"
#include "data/TouchstoneFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "schematic/ParamForm.h"
#include "simulator/SPsolver.h"
#include "ui/ModalDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// Opened without text translation and split at carriage return plus line feed, so a file with bare
// line feeds would come back as one line and fail the counts. The empty piece after the last line
// break is dropped, so the size is the true number of lines.
QStringList TextLines(const QString &fn)
{
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fn.toStdString();
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The export options for one test, put back afterwards.
class TOptionsScope {
public:
    explicit TOptionsScope(int param, int format, int digits, double z)
    {
        // As the option lines tested below show, kinds 0, 1 and 2 are S, Y and Z, formats 0, 1 and
        // 2 are MA, DB and RI, and frequency unit 2 is GHz.
        FilingOptions().ParameterType = param;
        FilingOptions().DataFormat = format;
        FilingOptions().Digits = digits;
        FilingOptions().Impedance = z;
        FilingOptions().FreqUnits = 2;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT or
    // an exception.
    ~TOptionsScope() { FilingOptions() = FSaved; }

private:
    // Member initializers run before the constructor body, so this copy holds the options as they
    // were before the test changed them.
    TFilingOptions FSaved = FilingOptions();
};

} // namespace

// The tests share one path: a page is built and solved, SaveToFile writes it under the current
// options, and the file is read back and held against the solver's own S matrices. The options are
// global, so a TOptionsScope has to be alive while saving.
class ResultsExport : public TPageHarness {
protected:
    // An L of resistors (33 ohms in series, 100 ohms to ground at port 2),
    // whose S, Y and Z all exist, solved at 1, 2 and 3 GHz.
    std::unique_ptr<TSchemFrame> Solved()
    {
        auto page = Page("Amp");
        schem::Tsymbol *r1 = SeriesResistor(*page, 33);
        schem::Tsymbol *r2 = page->Addcomponent("RES", 1, 80, 40);
        schem::Tsymbol *g = page->Addcomponent("GND", 0, 120, 80);
        r2->Circuit->Properties->find("R")->Value = 100;
        // Pin 1 of the series resistor is the side of port 2, so the 100 ohms hang there and the
        // circuit is not symmetric: S11 and S22 differ, and a mix-up of ports would show.
        Wire(*page, Pin(r1, 1), Pin(r2, 0));
        Wire(*page, Pin(r2, 1), Pin(g, 0));
        page->Doc().Solve(Sweep(1, 3, 1), false);
        return page;
    }
    // The program's reader on an exported file.
    static std::unique_ptr<TtouchstoneFile> ReadBack(const QString &fn)
    {
        auto d = std::make_unique<TtouchstoneFile>();
        d->Name = QFileInfo(fn).baseName();
        d->ImportFile(fn);
        return d;
    }
    // Returns void because ASSERT needs it; stopping on a different number of points keeps the
    // indexing below in range. The tolerance applies to the size of the complex difference, so
    // magnitude and phase errors both count.
    static void ExpectSameResults(const TSchematicDoc &doc, const TtouchstoneFile &d, double tol)
    {
        ASSERT_EQ(d.Pointcount(), int(doc.SPsolver->FreqList.size()));
        for (int k = 0; k < d.Pointcount(); ++k) {
            // Both lists are in Hz, so the allowance is a thousandth of a hertz.
            EXPECT_NEAR(d.Frequencies[std::size_t(k)], doc.SPsolver->FreqList[std::size_t(k)], 1e-3);
            const TCmatrix &m = doc.SPsolver->Results[std::size_t(k)];
            for (int i = 0; i < m.GetRows(); ++i)
                for (int j = 0; j < m.GetCols(); ++j)
                    EXPECT_NEAR(CMag(d.values[std::size_t(k)](i, j) - m(i, j)), 0, tol) << k << " " << i << j;
        }
    }
    QTemporaryDir dir;
};

TEST_F(ResultsExport, AnUnsolvedPageWritesNothing)
{
    auto page = Page("Amp");
    SeriesResistor(*page, 33);
    const QString fn = dir.filePath("amp.s2p");
    // Caught by hand, not with EXPECT_THROW, so that the message can be checked as well.
    try {
        page->SaveToFile(fn);
        ADD_FAILURE() << "exported";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "No results data to export!");
    }
    // The refusal has to leave no file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(fn));
}

TEST_F(ResultsExport, TwoPortInDecibelsReadsBackAsSolved)
{
    auto page = Solved();
    const TOptionsScope options(0, 1, 5, 50);
    const QString fn = dir.filePath("amp.s2p");
    page->SaveToFile(fn);
    const QStringList lines = TextLines(fn);
    // Two comment lines, the option line and one record for each of the three frequencies.
    ASSERT_EQ(lines.size(), 2 + 1 + 3);
    EXPECT_TRUE(lines[0].startsWith("!"));
    EXPECT_TRUE(lines[1].startsWith("!"));
    EXPECT_EQ(lines[2], "# GHZ S DB R 50");
    // The frequency with its own digits, the values with the 5 decimals asked.
    const QRegularExpression record("^\\d+(\\.\\d+)?( -?\\d+\\.\\d{5}){8}$");
    for (int k = 3; k < 6; ++k)
        EXPECT_TRUE(record.match(lines[k]).hasMatch()) << lines[k].toStdString();
    EXPECT_TRUE(lines[3].startsWith("1 ")) << "frequencies in GHz";
    // dB to 5 decimals and degrees to 5 decimals: within a few parts in a million.
    ExpectSameResults(page->Doc(), *ReadBack(fn), 1e-5);
}

TEST_F(ResultsExport, OtherReferencesAndKindsReadBackToTheSameS)
{
    auto page = Solved();
    struct Row {
        const char *name;
        int param, format;
        double z;
        const char *option;
    };
    // The comparison is with the solver's S in each row, so the reader must undo the kind, the
    // format and the reference impedance that the option line names.
    const Row rows[] = {{"S MA at 75 ohms", 0, 0, 75, "# GHZ S MA R 75"},
                        {"Y RI at 50 ohms", 1, 2, 50, "# GHZ Y RI R 50"},
                        {"Z DB at 25 ohms", 2, 1, 25, "# GHZ Z DB R 25"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Nine decimals leave room for the tolerance of 1e-7 after converting from Y or Z back to
        // S.
        const TOptionsScope options(row.param, row.format, 9, row.z);
        const QString fn = dir.filePath(QString("amp-%1.s2p").arg(row.param));
        page->SaveToFile(fn);
        EXPECT_EQ(TextLines(fn)[2], row.option);
        ExpectSameResults(page->Doc(), *ReadBack(fn), 1e-7);
    }
    // H parameters have no version 1 form: refused, nothing written.
    const TOptionsScope options(3, 0, 5, 50);
    const QString fn = dir.filePath("amp-h.s2p");
    EXPECT_THROW(page->SaveToFile(fn), ETrellinError);
    EXPECT_FALSE(QFileInfo::exists(fn));
}

// Ports of 50 and 100 ohms: the file's numbers are referred to the
// impedance its option line names, whatever the ports' own, as scikit-rf
// computes them (tests/fixtures/schematic/make_stub_line.py).
TEST_F(ResultsExport, PortsOfTheirOwnImpedanceAreReferredToTheOptionLine)
{
    auto page = Page("Match");
    DrawStubLine(*page);
    page->Doc().Solve(Sweep(0.5, 3, 0.5), false);
    std::map<QString, std::vector<TCmatrix>> want = StubLineTables();
    // The sweep from 0.5 to 3 GHz in steps of 0.5 has six points, and the tables are matched to it
    // by position.
    ASSERT_EQ(want["own"].size(), 6u);
    const TSchematicDoc &doc = page->Doc();
    // The solver's own results are checked first, so that a mismatch in the files below points to
    // the change of reference and not to the circuit.
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_LT(CMag(doc.SPsolver->Results[k](0, 0) - want["own"][k](0, 0)) +
                      CMag(doc.SPsolver->Results[k](1, 0) - want["own"][k](1, 0)),
                  1e-12)
            << "the circuit solved, referred to its ports' own 50 and 100 ohms";

    for (const auto &[z, table] : {std::pair{50.0, QStringLiteral("50")}, std::pair{75.0, QStringLiteral("75")}}) {
        SCOPED_TRACE(z);
        const TOptionsScope options(0, 2, 9, z);
        const QString fn = dir.filePath(QString("match%1.s2p").arg(z));
        page->SaveToFile(fn);
        const QStringList lines = TextLines(fn);
        ASSERT_EQ(lines.size(), 3 + 6);
        EXPECT_EQ(lines[2], QString("# GHZ S RI R %1").arg(z));
        for (std::size_t k = 0; k < 6; ++k) {
            // Field 0 is the frequency, followed by four pairs of real and imaginary parts.
            const QStringList v = lines[int(k) + 3].split(' ', Qt::SkipEmptyParts);
            ASSERT_EQ(v.size(), 9);
            for (int e = 0; e < 4; ++e) {
                const Tcomplex got(v[1 + 2 * e].toDouble(), v[2 + 2 * e].toDouble());
                // A two-port record runs S11, S21, S12, S22, down the columns: e = 1 gives row 1,
                // column 0, which is S21. Rounding to nine decimals costs at most 5e-10 in each
                // part, well inside 2e-9.
                EXPECT_NEAR(CMag(got - want[table][k](e % 2, e / 2)), 0, 2e-9) << lines[int(k) + 3].toStdString();
            }
        }
    }
    // At 1 GHz, at 50 ohms: S11 = -0.077 + 0.615j, not the -0.2 + 0.4j of the ports' own impedances.
    const TOptionsScope options(0, 2, 6, 50);
    const QString fn = dir.filePath("match.s2p");
    page->SaveToFile(fn);
    EXPECT_TRUE(TextLines(fn)[4].startsWith("1 -0.076925 0.615379 ")) << TextLines(fn)[4].toStdString();
}

TEST_F(ResultsExport, FourPortsWriteARowALine)
{
    // Two series resistors side by side: ports P1 to P4.
    auto page = Page("Quad");
    // The pairs are not connected to each other and have different values, 10 and 40 ohms, so
    // swapped rows or ports would change the matrix read back.
    for (int k = 0; k < 2; ++k) {
        schem::Tsymbol *a = page->Addcomponent("PORT", 0, 0, 20 * k);
        schem::Tsymbol *r = page->Addcomponent("RES", 0, 20, 20 * k);
        schem::Tsymbol *b = page->Addcomponent("PORT", 0, 50, 20 * k);
        r->Circuit->Properties->find("R")->Value = 10 + 30 * k;
        Wire(*page, Pin(a, 0), Pin(r, 0));
        Wire(*page, Pin(r, 1), Pin(b, 0));
    }
    page->Doc().Solve(Sweep(1, 2, 1), false);
    ASSERT_EQ(page->Doc().PortCount(), 4);
    const TOptionsScope options(0, 2, 5, 50);
    const QString fn = dir.filePath("quad.s4p");
    page->SaveToFile(fn);
    const QStringList lines = TextLines(fn);
    // Three header lines, then four lines, one for each matrix row, at both frequencies: 11 in
    // all.
    ASSERT_EQ(lines.size(), 3 + 2 * 4);
    EXPECT_TRUE(lines[3].startsWith("1 "));
    EXPECT_TRUE(lines[4].startsWith("  ")) << "continuation lines under the numbers";
    // Exactly two blanks, the width of the "1 " that opens the first row of the record.
    EXPECT_FALSE(lines[4].startsWith("   "));
    // Four complex values and no frequency: only the first row of a record carries it.
    EXPECT_EQ(lines[4].split(' ', Qt::SkipEmptyParts).size(), 8);
    ExpectSameResults(page->Doc(), *ReadBack(fn), 1e-5);
}

TEST_F(ResultsExport, CsvHeaderNamesAColumnEach)
{
    auto page = Solved();
    const TOptionsScope options(0, 1, 4, 50);
    // The upper-case extension must select the CSV form too.
    const QString fn = dir.filePath("amp.CSV");
    page->SaveToFile(fn);
    const QStringList lines = TextLines(fn);
    // The same three header lines as in a Touchstone file, then the column names and three rows.
    ASSERT_EQ(lines.size(), 3 + 1 + 3);
    EXPECT_EQ(lines[2], "# GHZ S DB R 50");
    EXPECT_TRUE(lines[3].startsWith("Freq (GHz),\"S[1,1](dB)\",\"S[1,1](ang)\",\"S[1,2](dB)\",")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(",\"S[2,2](dB)\",\"S[2,2](ang)\"")) << lines[3].toStdString();
    // Quoted names hold their commas: as many columns as every row.
    const int columns = int(lines[3].split(QRegularExpression(",(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)")).size());
    EXPECT_EQ(columns, 1 + 8);
    for (int k = 4; k < 7; ++k)
        EXPECT_EQ(lines[k].split(',').size(), columns) << lines[k].toStdString();
    const TCmatrix &m = page->Doc().SPsolver->Results[0];
    // Field 0 is the frequency and each parameter takes two fields, so S11, S12 and S21 fill 1 to
    // 6 and field 7 is the dB value of S22.
    EXPECT_NEAR(lines[4].split(',')[7].toDouble(), RItoDB(m(1, 1)).r, 1e-4);

    // Row by row: S12 before S21.
    TCmatrix a(2);
    // Different values in the two places show the order: 0.1 for S12 has to come out ahead of 0.9
    // for S21, the reverse of the order in a two-port Touchstone record.
    a(0, 1) = Cmplx(0.1);
    a(1, 0) = Cmplx(0.9);
    TTouchstoneTextFormat ri;
    ri.DataFormat = 2;
    ri.Digits = 1;
    const QStringList table = TouchstoneCsvLines({1e9}, {a}, ri);
    EXPECT_EQ(table.back(), "1,0.0,0.0,0.1,0.0,0.9,0.0,0.0,0.0");
}

// scikit-rf reads the exported file to the same values (skipped where it is not installed).
TEST_F(ResultsExport, ScikitRfReadsTheSameValues)
{
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import skrf"});
    // A missing interpreter, a crash, a timeout and a failed import all lead to a skip, not a
    // failure.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "scikit-rf is not installed";
    auto page = Solved();
    // Written at 75 ohms, so the values agree only if the reader takes the reference from the
    // option line. The script's r is then (50 - 75) / (50 + 75) = -0.2; a perfect match at 75
    // ohms, S = 0, becomes 0.2 at 50 ohms, as it should.
    const TOptionsScope options(0, 1, 6, 75);
    const QString fn = dir.filePath("amp.s2p");
    page->SaveToFile(fn);
    // S referred to 50 ohms (scikit-rf's own renormalize fails with this
    // machine's numpy), real and imaginary parts of S11 S12 S21 S22, a frequency a line.
    const char *script = "import sys, skrf\n"
                         "n = skrf.Network(sys.argv[1])\n"
                         "import numpy as np\n"
                         "r = (50 - n.z0[0, 0].real) / (50 + n.z0[0, 0].real)\n"
                         "for k in range(len(n.f)):\n"
                         "    s = n.s[k]\n"
                         "    i = np.eye(len(s))\n"
                         "    s = (s - r * i) @ np.linalg.inv(i - r * s)\n"
                         "    print('@', repr(n.f[k]), ' '.join('%r %r' % (z.real, z.imag) for z in s.flatten()))\n";
    QProcess run;
    run.start("/usr/bin/python3", {"-c", script, fn});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QStringList rows;
    for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split('\n'))
        if (line.startsWith("@ "))
            rows << line.mid(2);
    const TSchematicDoc &doc = page->Doc();
    ASSERT_EQ(rows.size(), qsizetype(doc.SPsolver->FreqList.size()));
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const QStringList v = rows[k].split(' ');
        ASSERT_EQ(v.size(), 9);
        EXPECT_NEAR(v[0].toDouble(), doc.SPsolver->FreqList[std::size_t(k)], 1e-3);
        const TCmatrix &m = doc.SPsolver->Results[std::size_t(k)];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // The script flattens the matrix row by row, unlike the file: S21 has i = 1 and j
                // = 0, so it is pair 2, in fields 5 and 6.
                const Tcomplex z = Cmplx(v[1 + 2 * (2 * i + j)].toDouble(), v[2 + 2 * (2 * i + j)].toDouble());
                EXPECT_NEAR(CMag(z - m(i, j)), 0, 1e-6) << k << " S" << i + 1 << j + 1;
            }
    }
}

// The quality factor the element dialog offers acts: P1, L1 8 nH in series,
// C1 2 pF to ground, P2, with each Q typed into the dialog's "Q" row; the
// exported file reads back as scikit-rf's constant-Q circuit
// (lossy_lc.txt, make_lossy_lc.py). Before, any Q exported the lossless
// circuit byte for byte.
TEST_F(ResultsExport, TheElementDialogsQualityFactorActs)
{
    // The tables by (QL, QC): S at 0.5, 1, ... 3 GHz.
    std::map<std::pair<double, double>, std::vector<TCmatrix>> want;
    QFile ref(QStringLiteral(TRELLIN_FIXTURES "/schematic/lossy_lc.txt"));
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString &l : QString::fromUtf8(ref.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (l.startsWith('!'))
            continue;
        const QStringList v = l.split(' ');
        // The two Q values, the frequency, then four complex numbers.
        ASSERT_EQ(v.size(), 3 + 8) << l.toStdString();
        TCmatrix s(2);
        // The same column order as a two-port file: S11, S21, S12, S22.
        for (int e = 0; e < 4; ++e)
            s(e % 2, e / 2) = Tcomplex(v[3 + 2 * e].toDouble(), v[4 + 2 * e].toDouble());
        // Matrices are collected in the order of the lines and later matched to the sweep by
        // index, so the lines of each Q pair must be in rising frequency. The frequency field
        // itself is not kept.
        want[{v[0].toDouble(), v[1].toDouble()}].push_back(s);
    }
    ASSERT_EQ(want.size(), 3u);

    auto page = Page("LC");
    schem::Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *l1 = page->Addcomponent("IND", 0, 20, 0);
    schem::Tsymbol *p2 = page->Addcomponent("PORT", 0, 100, 0);
    schem::Tsymbol *c1 = page->Addcomponent("CAP", 1, 60, 40);
    schem::Tsymbol *g = page->Addcomponent("GND", 0, 60, 100);
    l1->Circuit->Properties->find("L")->Value = 8e-9;
    c1->Circuit->Properties->find("C")->Value = 2e-12;
    Wire(*page, Pin(p1, 0), Pin(l1, 0));
    Wire(*page, Pin(l1, 1), Pin(p2, 0));
    // Pin 1 of the inductor carries two wires, one to P2 and one to the capacitor, and so forms
    // the node at port 2.
    Wire(*page, Pin(l1, 1), Pin(c1, 0));
    Wire(*page, Pin(c1, 1), Pin(g, 0));
    const TSweep sweep = Sweep(0.5, 3, 0.5);

    // Types Q into the element dialog of the part, as a user does, and presses OK.
    const auto setQ = [&](schem::Tsymbol *part, double q) {
        page->Diagram().Selectall(false);
        // The dialog works on the selection, so this part must be the only one selected.
        part->SetSelected(true);
        bool typed = false;
        // The hook has to be in place before Properties1Click opens the dialog; it is handed that
        // dialog and plays the user's part.
        TModalHookScope hook([&](QDialog &dialog) {
            auto &form = static_cast<TParamForm &>(dialog);
            // The editor is found by its visibility below, and a child of a window that is not
            // shown never counts as visible.
            dialog.show();
            for (int row = 0; row < form.Props->rowCount(); ++row)
                if (form.Props->item(row, 0)->text() == "Q") {
                    EXPECT_EQ(form.Props->item(row, 4)->text(), "Quality factor");
                    // The first key opens the cell, the rest go to its editor.
                    const QString text = QString::number(q);
                    // Column 0 holds the name, column 1 the value that is edited and column 4 the
                    // description.
                    form.Props->setCurrentCell(row, 1);
                    QTest::keyClicks(form.Props, text.left(1));
                    QLineEdit *editor = nullptr;
                    // The table may hold more than one line editor, so the visible one is taken.
                    for (QLineEdit *e : form.Props->viewport()->findChildren<QLineEdit *>())
                        if (e->isVisible())
                            editor = e;
                    ASSERT_NE(editor, nullptr) << "typing opened the cell";
                    QTest::keyClicks(editor, text.mid(1));
                    EXPECT_EQ(editor->text(), text);
                    typed = true;
                }
            form.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        page->Properties1Click();
        // Catches a dialog without a Q row, where the loop would pass over every row and OK would
        // change nothing.
        ASSERT_TRUE(typed) << "the dialog offers Q";
        // Reads the part and not the dialog, so it also shows that OK carried the value over.
        EXPECT_DOUBLE_EQ(part->Circuit->GetPropertyDouble("Q"), q);
    };
    // Twelve decimals keep rounding in the file far below the tolerance of 1e-9.
    const TOptionsScope options(0, 0, 12, 50);
    // The same page goes through all the Q pairs, so each round also shows that a new Q replaces
    // the last one and that Solve does not reuse old results.
    for (const auto &[q, s] : want) {
        SCOPED_TRACE("QL " + std::to_string(q.first) + ", QC " + std::to_string(q.second));
        setQ(l1, q.first);
        setQ(c1, q.second);
        page->Doc().Solve(sweep, false);
        // The file is overwritten in each round and read back straight away.
        const QString fn = dir.filePath("lc.s2p");
        page->SaveToFile(fn);
        const auto back = ReadBack(fn);
        // Equal sizes are required first, because k indexes both the file's points and the
        // reference tables.
        ASSERT_EQ(back->Pointcount(), int(s.size()));
        for (int k = 0; k < back->Pointcount(); ++k)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    EXPECT_NEAR(CMag(back->values[std::size_t(k)](i, j) - s[std::size_t(k)](i, j)), 0, 1e-9)
                        << back->Frequencies[std::size_t(k)] << " S" << i + 1 << j + 1;
    }
}
