/*
 * Holds a data file's text as stored lines and reads it through a cursor: ln counts the lines
 * taken so far, and line is the unread rest of the current one. Getline and GetlineX refill line;
 * GetItem, GetIdent and the calls built on them consume it from the left, so a line must be
 * fetched before its items. Project blocks enter through ReadDatasetBlock, which picks the class
 * by kind word and hands over to Load. For files on disk, CreateDatasetForFile picks the class.
 */
#include "data/Dataset.h"

#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/IbisFile.h"
#include "data/LoadPullFile.h"
#include "data/MdifFile.h"
#include "data/SplFile.h"
#include "data/TextFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QFile>

namespace {

// Reads "Lines=n" and the n stored lines after it. The count is checked
// against what the project text holds, and a block that holds fewer lines
// than announced is caught at its own "EndData" instead of swallowing the
// blocks after it.
QStringList ReadStoredLines(TFileParser &r)
{
    r.Want("Lines");
    // Kept because r.ln moves on with the stored lines, while the error about a wrong count should
    // point to the count.
    const int countLine = r.ln;
    const int n = r.GetInt();
    // Must precede reserve, which would otherwise allocate by whatever number the text gives.
    if (n < 0 || n > r.size() - r.ln)
        RaiseReadError(r.ln, "\"Lines=" + QString::number(n) + "\" is more than the project holds.");
    QStringList lines;
    lines.reserve(n);
    for (int k = 0; k < n; ++k) {
        const QString l = r.GetLineAll();
        if (TrimLine(l).compare(u"EndData", Qt::CaseInsensitive) == 0)
            RaiseReadError(countLine, "\"Lines=" + QString::number(n) +
                                          "\" announces more lines than the data block holds (" +
                                          QString::number(k) + ").");
        lines.append(l);
    }
    r.Expect("EndData");
    return lines;
}

} // namespace

// Writes what Load reads, in the same order. Stored lines get no indent, since ReadStoredLines
// keeps them untrimmed and the indent would become data. The name and kind that ReadDatasetBlock
// reads first are left to the caller.
void Tdataset::AddText(QStringList &r, const QString &indent) const
{
    r.append(indent + "  Filename=" + QuoteString(filename));
    r.append(indent + "  Lines=" + QString::number(text.Count()));
    for (qsizetype i = 0; i < text.Count(); ++i)
        r.append(text.Line(i));
    r.append(indent + "EndData");
}

// A Filename entry replaces the name ReadDatasetBlock has put in filename; a block without one
// keeps it. Compile comes last, when text holds the new lines.
void Tdataset::Load(TFileParser &r)
{
    if (r.Optional("Filename")) {
        filename = r.GetString();
        r.GetLine();
    }
    text = ReadStoredLines(r);
    changed = true;
    Compile();
}

// Both overloads only swap the text: unlike Load and LoadFromStream they neither compile nor
// translate, and ln and line still stand where the old text left them.
void Tdataset::SetText(const QStringList &r)
{
    text = TStoredText::FromLines(r);
    changed = true;
}

void Tdataset::SetText(const TStoredText &r)
{
    text = r;
    changed = true;
}

QByteArray Tdataset::SavetoStream() const
{
    return text.Utf8Text();
}

void Tdataset::LoadFromStream(const QByteArray &m)
{
    text = TStoredText::FromFileBytes(m);
    changed = true;
    Translate(false);
}

// Blank lines are skipped, so an empty result means the end of the text. ln is raised before the
// return and thus equals the current line's number counted from 1, as the Expect errors report it.
QString Tdataset::Getline()
{
    line.clear();
    while (ln < text.Count()) {
        const QString l = TrimLine(text.Line(ln));
        ++ln;
        if (!l.isEmpty()) {
            line = l;
            return line;
        }
    }
    return {};
}

// Skips only lines that begin with Comment; one that follows data on its line stays in line, where
// GetfloatX deals with it.
QString Tdataset::GetlineX()
{
    QString l;
    do {
        l = Getline();
    } while (!l.isEmpty() && l.startsWith(Comment));
    return l;
}

QString Tdataset::GetItem()
{
    line = TrimLine(line);
    qsizetype p = 0;
    while (p < line.size() && line[p] != u',' && line[p] != u' ' && line[p] != u'\t')
        ++p;
    const QString item = line.left(p);
    // Just one separator is dropped, so 1,,2 gives 1, an empty item and 2. An empty item therefore
    // does not prove that the line is used up.
    line = p < line.size() ? line.mid(p + 1) : QString();
    return item;
}

// Drops no separator: R1=50 gives R1 and leaves =50. If the line does not begin with an ASCII
// letter or underscore, the result is empty and the text stays for the next call.
QString Tdataset::GetIdent()
{
    line = TrimLine(line);
    auto identStart = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (line.isEmpty() || !identStart(line[0]))
        return {};
    qsizetype p = 1;
    while (p < line.size() && (identStart(line[p]) || (line[p] >= u'0' && line[p] <= u'9')))
        ++p;
    const QString item = line.left(p);
    line = line.mid(p);
    return item;
}

