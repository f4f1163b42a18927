// Broken load-pull, swept load-pull and IBIS files: each is refused with a
// message naming its line, and the data set it was read into keeps the data
// it held, whether the file is imported or its text is edited in place.

#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/IbisFile.h"
#include "data/LoadPullFile.h"
#include "data/SplFile.h"
#include "numeric/Errors.h"
#include "tests/data/LoadPullFixtures.h"

#include <QFileInfo>

namespace
{

// What a data set holds, apart from its name and text.
QString DataSummary(const Tdataset &d)
{
    // The fields are joined into one string so that a single comparison before and after a refused
    // read covers the whole data set. Floating point values go in with the six significant digits
    // QString::number gives by default.
    QStringList s;
    // The casts pick the branch by the object's real type. A type that matches none of the three
    // gives an empty summary, and two empty summaries compare equal, so a further kind of data set
    // needs its own branch before this test can tell anything about it.
    if (const auto *l = dynamic_cast<const Tloadpullfile *>(&d)) {
        s << QString::number(l->rowcount) << QString::number(l->colcount) << QString::number(l->Z0)
          << l->measurements.join(',') << l->Units.join(',') << QString::number(l->GammaCount);
        for (const parray &col : l->aff)
            for (double v : col)
                s << QString::number(v);
    } else if (const auto *p = dynamic_cast<const Tsplfile *>(&d)) {
        s << QString::number(p->FreqCount) << QString::number(p->Varcount) << p->FreqNames.join(',')
          << QString::number(p->Z0);
        // Each frequency carries its own count, names and columns, so a read that replaced just
        // some of the frequencies would still change the summary.
        for (const TsplItem &f : p->Frequencies) {
            s << QString::number(f.Ptot) << QString::number(f.GammaCount) << f.MeasNames.join(',');
            for (const parray &col : f.Aff)
                for (double v : col)
                    s << QString::number(v);
        }
    } else if (const auto *b = dynamic_cast<const TIbisFile *>(&d)) {
        s << QString::number(b->IBISver) << b->Man << QString(b->Comment);
        // A model is summed up by its name and the sizes of two of its tables, not by their
        // values: enough to see a model added, dropped or replaced by one of another shape.
        for (const Tibismodel &m : b->Models)
            s << m.Name << QString::number(m.Pulldown.size()) << QString::number(m.RisingWaveforms.size());
    }
    return s.join('|');
}

// Picks the intact fixture of the same kind as the broken file, since the data set made for the
// broken name must be able to import it first. For example "short_row.lpd" gives "amp.lpd" and
// "vinl.ibs" gives "buf.ibs".
QString GoodFileFor(const QString &broken)
{
    // Section -1 is the text after the last dot, without the dot itself.
    const QString ext = broken.section(u'.', -1);
    if (ext == u"ibs")
        return LoadPullFixture("buf.ibs");
    return LoadPullFixture("amp." + ext);
}

} // namespace

