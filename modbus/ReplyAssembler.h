#pragma once

#include <cstdint>
#include <optional>

namespace mbus {

// Judges the bytes received so far for one transaction. Feed is called with
// the whole stream each time it has grown; it gives nothing while the reply
// is incomplete and the transaction's result once it is decided.
class ReplyAssembler
{
public:
    virtual ~ReplyAssembler() = default;
    virtual std::optional<int32_t> Feed(const uint8_t* stream, uint32_t length) = 0;
};

}  // namespace mbus
