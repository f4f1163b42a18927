/*
 * Joins two-port Touchstone files into one MDIF text and saves it. BuildText checks the variable
 * name and the values, then AppendBlock turns each file into a named ACDATA block and, where the
 * frequencies drop back, a nameless NDATA block; CheckReadsBack finally runs the whole text
 * through ReadMdifText. Numbers are checked but not converted: data rows are copied as they stand,
 * and the source's unit, format and reference travel with them in the option line. Problems are
 * raised as exceptions, so BuildText never returns a partial text.
 */
#include "data/MdifBuilder.h"

#include "data/CNumber.h"
#include "data/Dataset.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/FileParser2.h"
#include "data/MdifGrammar.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "platform/UserPrompt.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

[[noreturn]] void Fail(const QString &message)
{
    throw ETrellinError(message.toStdString());
}

// lineNo counts from 1; 0 marks an error about the file as a whole.
[[noreturn]] void FailAt(const QString &path, int lineNo, const QString &what)
{
    throw EReadError(path, lineNo, what);
}

// The text of a line before any "!" comment.
QString Uncommented(const QString &l)
{
    const qsizetype p = l.indexOf(u'!');
    return TrimLine(p < 0 ? l : l.left(p));
}

QStringList Fields(const QString &l)
{
    // Skipping empty parts makes a run of blanks or tabs one separator, so "1.0  0.5 ! note" gives
    // the two fields "1.0" and "0.5".
    return Uncommented(l).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The option line in the order the MDIF reader takes it: unit, parameter,
// format and reference, each as the source wrote it, the Touchstone default
// (GHZ S MA R 50) for any the source leaves out.
QString OptionText(const QString &path, int lineNo, const QString &optionLine)
{
    static const QStringList kinds{"S", "Y", "Z", "H"};
    static const QStringList formats{"MA", "DB", "RI"};
    QString unit = "GHZ", kind = "S", format = "MA", ref = "50";
    double z = 0;
    // mid(1) drops the "#", so "# MHz DB R 75" leaves four words and comes out as "#AC( MHz S DB R
    // 75 )". The source may order its options freely, but ReadOptionLine takes them by position,
    // so all of them are written out.
    const QStringList t = Fields(optionLine.mid(1));
    for (qsizetype k = 0; k < t.size(); ++k) {
        const QString up = t[k].toUpper();
        if (FindFreqUnit(up.toStdString()))
            unit = t[k];
        else if (kinds.contains(up))
            kind = t[k];
        else if (formats.contains(up))
            format = t[k];
        else if (up == u"R" && k + 1 < t.size() && TryStrToFloatC(t[k + 1], z) && z > 0)
            ref = t[++k];
        else
            FailAt(path, lineNo,
                   "'" + (up == u"R" ? t.value(k + 1) : t[k]) + "' is no option of a two-port Touchstone file.");
    }
    return "#AC( " + unit + " " + kind + " " + format + " R " + ref + " )";
}

// The reader takes a block's value as one word, up to a blank, tab or comma,
// and ends the line at "!": a value holding any of them would name the block
// differently when read back.
void CheckValue(int row, const QString &value)
{
    // The tests run on the trimmed value because AppendBlock writes it trimmed; blanks around the
    // word do no harm.
    static const QRegularExpression breaks(QStringLiteral("[\\s,!\\x00-\\x1f\\x7f]"));
    if (value.trimmed().isEmpty())
        Fail("Row " + QString::number(row + 1) + " has no value");
    if (value.trimmed().contains(breaks))
        Fail("The value \"" + value + "\" of row " + QString::number(row + 1) +
             " must be one word, without blanks, commas or \"!\"");
}

// Appends one file's block.
void AppendBlock(QStringList &out, const Tfilerecord &row, const QString &fileCell, const QString &varname)
{
    const QStringList source = ReadDataFileText(row.Fn0);
    out << "! " + fileCell << "VAR " + varname + " = " + row.value.trimmed() << QStringLiteral("BEGIN ACDATA");
    QString option;
    // Starting at 0, with negative frequencies refused below, means the first data row can never
    // open the noise part.
    double previous = 0;
    bool noise = false;
    int sRows = 0;
    for (qsizetype k = 0; k < source.size(); ++k) {
        const QString raw = source[k];
        const QString l = TrimLine(raw);
        const int lineNo = static_cast<int>(k) + 1;
        if (l.isEmpty())
            continue;
        if (l.startsWith(u'!')) {
            out << l;
            continue;
        }
        // The first line that is neither blank nor a comment must be the option line. A later "#"
        // line reaches the number checks and is refused there as an invalid frequency.
        if (option.isEmpty()) {
            if (!l.startsWith(u'#'))
                FailAt(row.Fn0, lineNo, QStringLiteral("The option line (\"# GHz S MA R 50\") is expected here."));
            option = OptionText(row.Fn0, lineNo, l);
            // These names follow the Touchstone two-port order 11, 21, 12, 22, which is the order
            // of the numbers in the copied rows.
            out << option << QStringLiteral("% F n11x n11y n21x n21y n12x n12y n22x n22y");
            continue;
        }
        const QStringList fields = Fields(l);
        double f = 0;
        if (!TryStrToFloatC(fields.value(0), f) || !std::isfinite(f))
            FailAt(row.Fn0, lineNo, "'" + fields.value(0) + "' is not a valid frequency.");
        if (f < 0)
            FailAt(row.Fn0, lineNo, "The frequency " + fields.value(0) + " is negative.");
        // A frequency below the one before starts the noise rows: after S rows at 1, 2 and 3, a
        // row at 1 closes ACDATA and opens NDATA. An equal frequency does not, and a later drop
        // opens no second noise part. The option line is repeated because the reader expects one
        // in this block too and scales RN by its reference.
        if (f < previous && !noise) {
            noise = true;
            out << QStringLiteral("END") << QStringLiteral("BEGIN NDATA") << option
                << QStringLiteral("% F NFMIN N11X N11Y RN");
        }
        // A frequency and four pairs make 9 numbers; a frequency, NFMIN, the N11 pair and RN make
        // 5.
        const int wanted = noise ? 5 : 9;
        if (fields.size() != wanted)
            FailAt(row.Fn0, lineNo,
                   noise ? QStringLiteral("A noise row holds 5 numbers.")
                         : QStringLiteral("A two-port data row holds 9 numbers."));
        for (qsizetype c = 1; c < fields.size(); ++c) {
            double v = 0;
            if (!TryStrToFloatC(fields[c], v) || !std::isfinite(v))
                FailAt(row.Fn0, lineNo, "'" + fields[c] + "' is not a number.");
        }
        if (!noise)
            ++sRows;
        previous = f;
        // The row is only meaningful under the option line written above it, so converting one
        // without the other would change the data.
        out << raw;
    }
    // A block without option line or rows is one the reader refuses.
    if (std::all_of(source.begin(), source.end(), [](const QString &l) { return TrimLine(l).isEmpty(); }))
        FailAt(row.Fn0, 0, QStringLiteral("The file is empty."));
    // The empty file is reported first, so this message is left for a file that has text but, for
    // instance, only comments.
    if (option.isEmpty())
        FailAt(row.Fn0, 0, QStringLiteral("The file has no option line (\"# GHz S MA R 50\")."));
    if (sRows == 0)
        FailAt(row.Fn0, 0, QStringLiteral("The file holds no two-port data rows."));
    // This END closes whichever part is open, ACDATA or NDATA.
    out << QStringLiteral("END") << QString();
}

// What the builder writes, its own MDIF reader must read: the text is read
// back before anything is saved, and a text it refuses is not written.
void CheckReadsBack(const QStringList &lines, int blocks)
{
    TScriptedPrompt silent; // a question from the reader counts as a refusal
    TPromptScope scope(&silent);
    try {
        mdif::TFileParser p(lines);
        const TmdifContent c = ReadMdifText(p);
        int acBlocks = 0;
        // Noise parts read back as blocks of their own and are not counted: three files, two of
        // them with noise rows, give five blocks but must count as three.
        for (const Tdatablock &b : c.Blocks)
            acBlocks += b.IsNoise ? 0 : 1;
        if (acBlocks != blocks || !silent.asked.isEmpty())
            Fail(QStringLiteral("the blocks do not read back one per file"));
    } catch (const std::exception &e) {
        Fail(QStringLiteral("The joined file would not read back, nothing was written: ") +
             QString::fromStdString(e.what()).replace(u'\n', u' '));
    }
}

} // namespace

