/*
 * Turns a word into a pair format and a pair into a complex value, with RI as the fallback of
 * both.
 */
#include "numeric/PairFormat.h"

TPairFormat PairFormatOf(std::string_view upper)
{
    return upper == "DB" ? TPairFormat::DB : upper == "MA" ? TPairFormat::MA : TPairFormat::RI;
}

Tcomplex PairToRI(TPairFormat format, double a, double b)
{
    switch (format) {
    case TPairFormat::MA: return MAtoRI({a, b});
    case TPairFormat::DB: return DBtoRI({a, b});
    case TPairFormat::RI: break;
    }
    return {a, b};
}
