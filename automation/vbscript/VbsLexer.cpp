/*
 * Turns VBScript source into the flat token list that the parser walks. The text is first cut into
 * lines; each line is then scanned left to right, the characters at the scan position choosing the
 * kind of token. Tokens carry zero-based line and column numbers that index the same line list
 * errors quote. A line yields a Newline token unless a continuation joins it to the next, and one
 * End token closes the list. The first fault throws, so no partial list is returned.
 */
#include "automation/vbscript/VbsLexer.h"

#include <cmath>

namespace {

bool NameStart(QChar c)
{
    return c.isLetter();
}

// Digits and "_" may follow a letter but not begin a name: "a_1" is one name.
bool NamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

[[noreturn]] void Fault(const char *text, int line, int column)
{
    throw EVbsSyntax{QLatin1String(text), line, column};
}

// Operators of two characters first.
const char *const Operators[] = {"<>", "<=", ">=", "=<", "=>", "+", "-", "*", "/", "\\", "^", "&",
                                 "=",  "<",  ">",  "(",  ")",  ",", "."};

} // namespace

QStringList VbsLines(const QString &code)
{
    QString text = code;
    // CR LF must go first; replacing lone CRs before it would turn each such break into two and
    // shift the line numbers.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // Empty parts are kept, so even empty code has one line, which the End token below relies on.
    return text.split(u'\n');
}