int Tdataset::Getint() { return ValInt(GetItem()); }

namespace {
double ToFloat(const QString &item)
{
    double v = 0;
    if (!TryStrToFloatC(item, v))
        throw EConvertError(("'" + item + "' is not a valid floating point value").toStdString());
    return v;
}
} // namespace

double Tdataset::Getfloat() { return ToFloat(GetItem()); }

// Lets a list of numbers run over line ends. With ! as Comment, 1.5 2 ! note yields 1.5 and 2, and
// the third call goes on to the next line that is no comment. At the end of the text the item
// stays empty and ToFloat throws.
double Tdataset::GetfloatX()
{
    QString item = GetItem();
    if (item.isEmpty() || item.startsWith(Comment)) {
        GetlineX();
        item = GetItem();
    }
    if (item.isEmpty()) {
        Getline();
        item = GetItem();
    }
    return ToFloat(item);
}

namespace {
[[noreturn]] void Unexpected(int ln, const QString &expected, const QString &found)
{
    RaiseReadError(ln, found.isEmpty() ? "\"" + expected + "\" is expected here."
                                       : "\"" + expected + "\" is expected here, not \"" + found + "\".");
}
} // namespace

void Tdataset::Expect(const QString &s)
{
    if (const QString found = GetItem(); found.compare(s, Qt::CaseInsensitive) != 0)
        Unexpected(ln, s, found);
}

void Tdataset::ExpectIdent(const QString &s)
{
    // GetIdent finds nothing in text such as 50 ohm; the saved line then supplies 50 for the
    // message.
    const QString before = line;
    if (const QString found = GetIdent(); found.compare(s, Qt::CaseInsensitive) != 0)
        Unexpected(ln, s, found.isEmpty() ? TrimLine(before).section(u' ', 0, 0) : found);
}

QStringList ReadDataFileText(const QString &fn)
{
    return ReadTextLines(fn, MaxDataFileSize, QStringLiteral("a data file"));
}

TStoredText ReadDataFileStoredText(const QString &fn, const QString &kind)
{
    return TStoredText::FromFileBytes(ReadWholeFile(fn, MaxDataFileSize, kind));
}

// Kind words match exactly, capitals included. Null for any other, which ReadDatasetBlock turns
// into a read error.
std::unique_ptr<Tdataset> CreateDataset(const QString &kindWord)
{
    if (kindWord == u"SNP")
        return std::make_unique<TtouchstoneFile>();
    if (kindWord == u"MDF")
        return std::make_unique<TmdifFile>();
    if (kindWord == u"LPF")
        return std::make_unique<Tloadpullfile>();
    if (kindWord == u"SPL")
        return std::make_unique<Tsplfile>();
    if (kindWord == u"IBS")
        return std::make_unique<TIbisFile>();
    return nullptr;
}

// The data set comes back without text, and null when the file is of no data kind, so callers must
// test it.
std::unique_ptr<Tdataset> CreateDatasetForFile(const QString &fn)
{
    switch (FileKindOf(fn).Kind) {
    case TFileKind::Touchstone:
        return std::make_unique<TtouchstoneFile>();
    case TFileKind::SweptLoadPull:
        return std::make_unique<Tsplfile>();
    case TFileKind::LoadPull:
        return std::make_unique<Tloadpullfile>();
    case TFileKind::Mdif:
        return std::make_unique<TmdifFile>();
    case TFileKind::Ibis:
        return std::make_unique<TIbisFile>();
    default:
        return nullptr;
    }
}

std::unique_ptr<Tdataset> ReadDatasetBlock(TFileParser &r)
{
    const int kindLine = r.ln;
    const QString nameText = r.GetString();
    const QString kind = r.GetString();
    auto d = CreateDataset(kind);
    if (!d) {
        // The block is read to its EndData before the error is raised, so r stands behind it if
        // the caller catches the error. kindLine still points to the start.
        r.GetInt();
        if (r.Optional("Filename"))
            r.GetLine();
        ReadStoredLines(r);
        RaiseReadError(kindLine, "Data file kind \"" + kind + "\" is not supported.");
    }
    // Set before Load, whose Filename entry may replace filename.
    d->Name = ExtractBaseName(nameText);
    d->filename = nameText;
    d->Load(r);
    return d;
}

// The loop runs on after a match, so among names that differ only in case the last one wins. The
// list keeps ownership of the result; null means no such name.
Tdataset *Tdatafiles::find(const QString &Aname) const
{
    Tdataset *found = nullptr;
    for (const auto &d : FItems)
        if (d->Name.compare(Aname, Qt::CaseInsensitive) == 0)
            found = d.get();
    return found;
}
