#pragma once
// The colours of a script page's text: VBScript (keywords without regard to
// case, comments after ' or Rem) or JavaScript (keywords as spelt, line and
// block comments), and of a code page's: the program's own script language
// (its lexer's keywords without regard to case, comments after two
// backslashes). Each language is a row of rules, not code of its own.

#include <QSyntaxHighlighter>

#include <QRegularExpression>
#include <vector>

class TScriptHighlighter : public QSyntaxHighlighter {
public:
    // The language of code pages.
    static constexpr int ScriptLanguage = 2;
    // lang: 0 VBScript, 1 JavaScript, ScriptLanguage; any other is VBScript.
    TScriptHighlighter(QTextDocument *document, int lang);
    int Lang() const { return FLang; }
    // Another language: the whole text is coloured again.
    void SetLang(int lang);

protected:
    void highlightBlock(const QString &text) override;

private:
    struct TRule {
        QRegularExpression Pattern;
        QTextCharFormat Format;
    };
    int FLang;
    std::vector<TRule> FRules; // later rules win: comments and strings last
    QRegularExpression FBlockStart, FBlockEnd; // JavaScript's /* */
    QTextCharFormat FComment;
};