std::vector<TVbsToken> VbsTokens(const QString &code)
{
    const QStringList lines = VbsLines(code);
    std::vector<TVbsToken> out;
    // The returned reference points into the vector and is valid only until the next push.
    auto push = [&](TVbsTok kind, int line, int col, bool space) -> TVbsToken & {
        out.push_back({});
        TVbsToken &t = out.back();
        t.Kind = kind;
        t.Line = line;
        t.Column = col;
        t.SpaceBefore = space;
        return t;
    };
    for (int ln = 0; ln < lines.size(); ++ln) {
        const QString &s = lines[ln];
        const int n = int(s.size());
        int i = 0;
        // A line's start counts as following a blank.
        bool space = true;
        bool continued = false;
        while (i < n) {
            const QChar c = s[i];
            if (c == u' ' || c == u'\t') {
                ++i;
                space = true;
                continue;
            }
            const int at = i;
            if (c == u'\'')
                break;
            if (c == u'_' && space) {
                // A continuation: "_" with nothing but blanks or a comment after it.
                int j = i + 1;
                while (j < n && (s[j] == u' ' || s[j] == u'\t'))
                    ++j;
                if (j == n) {
                    continued = true;
                    break;
                }
            }
            if (c == u':') {
                push(TVbsTok::Colon, ln, at, space);
                ++i;
            } else if (c == u'"') {
                QString text;
                ++i;
                for (;;) {
                    if (i >= n)
                        Fault("Unterminated string constant", ln, at);
                    if (s[i] == u'"') {
                        // A doubled quote stands for one quote inside the string: "a""b" holds
                        // a"b. A single one ends it.
                        if (i + 1 < n && s[i + 1] == u'"') {
                            text += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += s[i++];
                }
                push(TVbsTok::Text, ln, at, space).Text = text;
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit() &&
                                        (out.empty() || out.back().Line != ln || space ||
                                         (out.back().Kind == TVbsTok::Op && out.back().Text != u')')))) {
                // A leading point starts a number at a line's start, after a blank or after an
                // operator other than ")"; otherwise, as in "a.5", it stays an operator.
                int j = i;
                while (j < n && s[j].isDigit())
                    ++j;
                bool real = false;
                if (j < n && s[j] == u'.') {
                    real = true;
                    ++j;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
                if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                    int k = j + 1;
                    if (k < n && (s[k] == u'+' || s[k] == u'-'))
                        ++k;
                    // The exponent is taken only with a digit in it. "2e5" is one number, while
                    // "1e" stops before the letter and faults below.
                    if (k < n && s[k].isDigit()) {
                        real = true;
                        j = k;
                        while (j < n && s[j].isDigit())
                            ++j;
                    }
                }
                const QString digits = s.mid(i, j - i);
                const double d = digits.toDouble();
                // A number too large for a Double, such as 1e999, converts to infinity.
                if (!std::isfinite(d))
                    Fault("Overflow", ln, at);
                TVbsToken &t = push(TVbsTok::Number, ln, at, space);
                t.Text = digits;
                // 2147483647 is a Long and 2147483648 a Double; a point or exponent makes even
                // "1.0" a Double. A sign is a separate token.
                if (!real && d <= 2147483647.0)
                    t.Number = std::int32_t(d);
                else
                    t.Number = d;
                i = j;
                if (i < n && NameStart(s[i]))
                    Fault("Expected end of statement", ln, i);
            } else if (c == u'&' && i + 1 < n && (s[i + 1] == u'h' || s[i + 1] == u'H' || s[i + 1] == u'o' ||
                                                  s[i + 1] == u'O')) {
                // An "&" directly before h or o is taken as a hex or octal prefix, so joining a
                // name that begins with one needs a blank after the "&".
                const bool hex = s[i + 1].toLower() == u'h';
                int j = i + 2;
                while (j < n && (hex ? isxdigit(s[j].toLatin1()) : (s[j] >= u'0' && s[j] <= u'7')))
                    ++j;
                if (j == i + 2)
                    Fault("Syntax error", ln, at);
                bool ok = false;
                const quint64 v = s.mid(i + 2, j - i - 2).toULongLong(&ok, hex ? 16 : 8);
                if (!ok || v > 0xFFFFFFFFull)
                    Fault("Overflow", ln, at);
                if (j < n && s[j] == u'&')
                    ++j; // the Long suffix
                TVbsToken &t = push(TVbsTok::Number, ln, at, space);
                t.Text = s.mid(i, j - i);
                // The 32 bits are reinterpreted as signed, so &HFFFFFFFF is -1.
                t.Number = std::int32_t(std::uint32_t(v));
                i = j;
            } else if (NameStart(c)) {
                int j = i;
                while (j < n && NamePart(s[j]))
                    ++j;
                const QString name = s.mid(i, j - i);
                const QString key = name.toLower();
                // The whole word is compared, so a name such as "remark" is no comment.
                if (key == QLatin1String("rem"))
                    break;
                TVbsToken &t = push(TVbsTok::Name, ln, at, space);
                t.Text = name;
                t.Key = key;
                i = j;
            } else if (c == u'[') {
                // A bracketed name: any characters but "]".
                const int close = int(s.indexOf(u']', i + 1));
                if (close < 0)
                    Fault("Expected ']'", ln, at);
                TVbsToken &t = push(TVbsTok::Name, ln, at, space);
                t.Text = s.mid(i + 1, close - i - 1);
                t.Key = t.Text.toLower();
                i = close + 1;
            } else {
                const char *op = nullptr;
                // The first match wins, so the order of the table keeps "<=" from being read as
                // "<" and "=".
                for (const char *o : Operators)
                    if (s.mid(i, int(strlen(o))) == QLatin1String(o)) {
                        op = o;
                        break;
                    }
                if (!op)
                    Fault("Invalid character", ln, at);
                QString text = QLatin1String(op);
                // Both spellings become one, so the parser tests for a single form.
                if (text == QLatin1String("=<"))
                    text = QStringLiteral("<=");
                else if (text == QLatin1String("=>"))
                    text = QStringLiteral(">=");
                push(TVbsTok::Op, ln, at, space).Text = text;
                i += int(strlen(op));
            }
            space = false;
        }
        if (!continued)
            push(TVbsTok::Newline, ln, n, true);
    }
    // The parser stops on End and does not step past it, so it must be last.
    const int last = int(lines.size()) - 1;
    push(TVbsTok::End, last, int(lines.back().size()), true);
    return out;
}
