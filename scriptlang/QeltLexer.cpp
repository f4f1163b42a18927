// The script language's lexer: tokens, line-mode reading and the error
// reports that end a compile or command.
#include "analysis/EAbort.h"
#include "analysis/SourceScan.h"
#include "numeric/Errors.h"
#include "scriptlang/QeltParser.h"

namespace qelt {

// Indexed by TparseType, so the order must follow that enum. GetItem also matches each word of the
// source against these texts without regard to case, so adding an entry reserves that word; Expect
// prints them in its messages.
const char *const TokenText[PTbegin + 1] = {
    "PTnone", "char",     "Identifier", "Float",   "integer", "string",   "Complex",  "Bool",     "=",      "<",
    ">",      "<=",       ">=",         "<>",      "(",       ")",        ".",        "+",        "-",      "*",
    "/",      "and",      "or",         "xor",     "not",     "mod",      "div",      ":=",       ":",      ";",
    ",",      "[",        "]",          "Proc",    "EndProc", "Func",     "if",       "then",     "else",   "endif",
    "while",  "do",       "endwhile",   "Module",  "!",       "\\\\",     "Contains", "Code",     "Const",  "Var",
    "CTEOL",  "Record",   "End",        "For",     "To",      "Next",     "Begin"};

std::unique_ptr<TQeltparser> TQeltparser::createEx(const TStrings &f)
{
    auto p = std::unique_ptr<TQeltparser>(new TQeltparser());
    p->Lines = f;
    // Only GetLine uses this, to pass over whole lines; within a line GetItem still returns an
    // exclamation mark as a token.
    p->CommentChar = '!';
    return p;
}

// Never returns. Callers depend on it: GetInt and GetFloat have no return after their error calls.
// A handler replaces the output list, and gets In1 and In2 as the bounds of the current token.
void TQeltparser::ErrorFunc(const std::string &s)
{
    if (OnError)
        OnError(s, In1, In2);
    else if (output != nullptr)
        output->push_back(s);
    throw EAbort();
}

void TQeltparser::OpError()
{
    ErrorFunc("operator not applicable to data type");
}

void TQeltparser::NotUniqueError(const std::string &s)
{
    ErrorFunc("Identifier \"" + s + "\" already defined");
}

void TQeltparser::UnDefError(const std::string &s)
{
    ErrorFunc("Undefined Identifier \"" + s + "\"");
}

void TQeltparser::TypeMismatchError(TNumtype a, TNumtype b)
{
    ErrorFunc("Type MissMatch \"" + TypeName(a) + "\" and \"" + TypeName(b) + "\"");
}

// In2 is the 1-based position of the next character to read, and ch the one last read. Beyond the
// end it yields a blank but still advances In2, which unget can then take back.
char TQeltparser::NextCh()
{
    ch = In2 <= static_cast<int>(Line.size()) ? Line[static_cast<std::size_t>(In2 - 1)] : ' ';
    ++In2;
    return ch;
}

void TQeltparser::unget()
{
    if (In2 > 1)
        --In2;
    // ch becomes the character before the new position: after both letters of "ab" are read, In2
    // goes from 3 to 2 and ch is "a" again. At the line's start it is a blank.
    ch = In2 >= 2 && In2 - 1 <= static_cast<int>(Line.size()) ? Line[static_cast<std::size_t>(In2 - 2)] : ' ';
}

bool TQeltparser::eol() const
{
    return In2 > static_cast<int>(Line.size());
}

// Blanks, tabs and line breaks, and comments from two backslashes to the end
// of the line. Each line feed of a module's text starts the next line, whose
// first code cell is the next one compiled.
void TQeltparser::SkipBlanks()
{
    const int len = static_cast<int>(Line.size());
    while (In2 <= len) {
        const char c = Line[static_cast<std::size_t>(In2 - 1)];
        // In2 < len guards the look at the following character; a single backslash at the end is
        // left for GetItem.
        if (c == '\\' && In2 < len && Line[static_cast<std::size_t>(In2)] == '\\') {
            // Stops at the line feed without passing it, so that the code below still counts the
            // line.
            while (In2 <= len && Line[static_cast<std::size_t>(In2 - 1)] != '\n')
                ++In2;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        ++In2;
        if (c == '\n') {
            ++ln;
            if (compilingModule && CurrentModule != nullptr)
                CurrentModule->Addlineinfo(ln, Runtime.GetIP());
        }
    }
}

// The next character after blanks, without reading it.
char TQeltparser::PeekChar()
{
    // Neither In2 nor ln changes, so line feeds passed here are counted later by SkipBlanks.
    // Comments aren't skipped: before one, the result is a backslash.
    for (std::size_t k = static_cast<std::size_t>(In2 - 1); k < Line.size(); ++k)
        if (Line[k] != ' ' && Line[k] != '\t' && Line[k] != '\r' && Line[k] != '\n')
            return Line[k];
    return '\0';
}

void TQeltparser::ScanNumber()
{
    std::size_t next = 0;
    // The leading :: selects the free function over this method. It scans again from the token's
    // start, as GetItem has already read the first digit.
    const TNumberToken kind = ::ScanNumber(Line, static_cast<std::size_t>(In1 - 1), next, Item);
    // next is the 0-based index after the number, In2 is 1-based: for "12+" next is 2 and In2
    // becomes 3, on the plus. It is set before the error below, so that the report spans the whole
    // number.
    In2 = static_cast<int>(next) + 1;
    ch = Line[next - 1];
    if (kind == TNumberToken::malformed)
        ErrorFunc("Malformed float");
    ParseType = kind == TNumberToken::integer ? PTint : kind == TNumberToken::real ? PTFloat : PTCPLX;
}

TparseType TQeltparser::GetItem()
{
    SkipBlanks();
    // Set after the blanks, so that error reports and the cutting of Item start at the token
    // itself.
    In1 = In2;
    Item.clear();
    if (eol()) {
        ParseType = PTEOF;
        ch = ' ';
        return ParseType;
    }
    const char c = NextCh();
    // Reads the next character only if it is the wanted one; otherwise it stays for the next
    // token.
    const auto follows = [this](char next) {
        if (In2 <= static_cast<int>(Line.size()) && Line[static_cast<std::size_t>(In2 - 1)] == next) {
            NextCh();
            return true;
        }
        return false;
    };
    // A number begins with a digit. A sign or a leading point comes out as a token of its own.
    if (IsAsciiDigit(c)) {
        ScanNumber();
        return ParseType;
    }
    if (IsAsciiLetter(c) || c == '_') {
        while (!eol() && (IsAsciiLetter(Line[static_cast<std::size_t>(In2 - 1)]) ||
                          IsAsciiDigit(Line[static_cast<std::size_t>(In2 - 1)]) ||
                          Line[static_cast<std::size_t>(In2 - 1)] == '_'))
            NextCh();
        // Item keeps the spelling of the source; only the comparison with the reserved words uses
        // capitals.
        Item = Line.substr(static_cast<std::size_t>(In1 - 1), static_cast<std::size_t>(In2 - In1));
        ParseType = PTident;
        const std::string upper = UpperAscii(Item);
        for (int k = 0; k <= PTbegin; ++k)
            if (upper == UpperAscii(TokenText[k])) {
                ParseType = static_cast<TparseType>(k);
                break;
            }
        return ParseType;
    }
    switch (c) {
    case '"':
    case '\'': {
        // To the same quote on the same line; no escapes.
        std::size_t end = static_cast<std::size_t>(In2 - 1);
        while (end < Line.size() && Line[end] != c && Line[end] != '\n')
            ++end;
        if (end >= Line.size() || Line[end] != c) {
            // Puts the error position where the line or text broke off.
            In2 = static_cast<int>(end) + 1;
            ErrorFunc("Unterminated string");
        }
        // The quotes are left out: for "ab" at the line's start, In2 is 2 and end is 3, giving two
        // characters, and In2 then moves to 5, past the closing quote.
        Item = Line.substr(static_cast<std::size_t>(In2 - 1), end - static_cast<std::size_t>(In2 - 1));
        In2 = static_cast<int>(end) + 2;
        ParseType = PTstring;
        return ParseType;
    }
    case '!':
        ParseType = follows('=') ? PTNEQ : PTexclaim;
        break;
    case ':':
        ParseType = follows('=') ? PTassign : PTcolon;
        break;
    case '<':
        // The two-character forms are tried first, or "<=" would split into two tokens. "<>" and
        // "!=" give the same type.
        ParseType = follows('=') ? PTLTE : follows('>') ? PTNEQ : PTLT;
        break;
    case '>':
        ParseType = follows('=') ? PTGTE : PTGT;
        break;
    case '\\':
        ParseType = follows('\\') ? PTcommentLine : PTchar;
        break;
    case '&': ParseType = PTAND; break;
    case '(': ParseType = PTLBRAC; break;
    case ')': ParseType = PTRBRAC; break;
    case '*': ParseType = PTMULT; break;
    case '+': ParseType = PTPLUS; break;
    case ',': ParseType = PTcomma; break;
    case '-': ParseType = PTMINUS; break;
    case '.': ParseType = PTDOT; break;
    case '/': ParseType = PTDIV; break;
    case ';': ParseType = PTsemicolon; break;
    case '=': ParseType = PTEQ; break;
    case '[': ParseType = PTSLBRAC; break;
    case ']': ParseType = PTSRBRAC; break;
    // An unknown character is no error here; the caller meets it as PTchar.
    default: ParseType = PTchar; break;
    }
    Item = Line.substr(static_cast<std::size_t>(In1 - 1), static_cast<std::size_t>(In2 - In1));
    return ParseType;
}

void TQeltparser::GetItem(TparseType Aitem)
{
    GetItem();
    Expect(Aitem);
}

TparseType TQeltparser::GetItemL()
{
    return GetItem();
}

// Checks the token already read and reads nothing. t must have an entry in TokenText, as its text
// goes into the message.
void TQeltparser::Expect(TparseType t)
{
    if (ParseType != t) {
        if (t == PTcomma)
            ErrorFunc("\",\" expected");
        ErrorFunc(std::string("\"") + TokenText[t] + "\"expected");
    }
}

void TQeltparser::ExpectItem(const std::string &v)
{
    GetItem();
    // Only Item is raised to capitals, so v must be given in capitals. A word reserved in
    // TokenText can't be asked for this way, since its type isn't PTident.
    if (ParseType != PTident || UpperAscii(Item) != v)
        ErrorFunc(v + " expected");
}

bool TQeltparser::checkend()
{
    if (ln >= static_cast<int>(Lines.size()))
        Eot = true;
    return Eot;
}

void TQeltparser::GetLine()
{
    Line.clear();
    while (!checkend()) {
        // ln is the index of the next line before this and the 1-based number of the current line
        // after it.
        std::string s = Lines[static_cast<std::size_t>(ln++)];
        const auto first = s.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            continue;
        s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
        // Tested after trimming, so an indented comment line is skipped as well.
        if (CommentChar != '\0' && s[0] == CommentChar)
            continue;
        Line = s;
        break;
    }
    // At the end of the text Line stays empty, so the next GetItem reports PTEOF.
    In1 = In2 = 1;
}

std::string TQeltparser::GetString()
{
    // Takes a token of any kind; a quoted string comes without its quotes, and the end of the line
    // gives an empty text.
    GetItem();
    return Item;
}

int TQeltparser::GetInt()
{
    GetItem();
    // A minus sign is a separate token, so a negative number is refused here, unlike in GetFloat.
    if (ParseType != PTint)
        ErrorFunc("Expected integer value, got " + Item);
    try {
        return ConvertInt(Item);
    } catch (const EConvertError &e) {
        ErrorFunc(e.what());
    }
}

double TQeltparser::GetFloat()
{
    GetItem();
    // The sign arrives as its own token and is applied after the conversion, so "- 3" gives -3.0.
    // Integer tokens are accepted too.
    const bool negative = ParseType == PTMINUS;
    if (negative)
        GetItem();
    if (ParseType != PTint && ParseType != PTFloat)
        ErrorFunc("Expected float value, got " + Item);
    try {
        const double v = ConvertFloat(Item);
        return negative ? -v : v;
    } catch (const EConvertError &e) {
        ErrorFunc(e.what());
    }
}

double TQeltparser::GetFloatx()
{
    // Only an empty Line is replaced; one that has been read to its end is not.
    if (Line.empty())
        GetLine();
    return GetFloat();
}

bool TQeltparser::GetBool()
{
    GetItem();
    // Anything but 1 or true, in any case, counts as false without an error, even the end of the
    // line.
    return (ParseType == PTint && Item == "1") || UpperAscii(Item) == "TRUE";
}

std::string TQeltparser::GetIdent()
{
    GetItem(PTident);
    return Item;
}

void TQeltparser::GetToken(char c)
{
    GetItem();
    // Compares the token's text, not its type, so c need not have a token type of its own.
    if (Item.size() != 1 || Item[0] != c)
        ErrorFunc(std::string(1, c) + " expected");
}

} // namespace qelt
