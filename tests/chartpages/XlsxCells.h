/*
 * Read takes the whole file into memory and has Member extract the shared strings first, then the
 * sheet, because a text cell may hold only an index into those strings. Member walks the zip's
 * directory using U32 and U16 to decode its fields. A file that does not open, or a missing sheet,
 * yields an empty map.
 */
#pragma once
// Reads back the first worksheet of a workbook the program wrote: the zip's
// central directory, the two parts inflated with zlib, the cells by their
// names ("A4") as the text they hold (numbers as written in the sheet).
#include <QFile>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>
#include <zlib.h>

namespace xlsxcells {

// Little-endian: bytes 50 4B 01 02 give 0x02014B50. Reading through unsigned char keeps bytes
// above 0x7F from being sign-extended.
inline quint32 U32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
inline quint16 U16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The inflated member of that name; empty when it is not there.
inline QByteArray Member(const QByteArray &zip, const QString &name)
{
    // The end record follows the members and the directory, hence the search from the back.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype at = U32(zip, end + 16);
    for (int n = U16(zip, end + 10); n > 0; --n) {
        const quint16 method = U16(zip, at + 10);
        const quint32 packed = U32(zip, at + 20), size = U32(zip, at + 24);
        const quint16 nameLen = U16(zip, at + 28), extra = U16(zip, at + 30), comment = U16(zip, at + 32);
        const quint32 local = U32(zip, at + 42);
        if (QString::fromUtf8(zip.mid(at + 46, nameLen)) == name) {
            // The local header carries its own name and extra lengths, and its extra field can
            // differ from the directory's. With a 19-byte name and no extra, data starts 49 bytes
            // past local.
            const qsizetype data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
            QByteArray raw = zip.mid(data, packed);
            if (method == 0)
                return raw;
            QByteArray out(qsizetype(size), '\0');
            z_stream z{};
            // Negative window bits select raw deflate, since zip members have no zlib header.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(raw.data());
            z.avail_in = uInt(raw.size());
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return out;
        }
        at += 46 + nameLen + extra + comment;
    }
    return {};
}

inline QMap<QString, QString> Read(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    QStringList shared;
    QXmlStreamReader s(Member(zip, "xl/sharedStrings.xml"));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    QMap<QString, QString> cells;
    QXmlStreamReader x(Member(zip, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The value element is nested in its cell, so ref and type are kept until it arrives.
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // With type "s", a value of 2 picks the third shared string; an index out of range
            // gives empty text.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

} // namespace xlsxcells
