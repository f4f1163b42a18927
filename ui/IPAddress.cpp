/*
 * Converts IPv4 addresses between dotted text, four field texts and one 32-bit number, and checks
 * scan ranges and host names. A field is read in one of two ways: leniently when fields are filled
 * from text, and strictly when a number is computed from them, where bad text raises an error.
 * Both reduce the number modulo 256, whereas the host check refuses numbers above 255.
 */
#include "ui/IPAddress.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

namespace {

// A whole number as a byte, wrapping as the fields do (never negative).
int WrapByte(long long n)
{
    // The remainder of a negative number is negative or zero in C++, hence the added 256: -1 gives
    // 255, and 300 gives 44.
    return int(((n % 256) + 256) % 256);
}

// The part of an address before its fourth number, and that number's text.
bool SplitPrefix(const QString &text, QString &prefix, QString &last)
{
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = text.indexOf(u'.', at + 1);
        if (at < 0)
            return false;
    }
    prefix = text.left(at + 1);
    last = text.mid(at + 1);
    return true;
}

} // namespace

QString LenientIPField(QStringView part)
{
    // The keyword reader's integer also takes a sign, which no typed field has.
    return QString::number(WrapByte(ValInt(part)));
}

int StrictIPByte(const QString &field)
{
    return WrapByte(StrToIntStrict(field));
}

QStringList IPTextFields(const QString &text)
{
    // The added point ends the last part like the others; an empty text therefore still gives one
    // field, 0.
    const QString t = text.trimmed() + u'.';
    QStringList fields;
    qsizetype from = 0;
    while (fields.size() < 4) {
        const qsizetype dot = t.indexOf(u'.', from);
        if (dot < 0)
            break;
        fields.append(LenientIPField(QStringView(t).mid(from, dot - from)));
        from = dot + 1;
    }
    return fields;
}

quint32 IPFieldsValue(const TIPFields &fields)
{
    quint32 v = 0;
    for (const QString &f : fields)
        v = (v << 8) | quint32(StrictIPByte(f));
    return v;
}

TIPFields IPValueFields(quint32 value)
{
    TIPFields fields;
    for (int i = 3; i >= 0; --i, value >>= 8)
        fields[i] = QString::number(value & 0xFF);
    return fields;
}

std::optional<TIPScanRange> IPScanRange(const QString &from, const QString &to)
{
    QString fromPrefix, fromLast, toPrefix, toLast;
    if (!SplitPrefix(from, fromPrefix, fromLast) || !SplitPrefix(to, toPrefix, toLast))
        return std::nullopt;
    // Both numbers are converted before the prefixes are compared, so a bad number is reported
    // first. Prefixes compare as text: 10.0.0. and 10.0.00. differ.
    TIPScanRange r{fromPrefix, StrToIntStrict(fromLast), StrToIntStrict(toLast)};
    if (fromPrefix != toPrefix || r.Last < r.First)
        throw ETrellinError("IP address fields too wide");
    return r;
}

QString HostAddressProblem(const QString &host)
{
    const QString text = host.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enter the IP address (such as 192.168.1.20) or the host name.");
    bool numeric = true;
    for (const QChar c : text)
        numeric = numeric && (c.isDigit() || c == u'.');
    const QStringList parts = text.split(u'.');
    if (numeric) {
        if (parts.size() != 4)
            return "\"" + text + "\" is no IP address: an address is four numbers of 0 to 255 joined by points.";
        for (const QString &p : parts) {
            bool ok = false;
            const int n = p.toInt(&ok);
            // isDigit() also accepts digits outside ASCII, which toInt() does not read, so ok has
            // to be tested.
            if (p.isEmpty() || p.size() > 3 || !ok || n > 255)
                return "\"" + text + "\" is no IP address: each of its four numbers is 0 to 255, and " +
                       (p.isEmpty() ? QStringLiteral("one is missing") : "\"" + p + "\" is not") + ".";
        }
        return {};
    }
    for (const QString &label : parts) {
        bool letters = !label.isEmpty() && label.size() <= 63 && !label.startsWith(u'-') && !label.endsWith(u'-');
        for (const QChar c : label)
            letters = letters && c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-');
        if (!letters || text.size() > 253)
            return "\"" + text + "\" is neither an IP address (four numbers of 0 to 255 joined by points) nor a "
                   "host name (letters, digits and hyphens between points).";
    }
    return {};
}
