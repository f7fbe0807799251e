#pragma once

#include <charconv>
#include <string>

namespace tk3x0sim {

// A whole decimal number in [min, max] that is all of `text`.
inline bool ParseNumber(const std::string& text, long min, long max, long& out)
{
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

}  // namespace tk3x0sim
