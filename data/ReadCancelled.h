#pragma once
// Raised when the user chooses Cancel in a reader's question about a bad
// line: the read ends without an error message of its own.

#include "numeric/Errors.h"

class EReadCancelled : public ETrellinError {
public:
    EReadCancelled() : ETrellinError("Reading cancelled") {}
    // With the reader's own words (the line it stopped at), for callers
    // that report a cancel as a failure.
    explicit EReadCancelled(const std::string &message) : ETrellinError(message) {}
};