QString TMdifBuilder::FileCell(int row) const
{
    // at() throws for a row outside the list, a negative one included.
    return ExtractFileNameAny(files.at(static_cast<std::size_t>(row)).Fn0);
}

void TMdifBuilder::AddFiles(const QStringList &fns)
{
    // The size is taken before the row is added: with three rows in the list, two new files get
    // "3" and "4".
    for (const QString &fn : fns)
        files.push_back({fn, QString::number(files.size())});
}

int TMdifBuilder::MoveUp(int row)
{
    if (row <= 0 || row >= Count())
        return row;
    // The whole record is exchanged, so a value stays with its file.
    std::swap(files[static_cast<std::size_t>(row)], files[static_cast<std::size_t>(row - 1)]);
    return row - 1;
}

int TMdifBuilder::MoveDown(int row)
{
    if (row < 0 || row >= Count() - 1)
        return row;
    std::swap(files[static_cast<std::size_t>(row)], files[static_cast<std::size_t>(row + 1)]);
    return row + 1;
}

void TMdifBuilder::Delete(int row)
{
    // A row outside the list is ignored. The values of the remaining rows are not renumbered.
    if (row >= 0 && row < Count())
        files.erase(files.begin() + row);
}

QStringList TMdifBuilder::BuildText() const
{
    if (files.empty())
        Fail(QStringLiteral("Nothing to export!"));
    if (Varname.trimmed().isEmpty())
        Fail(QStringLiteral("VAR name must be specified"));
    // The reader takes the name up to "=", so one inside the name would cut it short. Blanks
    // within the name are allowed.
    static const QRegularExpression nameBreaks(QStringLiteral("[=!\\x00-\\x1f\\x7f]"));
    if (Varname.contains(nameBreaks))
        Fail("The VAR name \"" + Varname + "\" must not hold \"=\" or \"!\"");
    const QLocale loc;
    QStringList out;
    out << QStringLiteral("! MDIF file written by Trellin3 (Vorn)")
        << "! Date: " + loc.toString(QDate::currentDate(), QLocale::ShortFormat) +
               " Time: " + loc.toString(QTime::currentTime(), QLocale::LongFormat);
    // All values are checked before the first file is read, so a bad value in the last row is
    // reported at once.
    for (int row = 0; row < Count(); ++row)
        CheckValue(row, files[static_cast<std::size_t>(row)].value);
    for (int row = 0; row < Count(); ++row)
        AppendBlock(out, files[static_cast<std::size_t>(row)], FileCell(row), Varname.trimmed());
    CheckReadsBack(out, Count());
    return out;
}

QString TMdifBuilder::Export() const
{
    // Building comes first, so a list that cannot be joined raises before the user is asked for a
    // name.
    const QStringList lines = BuildText();
    QString fn = UserPrompt().AskSaveFileName(
        QStringLiteral("Export MDIF file"),
        QStringLiteral("Mdif Files (*.mdif;*.mdf)|*.mdf;*.mdif|All files (*.*)|*.*"), QString());
    if (fn.isEmpty())
        return {};
    // The extension is added before WriteMdifFile looks for an existing file, so the replace
    // question concerns the final name: "sweep" is checked as "sweep.mdf".
    if (ExtractFileExtAny(fn).isEmpty())
        fn += QStringLiteral(".mdf");
    return WriteMdifFile(fn, lines) ? fn : QString();
}

bool WriteMdifFile(const QString &fn, const QStringList &lines)
{
    // Any answer but Yes keeps the old file, and Export then returns an empty name as it does
    // after a cancelled dialog.
    if (QFileInfo::exists(fn) &&
        UserPrompt().Ask(TPromptKind::Confirmation, fn + " already exists.\nDo you want to replace it?",
                         pbYes | pbNo) != pbYes)
        return false;
    WriteTextLines(fn, lines);
    return true;
}
