#pragma once
// The language's operators over its variant: arithmetic that widens a Long
// to a Double instead of overflowing, "+" joining two texts, Null passing
// through, the logical operators bitwise on numbers.

#include "automation/vbscript/VbsSyntax.h"
#include "automation/vbscript/VbsValue.h"

TVbsValue VbsBinary(TVbsOp op, const TVbsValue &a, const TVbsValue &b);
TVbsValue VbsUnary(TVbsOp op, const TVbsValue &a);
// -1, 0 or 1; texts by character code, or without regard to case.
int VbsCompare(const TVbsValue &a, const TVbsValue &b, bool textCompare = false);
// A condition's truth; Null counts as false.
bool VbsTruth(const TVbsValue &v);
