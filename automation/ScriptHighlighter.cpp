/*
 * Colours a script's text line by line with regular expressions. SetLang turns one row of
 * Languages into compiled rules and has the whole document coloured again; Qt then calls
 * highlightBlock for each line, which applies the rules in order: keywords, strings, line
 * comments. Strings and line comments mark the characters they claim, and the search for the
 * line's first block comment passes over marked ones. The block state carries from one line to the
 * next: 1 means that the line ended inside a block comment.
 */
#include "automation/ScriptHighlighter.h"

#include "scriptlang/QeltParser.h"

#include <cctype>
#include <cstring>

namespace {

struct TLanguage {
    const char *Keywords; // one pattern of alternatives
    bool IgnoreCase;
    QColor Keyword;
    const char *Strings;
    const char *LineComment;
    bool BlockComments;
};

// Indexed by the language number, so the order of the rows is fixed: VBScript, JavaScript,
// ScriptLanguage. The closing quote is optional in each string pattern, so an unfinished string is
// coloured too.
const TLanguage Languages[] = {
    {"and|as|byref|byval|call|case|class|const|dim|do|each|else|elseif|empty|end|eqv|erase|error|exit|explicit|"
     "false|for|function|get|goto|if|imp|in|is|let|loop|mod|new|next|not|nothing|null|on|option|or|preserve|"
     "private|property|public|redim|resume|select|set|step|sub|then|to|true|until|wend|while|with|xor",
     true, QColor(0xC0, 0x00, 0x00), R"("(?:[^"]|"")*"?)", R"((?:'|\brem\b).*$)", false},
    {"break|case|catch|class|const|continue|default|delete|do|else|false|finally|for|function|if|in|instanceof|"
     "let|new|null|of|return|switch|this|throw|true|try|typeof|undefined|var|void|while|with",
     false, QColor(0x00, 0x00, 0x80), R"("(?:[^"\\]|\\.)*"?|'(?:[^'\\]|\\.)*'?)", R"(//.*$)", true},
    // The keywords are the lexer's own (ScriptKeywords); strings end at the
    // same quote on their line.
    {nullptr, true, QColor(0x00, 0x00, 0x80), R"("[^"]*"?|'[^']*'?)", R"(\\\\.*$)", false},
};

// The words of the script language's token table, as one pattern of
// alternatives: the lexer's names of token kinds that are no words a
// script writes are left out.
QString ScriptKeywords()
{
    QStringList words;
    for (const char *text : qelt::TokenText) {
        if (!std::isalpha(static_cast<unsigned char>(text[0])))
            continue;
        if (std::strcmp(text, "PTnone") == 0 || std::strcmp(text, "Identifier") == 0 || std::strcmp(text, "CTEOL") == 0)
            continue;
        words << QString::fromLatin1(text);
    }
    return words.join(QLatin1Char('|'));
}

} // namespace

TScriptHighlighter::TScriptHighlighter(QTextDocument *document, int lang) : QSyntaxHighlighter(document), FLang(-1)
{
    // SetLang copies FComment into the rules, so its colour has to be set first. FLang starts at
    // -1, which no language equals, so this first call is not skipped as a repeat.
    FComment.setForeground(QColor(0x00, 0x80, 0x00));
    SetLang(lang);
}

void TScriptHighlighter::SetLang(int lang)
{
    lang = lang == 1 || lang == ScriptLanguage ? lang : 0;
    if (lang == FLang)
        return;
    FLang = lang;
    const TLanguage &l = Languages[lang];
    const QString keywords = l.Keywords != nullptr ? QLatin1String(l.Keywords) : ScriptKeywords();
    const auto options = l.IgnoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption;
    QTextCharFormat keyword;
    keyword.setForeground(l.Keyword);
    keyword.setFontWeight(QFont::Bold);
    QTextCharFormat string;
    string.setForeground(QColor(0x80, 0x00, 0x80));
    FRules = {
        {QRegularExpression(QStringLiteral("\\b(?:%1)\\b").arg(keywords), options), keyword},
        {QRegularExpression(QLatin1String(l.Strings)), string},
        {QRegularExpression(QLatin1String(l.LineComment), options), FComment},
    };
    // An empty pattern tells highlightBlock that the language has no block comments.
    FBlockStart = l.BlockComments ? QRegularExpression(QStringLiteral("/\\*")) : QRegularExpression();
    FBlockEnd = QRegularExpression(QStringLiteral("\\*/"));
    rehighlight();
}

void TScriptHighlighter::highlightBlock(const QString &text)
{
    // A comment mark inside a string is no comment: each match is coloured
    // only where no earlier string or comment began.
    std::vector<bool> taken(std::size_t(text.size()), false);
    for (const TRule &rule : FRules) {
        for (auto it = rule.Pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart();
            // An empty match could start at text.size(), one past the end of taken, so the length
            // is tested before the index.
            if (m.capturedLength() == 0 || taken[std::size_t(start)])
                continue;
            setFormat(int(start), int(m.capturedLength()), rule.Format);
            // Keywords, the front rule, claim nothing: in x = "if" the word is coloured first, and
            // the string at 4 to 7 then paints over it.
            if (&rule != &FRules.front())
                std::fill(taken.begin() + start, taken.begin() + start + m.capturedLength(), true);
        }
    }
    setCurrentBlockState(0);
    if (FBlockStart.pattern().isEmpty())
        return;
    qsizetype start = previousBlockState() == 1 ? 0 : -1;
    if (start < 0) {
        for (auto it = FBlockStart.globalMatch(text); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            if (!taken[std::size_t(at)]) {
                start = at;
                break;
            }
        }
    }
    while (start >= 0) {
        const QRegularExpressionMatch end = FBlockEnd.match(text, start + (previousBlockState() == 1 && start == 0 ? 0 : 2));
        const qsizetype length = end.hasMatch() ? end.capturedEnd() - start : text.size() - start;
        setFormat(int(start), int(length), FComment);
        if (!end.hasMatch()) {
            setCurrentBlockState(1);
            return;
        }
        // Without another opening mark capturedStart gives -1, which ends the loop.
        start = FBlockStart.match(text, end.capturedEnd()).capturedStart();
    }
}
