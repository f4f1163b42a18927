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

namespace
{

// What a data set holds, apart from its name and text.
QString DataSummary(const Tdataset &d)
{
    QStringList s;
    if (const auto *l = dynamic_cast<const Tloadpullfile *>(&d)) {
        s << QString::number(l->rowcount) << QString::number(l->colcount) << QString::number(l->Z0)
          << l->measurements.join(',') << l->Units.join(',') << QString::number(l->GammaCount);
        for (const parray &col : l->aff)
            for (double v : col)
                s << QString::number(v);
    } else if (const auto *p = dynamic_cast<const Tsplfile *>(&d)) {
        s << QString::number(p->FreqCount) << QString::number(p->Varcount) << p->FreqNames.join(',')
          << QString::number(p->Z0);
        for (const TsplItem &f : p->Frequencies) {
            s << QString::number(f.Ptot) << QString::number(f.GammaCount) << f.MeasNames.join(',');
            for (const parray &col : f.Aff)
                for (double v : col)
                    s << QString::number(v);
        }
    } else if (const auto *b = dynamic_cast<const TIbisFile *>(&d)) {
        s << QString::number(b->IBISver) << b->Man << QString(b->Comment);
        for (const Tibismodel &m : b->Models)
            s << m.Name << QString::number(m.Pulldown.size()) << QString::number(m.RisingWaveforms.size());
    }
    return s.join('|');
}

QString GoodFileFor(const QString &broken)
{
    const QString ext = broken.section(u'.', -1);
    if (ext == u"ibs")
        return LoadPullFixture("buf.ibs");
    return LoadPullFixture("amp." + ext);
}

} // namespace

TEST(BrokenDataFiles, RefusedWithTheLineAndNothingLost)
{
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"no_title.lpd", "Error in File Line 2\nThe file ends before its title line (Point R jX ...)."},
        {"pt_title.lpd", "Point expected  at line2"},
        {"short_row.lpd", "Error in File Line 3\nThe row holds 3 values where 4 are expected: R, jX, Pout, Gain."},
        {"bad_number.lpd", "Error in File Line 3\n'ten' is not a valid floating point value"},
        {"zero_load.lpd", "Error in File Line 1\nThe load reference '0' is not a positive number of ohms."},
        {"no_rows.lpd", "Error in File Line 1\nThe file ends after its title line, without any data row."},
        {"no_positions.lp", "Unable to determine # of positions in file."},
        {"huge_positions.lp",
         "Error in File Line 2\nThe file announces 2000000000 positions but holds only 1 more lines."},
        {"short_row.lp", "Error in File Line 4\nThe row holds 2 values where 4 are expected: Re Gamma1, Im Gamma1, "
                         "Pout, Eff."},
        {"bad_harmonics.lp",
         "Error in File Line 2\nThe number of harmonics must be a whole number of at least 1."},
        {"bad_frequency.lp", "Error in File Line 1\n'two' is not a valid floating point value"},
        {"no_freq.spl", "Error translating file -\"FREQ\" expected, line 5"},
        {"bad_flag.spl", "Invalid data in line-9\nA point's line begins with its flag, 0 to pass the point over or 1 "
                         "to read it, not \"2\"."},
        {"huge_points.spl",
         "Error in File Line 4\nThe points of this frequency exceed the lines the file holds."},
        {"huge_freqs.spl",
         "Error in File Line 1\nThe file announces 999999999 frequencies but holds only 1 more lines."},
        {"huge_vars.spl", "Error in File Line 4\nEach of the 2000000000 variables needs a whole number of "
                          "points of at least 1."},
        {"huge_params.spl", "Error translating file -2000000000 names expected, line 6"},
        {"bad_names.spl", "Error translating file -\"names\" expected, line 6"},
        {"short.spl", "Invalid data in line-9\nThe file ends after 2 of the 3 points of this frequency."},
        {"no_block.lpc", "Error in File Line 1\nThe file holds no \"#\" load position."},
        {"row_before_block.lpc", "Error in File Line 2\nA load position's line \"# point R jX\" is expected here: "
                                 "the rows of a position follow it."},
        {"short_row.lpc", "Error in File Line 4\nThe row holds 1 value where 2 are expected: Pin, Pout."},
        {"no_end.ibs", "IBIS: Unexpected EOF"},
        {"bracket.ibs", "IBIS: Line 2] missing"},
        {"vinl.ibs", "= expected  at line4"},
        {"comment_char.ibs", "Invalid comment character definition. Line 2"},
        {"fixture_order.ibs", "V_fixture expected  at line5"},
        {"ramp_order.ibs", "dV/dt_r expected  at line4"},
        {"bad_number.ibs", "IBIS: Line 5: 'abc' is not a valid floating point value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString broken = LoadPullFixture(QStringLiteral("broken/") + c.file);
        auto d = CreateDatasetForFile(broken);
        ASSERT_NE(d, nullptr);
        d->ImportFile(GoodFileFor(c.file));
        const QString name = d->Name, filename = d->filename;
        const QStringList text = d->text.Lines();
        const QString data = DataSummary(*d);

        // Imported from its file.
        try {
            d->ImportFile(broken);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(d->Name, name);
        EXPECT_EQ(d->filename, filename);
        EXPECT_EQ(d->text.Lines(), text);
        EXPECT_EQ(DataSummary(*d), data);
        EXPECT_FALSE(d->changed);

        // Its text edited in the project and compiled again.
        d->SetText(ReadDataFileText(broken));
        try {
            d->Translate(false);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(DataSummary(*d), data);
        EXPECT_TRUE(d->changed);
    }
}

TEST(BrokenDataFiles, MissingFileIsRefused)
{
    for (const char *name : {"none.lpd", "none.lp", "none.spl", "none.lpc", "none.ibs"}) {
        SCOPED_TRACE(name);
        auto d = CreateDatasetForFile(QString::fromLatin1(name));
        ASSERT_NE(d, nullptr);
        EXPECT_THROW(d->ImportFile(LoadPullFixture(QString::fromLatin1(name))), ETrellinError);
        EXPECT_TRUE(d->Name.isEmpty());
        EXPECT_TRUE(d->text.IsEmpty());
    }
}
