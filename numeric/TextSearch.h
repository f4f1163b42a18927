#pragma once
// Finding a text in a text in time linear in both lengths, whatever they
// hold, and with no table sized by them. A script's search (InStr, Replace,
// Split, Pos) is one call of its engine, inside which a Stop is not seen:
// a plain search takes the product of the lengths on a text such as
// "aaa...ab" sought in "aaa...a", hours for texts a script may hold. This
// is the two-way search of Crochemore and Perrin.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t NoText = std::size_t(-1);

// The first place of what in text at or after from; NoText when there is
// none. An empty what is found at from (when from is inside the text or at
// its end).
std::size_t FindText(std::u16string_view text, std::u16string_view what, std::size_t from = 0);
// The last place of what in text that starts at or before from (the last
// place possible when from is NoText or beyond it); NoText when there is
// none. An empty what is found at from, or at the text's end.
std::size_t FindLastText(std::u16string_view text, std::u16string_view what, std::size_t from = NoText);
