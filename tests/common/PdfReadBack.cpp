#include "common/PdfReadBack.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <cmath>

namespace {

// ---------------------------------------------------------------- objects

struct TObject {
    QByteArray Dict;   // the text before "stream", or the whole object
    QByteArray Stream; // raw stream bytes
};

using TObjects = QHash<int, TObject>;

int DirectInt(const QByteArray &dict, const char *key, const TObjects &objects)
{
    const QRegularExpression ref(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const QString text = QString::fromLatin1(dict);
    if (const auto m = ref.match(text); m.hasMatch())
        return objects.value(m.captured(1).toInt()).Dict.trimmed().toInt();
    const QRegularExpression direct(QStringLiteral("/%1\\s+(\\d+)").arg(QLatin1String(key)));
    if (const auto m = direct.match(text); m.hasMatch())
        return m.captured(1).toInt();
    return -1;
}

TObjects ReadObjects(const QByteArray &pdf)
{
    TObjects objects;
    static const QRegularExpression start(QStringLiteral("(\\d+)\\s+0\\s+obj\\b"));
    const QString text = QString::fromLatin1(pdf);
    // Dictionaries first (stream lengths may point at later objects).
    struct TRaw {
        int Id;
        qsizetype Begin, End;
    };
    std::vector<TRaw> raws;
    for (auto it = start.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const qsizetype end = pdf.indexOf("endobj", m.capturedEnd());
        if (end < 0)
            break;
        raws.push_back({m.captured(1).toInt(), m.capturedEnd(), end});
    }
    for (const TRaw &r : raws) {
        const QByteArray body = pdf.mid(r.Begin, r.End - r.Begin);
        const qsizetype s = body.indexOf("stream");
        objects[r.Id].Dict = s < 0 ? body : body.left(s);
    }
    for (const TRaw &r : raws) {
        TObject &o = objects[r.Id];
        const qsizetype s = pdf.indexOf("stream", r.Begin);
        if (s < 0 || s > r.End || o.Dict.size() == r.End - r.Begin)
            continue;
        qsizetype data = s + 6;
        if (pdf.at(data) == '\r')
            ++data;
        if (pdf.at(data) == '\n')
            ++data;
        int length = DirectInt(o.Dict, "Length", objects);
        if (length < 0)
            length = int(pdf.indexOf("endstream", data) - data);
        o.Stream = pdf.mid(data, length);
    }
    return objects;
}

QByteArray Decoded(const TObject &o)
{
    if (!o.Dict.contains("/FlateDecode"))
        return o.Stream;
    // qUncompress wants zlib data behind a big-endian size; it grows a small guess.
    QByteArray framed;
    const quint32 guess = quint32(o.Stream.size()) * 8 + 64;
    framed.append(char(guess >> 24)).append(char(guess >> 16)).append(char(guess >> 8)).append(char(guess));
    framed.append(o.Stream);
    return qUncompress(framed);
}

std::vector<int> Refs(const QByteArray &text)
{
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    std::vector<int> ids;
    for (auto it = ref.globalMatch(QString::fromLatin1(text)); it.hasNext();)
        ids.push_back(it.next().captured(1).toInt());
    return ids;
}

// The text of a key's value: a reference resolved, a dictionary or array taken whole.
QByteArray Value(const QByteArray &dict, const char *key, const TObjects &objects)
{
    const qsizetype at = dict.indexOf(QByteArray("/") + key);
    if (at < 0)
        return {};
    qsizetype i = at + qsizetype(qstrlen(key)) + 1;
    while (i < dict.size() && std::isspace(static_cast<unsigned char>(dict[i])))
        ++i;
    if (dict.mid(i, 2) == "<<" || dict.mid(i, 1) == "[") {
        const bool isDict = dict[i] == '<';
        int depth = 0;
        qsizetype j = i;
        for (; j < dict.size(); ++j) {
            if (isDict && dict.mid(j, 2) == "<<") {
                ++depth;
                ++j;
            } else if (isDict && dict.mid(j, 2) == ">>") {
                --depth;
                ++j;
            } else if (!isDict && dict[j] == '[') {
                ++depth;
            } else if (!isDict && dict[j] == ']') {
                --depth;
            }
            if (depth == 0)
                break;
        }
        return dict.mid(i, j - i + 1);
    }
    static const QRegularExpression ref(QStringLiteral("^(\\d+)\\s+0\\s+R"));
    if (const auto m = ref.match(QString::fromLatin1(dict.mid(i, 40))); m.hasMatch())
        return objects.value(m.captured(1).toInt()).Dict;
    return {};
}

// ---------------------------------------------------------------- content

struct TMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // this applied after m (PDF's "m cm" on the current matrix: m x CTM).
    TMatrix Then(const TMatrix &ctm) const
    {
        return {a * ctm.a + b * ctm.c, a * ctm.b + b * ctm.d, c * ctm.a + d * ctm.c, c * ctm.b + d * ctm.d,
                e * ctm.a + f * ctm.c + ctm.e, e * ctm.b + f * ctm.d + ctm.f};
    }
    double Scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

bool Delimiter(char ch)
{
    return std::isspace(static_cast<unsigned char>(ch)) || std::strchr("()<>[]{}/%", ch) != nullptr;
}

void Interpret(const QByteArray &content, const QHash<QByteArray, QSize> &images, TPdfPage &page)
{
    struct TState {
        TMatrix Ctm;
        double Width = 1;
    };
    std::vector<TState> stack;
    TState gs;
    std::vector<double> numbers;
    // The bounds of the path being built, on paper (points).
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool hasPath = false;
    auto extend = [&](double x, double y) {
        const double px = gs.Ctm.a * x + gs.Ctm.c * y + gs.Ctm.e, py = gs.Ctm.b * x + gs.Ctm.d * y + gs.Ctm.f;
        x0 = hasPath ? std::min(x0, px) : px;
        x1 = hasPath ? std::max(x1, px) : px;
        y0 = hasPath ? std::min(y0, py) : py;
        y1 = hasPath ? std::max(y1, py) : py;
        hasPath = true;
    };
    QByteArray lastName;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n;) {
        const char ch = content[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
        } else if (ch == '%') {
            while (i < n && content[i] != '\n' && content[i] != '\r')
                ++i;
        } else if (ch == '/') {
            qsizetype j = i + 1;
            while (j < n && !Delimiter(content[j]))
                ++j;
            lastName = content.mid(i + 1, j - i - 1);
            i = j;
        } else if (ch == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (content[i] == '\\') {
                    ++i;
                    continue;
                }
                depth += content[i] == '(' ? 1 : content[i] == ')' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            ++i;
        } else if (ch == '<' && i + 1 < n && content[i + 1] != '<') {
            i = content.indexOf('>', i) + 1;
            if (i == 0)
                break;
        } else if (std::strchr("<>[]{}", ch)) {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '+' || ch == '.') {
            qsizetype j = i + 1;
            while (j < n && !Delimiter(content[j]))
                ++j;
            numbers.push_back(content.mid(i, j - i).toDouble());
            i = j;
        } else {
            qsizetype j = i + 1;
            while (j < n && !Delimiter(content[j]))
                ++j;
            const QByteArray op = content.mid(i, j - i);
            i = j;
            if (op == "q") {
                stack.push_back(gs);
            } else if (op == "Q") {
                if (!stack.empty()) {
                    gs = stack.back();
                    stack.pop_back();
                }
            } else if (op == "cm" && numbers.size() >= 6) {
                const double *m = &numbers[numbers.size() - 6];
                gs.Ctm = TMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(gs.Ctm);
            } else if (op == "w" && !numbers.empty()) {
                gs.Width = numbers.back();
            } else if ((op == "m" || op == "l") && numbers.size() >= 2) {
                extend(numbers[numbers.size() - 2], numbers.back());
            } else if (op == "c" && numbers.size() >= 6) {
                extend(numbers[numbers.size() - 2], numbers.back());
            } else if (op == "re" && numbers.size() >= 4) {
                const double *r = &numbers[numbers.size() - 4];
                extend(r[0], r[1]);
                extend(r[0] + r[2], r[1] + r[3]);
            } else if (op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*" || op == "f" ||
                       op == "F" || op == "f*") {
                if (op.startsWith('f') || op == "F") {
                    // A long fill thinner than a tenth of a millimetre is a line drawn too thin.
                    const double mm = 25.4 / 72;
                    if (hasPath && std::max(x1 - x0, y1 - y0) * mm > 1 && std::min(x1 - x0, y1 - y0) * mm < 0.1)
                        ++page.HairlineFills;
                } else {
                    page.StrokeWidthsMm.push_back(gs.Width * gs.Ctm.Scale() * 25.4 / 72);
                }
                hasPath = false;
            } else if (op == "n") {
                hasPath = false;
            } else if (op == "Do") {
                if (images.contains(lastName))
                    page.Images.push_back(images.value(lastName));
            } else if (op == "BI") {
                // An inline picture: its data runs to "EI".
                const qsizetype end = content.indexOf("EI", i);
                page.Images.push_back(QSize(1, 1));
                i = end < 0 ? n : end + 2;
            }
            numbers.clear();
        }
    }
}

// ---------------------------------------------------------------- poppler

bool ReadWords(const QString &file, TPdfDocument &doc)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        doc.Error = QStringLiteral("pdftotext -bbox failed (poppler-utils installed?): ") +
                    QString::fromLocal8Bit(pdftotext.readAllStandardError());
        return false;
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression pageRx(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRx(QStringLiteral(
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    const QStringList pages = html.split(QStringLiteral("<page "));
    for (int k = 1; k < pages.size(); ++k) {
        const QString part = QStringLiteral("<page ") + pages[k];
        TPdfPage page;
        if (const auto m = pageRx.match(part); m.hasMatch())
            page.Size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        for (auto it = wordRx.globalMatch(part); it.hasNext();) {
            const auto w = it.next();
            QString text = w.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            const double x0 = w.captured(1).toDouble(), y0 = w.captured(2).toDouble();
            page.Words.push_back({text, QRectF(x0, y0, w.captured(3).toDouble() - x0, w.captured(4).toDouble() - y0)});
        }
        doc.Pages.push_back(std::move(page));
    }
    return true;
}

} // namespace

std::vector<TPdfWord> TPdfDocument::Find(int page, const QString &text) const
{
    std::vector<TPdfWord> found;
    if (page >= 0 && page < int(Pages.size()))
        for (const TPdfWord &w : Pages[std::size_t(page)].Words)
            if (w.Text == text)
                found.push_back(w);
    return found;
}

double TPdfDocument::SmallestWordHeight(int page) const
{
    double h = 0;
    if (page >= 0 && page < int(Pages.size()))
        for (const TPdfWord &w : Pages[std::size_t(page)].Words)
            h = h == 0 ? w.Box.height() : std::min(h, w.Box.height());
    return h;
}

double TPdfDocument::ThinnestStrokeMm(int page) const
{
    if (page < 0 || page >= int(Pages.size()) || Pages[std::size_t(page)].StrokeWidthsMm.empty())
        return 0;
    const auto &w = Pages[std::size_t(page)].StrokeWidthsMm;
    return *std::min_element(w.begin(), w.end());
}

TPdfDocument ReadPdf(const QString &file)
{
    TPdfDocument doc;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        doc.Error = QStringLiteral("cannot open ") + file;
        return doc;
    }
    const QByteArray pdf = f.readAll();
    doc.Bytes = pdf.size();
    if (!ReadWords(file, doc))
        return doc;

    const TObjects objects = ReadObjects(pdf);
    std::vector<int> pageIds;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b")).match(QString::fromLatin1(it->Dict)).hasMatch())
            pageIds = Refs(Value(it->Dict, "Kids", objects));
    if (pageIds.size() != doc.Pages.size()) {
        doc.Error = QStringLiteral("%1 pages in the page tree, %2 read by pdftotext").arg(pageIds.size()).arg(doc.Pages.size());
        return doc;
    }
    for (std::size_t k = 0; k < pageIds.size(); ++k) {
        const QByteArray dict = objects.value(pageIds[k]).Dict;
        // The page's pictures by resource name.
        QHash<QByteArray, QSize> images;
        const QByteArray xobjects = Value(Value(dict, "Resources", objects) + QByteArray(" "), "XObject", objects);
        static const QRegularExpression entry(QStringLiteral("/([^\\s/<>\\[\\]]+)\\s+(\\d+)\\s+0\\s+R"));
        for (auto it = entry.globalMatch(QString::fromLatin1(xobjects)); it.hasNext();) {
            const auto m = it.next();
            const TObject &o = objects.value(m.captured(2).toInt());
            if (o.Dict.contains("/Image"))
                images.insert(m.captured(1).toLatin1(),
                              QSize(DirectInt(o.Dict, "Width", objects), DirectInt(o.Dict, "Height", objects)));
        }
        QByteArray contents = Value(dict, "Contents", objects);
        std::vector<int> streams;
        static const QRegularExpression single(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
        if (const auto m = single.match(QString::fromLatin1(dict)); m.hasMatch())
            streams.push_back(m.captured(1).toInt());
        else
            streams = Refs(contents);
        QByteArray content;
        for (int id : streams)
            content += Decoded(objects.value(id)) + '\n';
        Interpret(content, images, doc.Pages[k]);
    }
    return doc;
}

QImage RenderPdfPage(const QString &file, int page, QSize size)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                    QStringLiteral("-scale-to-x"), QString::number(size.width()), QStringLiteral("-scale-to-y"),
                    QString::number(size.height()), QStringLiteral("-png"), QStringLiteral("-singlefile"), file, prefix});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}
