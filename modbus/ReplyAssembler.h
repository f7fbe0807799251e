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
    // Bytes [begin, end) of the stream.
    struct Span
    {
        uint32_t begin;
        uint32_t end;
    };

    virtual ~ReplyAssembler() = default;
    virtual std::optional<int32_t> Feed(const uint8_t* stream, uint32_t length) = 0;

    // Where the frame judged last (or still being received) lies in the
    // stream of `length` bytes given to Feed; the bytes around it belong to no
    // reply of this transaction.
    virtual Span Frame(uint32_t length) const = 0;
};

}  // namespace mbus
