#pragma once
// The silent abort: raised after a failure has already been reported to the
// user (an equation compile error went to its OnError handler), so whoever
// catches it shows nothing more. It is a program error so that every handler
// that catches ETrellinError also stops it; display code skips this kind.

#include "numeric/Errors.h"

class EAbort : public ETrellinError {
public:
    EAbort() : ETrellinError("Operation aborted") {}
};
