#pragma once
// A collection a client steps through: the platform's enumerator with its
// position. Next hands out up to count objects; fewer than asked is the
// platform's S_FALSE. The bus serves these on every object that has them.

#include "automation/AutoTypes.h"

#include <vector>

class TEnumerable {
public:
    virtual ~TEnumerable() = default;
    virtual std::vector<TAutoRef> EnumNext(int count) = 0;
    // False (S_FALSE) when the skip passes the end.
    virtual bool EnumSkip(int count) = 0;
    virtual void EnumReset() = 0;
};