// Each case fills a data set from a good file, notes its state, then has the same broken text
// refused twice: first through ImportFile, then through SetText and Translate. The second part
// relies on the first having left the good data in place.
TEST(BrokenDataFiles, RefusedWithTheLineAndNothingLost)
{
    // The messages are stored without the file name in front, because the two ways of reading put
    // different names there.
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"no_title.lpd", "line 2: The file ends before its title line (Point R jX ...)."},
        {"pt_title.lpd", "line 2: \"Point\" is expected here, not \"Pt\"."},
        {"short_row.lpd", "line 3: The row holds 3 values where 4 are expected: R, jX, Pout, Gain."},
        {"bad_number.lpd", "line 3: 'ten' is not a valid floating point value."},
        {"zero_load.lpd", "line 1: The load reference '0' is not a positive number of ohms."},
        {"no_rows.lpd", "line 1: The file ends after its title line, without any data row."},
        {"no_positions.lp", "line 3: The header gives no number of positions: a line \"Positions: n\" is expected before the title line."},
        {"huge_positions.lp", "line 2: The file announces 2000000000 positions but holds only 1 more line."},
        {"short_row.lp", "line 4: The row holds 2 values where 4 are expected: Re Gamma1, Im Gamma1, Pout, Eff."},
        {"bad_harmonics.lp", "line 2: The number of harmonics must be a whole number of at least 1."},
        {"bad_frequency.lp", "line 1: 'two' is not a valid floating point value."},
        {"no_freq.spl", "line 5: A line \"FREQ = <frequency>\" is expected here, not \"FRQ\"."},
        {"bad_flag.spl", "line 9: A point's line begins with its flag, 0 to pass the point over or 1 to read it, not \"2\"."},
        {"huge_points.spl", "line 4: The points of this frequency exceed the lines the file holds."},
        {"huge_freqs.spl", "line 1: The file announces 999999999 frequencies but holds only 1 more line."},
        {"huge_vars.spl", "line 4: Each of the 2000000000 variables needs a whole number of points of at least 1."},
        {"huge_params.spl", "line 6: The line names fewer than the 2000000000 user parameters the file announces."},
        {"bad_names.spl", "line 6: A line \"!User names: ...\" is expected here."},
        {"short.spl", "line 9: The file ends after 2 of the 3 points of this frequency."},
        {"no_block.lpc", "line 1: The file holds no \"#\" load position."},
        {"row_before_block.lpc", "line 2: A load position's line \"# point R jX\" is expected here: the rows of a position follow it."},
        {"short_row.lpc", "line 4: The row holds 1 value where 2 are expected: Pin, Pout."},
        {"no_end.ibs", "line 3: The file ends before its \"[End]\" keyword."},
        {"bracket.ibs", "line 2: The keyword \"[Model buf1\" has no closing \"]\"."},
        {"vinl.ibs", "line 4: A blank is expected between \"=\" and its value: \"Vinl = 0.8\"."},
        {"comment_char.ibs", "line 2: \"A_char\" is no comment character IBIS allows: one of !\"#$%&'()*,:;<>?@\\^`{|}~ is expected."},
        {"fixture_order.ibs", "line 5: \"V_fixture\" is expected here, not \"V_fixture_min\"."},
        {"ramp_order.ibs", "line 4: \"dV/dt_r\" is expected here, not \"R_load\"."},
        {"bad_number.ibs", "line 5: 'abc' is not a valid floating point value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The folder is added here, so that c.file stays the bare name that the import message
        // starts with.
        const QString broken = LoadPullFixture(QStringLiteral("broken/") + c.file);
        auto d = CreateDatasetForFile(broken);
        ASSERT_NE(d, nullptr);
        // The good import has to succeed: an error thrown here is not caught in the loop and ends
        // the whole test, later cases included.
        d->ImportFile(GoodFileFor(c.file));
        // These copies must be taken after the good import and before the broken one, as they are
        // what the refused reads are measured against.
        const QString name = d->Name, filename = d->filename;
        const QStringList text = d->text.Lines();
        const QString data = DataSummary(*d);

        // Imported from its file.
        try {
            // Reaching the line after this call means that the broken file was accepted. That is
            // recorded as a failure, but the checks below still run.
            d->ImportFile(broken);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QLatin1String(c.file) + ", " + QLatin1String(c.message));
        }
        EXPECT_EQ(d->Name, name);
        EXPECT_EQ(d->filename, filename);
        EXPECT_EQ(d->text.Lines(), text);
        EXPECT_EQ(DataSummary(*d), data);
        // The old text still belongs to the old data after a refused import, so nothing is waiting
        // to be compiled.
        EXPECT_FALSE(d->changed);

        // Its text edited in the project and compiled again.
        d->SetText(ReadDataFileText(broken));
        // SetText has already replaced the text at this point, so only the parsed data can still
        // be kept when Translate fails.
        try {
            d->Translate(false);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            // The name in front is now that of the good file, such as "amp.lpd", because the
            // refused import left filename alone and an edit in place does not alter it.
            EXPECT_EQ(QString::fromUtf8(e.what()), QFileInfo(filename).fileName() + ", " + QLatin1String(c.message));
        }
        EXPECT_EQ(DataSummary(*d), data);
        // Unlike after the import, the text now differs from the data it should give, so the set
        // stays marked as changed.
        EXPECT_TRUE(d->changed);
    }
}

// With no earlier import to fall back on, a refused file must leave the new data set as empty as
// it was created.
TEST(BrokenDataFiles, MissingFileIsRefused)
{
    for (const char *name : {"none.lpd", "none.lp", "none.spl", "none.lpc", "none.ibs"}) {
        SCOPED_TRACE(name);
        // The kind is chosen from the name alone, so a data set is made even though no such file
        // exists; the error comes from the import.
        auto d = CreateDatasetForFile(QString::fromLatin1(name));
        ASSERT_NE(d, nullptr);
        EXPECT_THROW(d->ImportFile(LoadPullFixture(QString::fromLatin1(name))), ETrellinError);
        EXPECT_TRUE(d->Name.isEmpty());
        EXPECT_TRUE(d->text.IsEmpty());
    }
}
