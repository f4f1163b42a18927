/*
 * Checks the text of a failed assertion and that math, conversion and range errors can be caught
 * as ETrellinError.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"

TEST(Errors, AssertionNamesUnitAndLine)
{
    try {
        TRELLIN_ASSERT(1 + 1 == 3);
        FAIL() << "no exception";
    } catch (const EAssertionFailed &e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(msg.rfind("Assertion failure (", 0), 0u) << msg;
        EXPECT_NE(msg.find("ErrorsTest.cpp, line "), std::string::npos) << msg;
    }
}

TEST(Errors, KindsAreTheProgramsOwnError)
{
    EXPECT_THROW(throw EMathError("m"), ETrellinError);
    EXPECT_THROW(throw EConvertError("c"), ETrellinError);
    EXPECT_THROW(throw ERangeError("r"), ETrellinError);
}
