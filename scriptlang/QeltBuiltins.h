#pragma once
// The script language's built-in functions: the real mathematics and the
// complex mathematics of the equation language's routines under the
// script's names, and the string functions with "Print". Each is a function
// symbol of the root table whose routine a call emits as its instruction.

#include <string>
#include <vector>

namespace qelt {

class TQeltsymbolTable;

// Real, complex and string built-ins, in this order, after the types.
void RegisterScriptBuiltins(TQeltsymbolTable &root);

// Where "Print" appends its lines; the host sets it before running code.
// Without one "Print" raises an error.
void SetPrintTarget(std::vector<std::string> *lines);
std::vector<std::string> *PrintTarget();

// The print target for the time of one run, and the one before it back
// afterwards: a host with several compilers gives each run its own lines,
// also when one run resumes after another's, or runs while another yields.
class TPrintTargetScope {
public:
    explicit TPrintTargetScope(std::vector<std::string> *lines) : saved(PrintTarget()) { SetPrintTarget(lines); }
    ~TPrintTargetScope() { SetPrintTarget(saved); }
    TPrintTargetScope(const TPrintTargetScope &) = delete;
    TPrintTargetScope &operator=(const TPrintTargetScope &) = delete;

private:
    std::vector<std::string> *saved;
};

// Script strings are UTF-16; the host's texts UTF-8.
std::u16string Utf16(const std::string &s);
std::string Utf8(const std::u16string &s);

} // namespace qelt
