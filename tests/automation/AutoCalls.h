#pragma once
// What the automation tests share: the code and text a call fails with.

#include "automation/AutoTypes.h"

#include <functional>
#include <utility>

// {0, ""} when the call succeeds.
inline std::pair<std::uint32_t, QString> Failure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EAutoError &e) {
        return {e.Code, e.Description};
    }
    return {0, QString()};
}
