#pragma once
// Text typed with the other keyboard layout switched on: the same keys read on the
// Russian (ЙЦУКЕН) and the Latin (QWERTY) layout.
#include <string>
#include <string_view>
#include <vector>

namespace search {

// What the same keys would have typed on the Russian layout: ",tccjyybwf" is "бессонница".
std::u16string AsRussianLayout(std::u16string_view text);
// What the same keys would have typed on the Latin layout: "руддщ" is "hello".
std::u16string AsLatinLayout(std::u16string_view text);

// The readings of text on the other layout that differ from it: on the Russian layout
// when it holds a Latin letter, on the Latin one when it holds a Cyrillic letter.
std::vector<std::u16string> OtherLayoutReadings(std::u16string_view text);

}  // namespace search
