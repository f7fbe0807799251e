#pragma once

#include <cstdint>
#include <limits>

namespace mbus {

// The time-out of the attempt after a failed one: twice the last, held at the
// largest value instead of wrapping round to a short one. Callers that make
// the attempts one at a time use it to wait as long as the library would.
constexpr uint32_t RetryTimeout(uint32_t timeout)
{
    return timeout > std::numeric_limits<uint32_t>::max() / 2 ? std::numeric_limits<uint32_t>::max() : timeout * 2;
}

}  // namespace mbus
