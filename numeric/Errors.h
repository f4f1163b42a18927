#pragma once
// The program's own errors. Every failure the program reports to a user or a
// caller is an ETrellinError carrying its English message; the derived kinds
// let callers tell maths, conversion and assertion faults apart where a
// routine says which one it raises.

#include <stdexcept>
#include <string>

class ETrellinError : public std::runtime_error {
public:
    explicit ETrellinError(const std::string &message) : std::runtime_error(message) {}
};

// Arithmetic that cannot complete (logarithm of zero and the like).
class EMathError : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// Text that is no number where a number is required.
class EConvertError : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// An argument outside the range a routine accepts.
class ERangeError : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// A broken precondition: size mismatches, singular matrices. The message
// begins "Assertion failure" and names the source file and line.
class EAssertionFailed : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

[[noreturn]] void RaiseAssertion(const char *file, int line, const std::string &what = {});

// Checks a precondition that callers rely on; raises EAssertionFailed when it fails.
#define TRELLIN_ASSERT(cond)                                                  \
    do {                                                                      \
        if (!(cond)) ::RaiseAssertion(__FILE__, __LINE__, #cond);             \
    } while (0)
