#pragma once
// Sets the user's decimal separator for a scope, as a comma-decimal locale would.

#include "numeric/Vorntypes.h"

struct TUserFormatScope {
    explicit TUserFormatScope(char separator) : saved(UserFormatSettings()) { SetUserFormatSettings({separator}); }
    ~TUserFormatScope() { SetUserFormatSettings(saved); }
    TUserFormatScope(const TUserFormatScope &) = delete;
    TUserFormatScope &operator=(const TUserFormatScope &) = delete;
    TFormatSettings saved;
};
