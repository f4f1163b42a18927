#pragma once
// IPv4 addresses as four decimal fields, the first one the most significant
// byte (192.168.1.128 is C0A80180). Plain functions, so that the address
// edit and the instrument scan read and check addresses the same way.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

using TIPFields = std::array<QString, 4>;

// A field as typed: leading blanks, the digits up to the first other
// character (none reads 0), "$" or "0x" for hexadecimal; the number modulo
// 256 as decimal text. Out-of-range numbers wrap (300 gives 44).
QString LenientIPField(QStringView part);

// A field's text strictly a whole number (EConvertError otherwise), modulo 256.
int StrictIPByte(const QString &field);

// The field texts that a dotted address sets, from field 0 on: the text is
// trimmed and split at its points; fields after the last part are not listed
// (so "1.2" gives two) and parts after the fourth are ignored.
QStringList IPTextFields(const QString &text);

// The address of four field texts read by StrictIPByte.
quint32 IPFieldsValue(const TIPFields &fields);
// The four fields of an address, as decimal texts.
TIPFields IPValueFields(quint32 value);

// The addresses a scan from "From" to "To" visits: the three leading fields
// (with their points) that both share, and the first and last number of the
// fourth.
struct TIPScanRange {
    QString Prefix;
    int First = 0;
    int Last = 0;
};
// Nothing when either text lacks one of its three points. Raises
// ETrellinError "IP address fields too wide" when the addresses differ before
// the last number or the range runs backwards, EConvertError when a last
// number is no whole number.
std::optional<TIPScanRange> IPScanRange(const QString &from, const QString &to);

// Why a typed host cannot be an instrument's or an adapter's address, in a
// sentence; empty when it can be. An address of digits and points must be
// four numbers of 0 to 255 ("999.1.2.3" is refused); any other text must be
// a host name (letters, digits and hyphens between points).
QString HostAddressProblem(const QString &host);
