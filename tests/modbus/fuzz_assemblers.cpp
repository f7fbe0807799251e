// Feeds arbitrary byte streams, in arbitrary chunks, to the three reply
// assemblers. Every call sees a heap copy of exactly the bytes received so
// far and a register array of exactly the caller's capacity, so any read past
// the stream or write past the array is caught by AddressSanitizer. The frame
// bounds the trace uses must lie within the stream.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "modbus/FramingAssembler.h"
#include "modbus/mbus.h"

namespace {

constexpr size_t kHeader = 9;  // request and capacity choices, then the stream

bool Plausible(int32_t result, const mbus::Request& request, uint32_t capacity)
{
    switch (result) {
    case MBUS_E_CAPACITY:
    case MBUS_E_EXCEPTION:
    case MBUS_E_CHECKSUM:
    case MBUS_E_BAD_REPLY:
    case MBUS_E_ECHO:
        return true;
    default:
        // A write succeeds with 1; a read stores at most what the array takes.
        if (!request.IsRead())
            return result == 1;
        return result >= 0 && static_cast<uint32_t>(result) <= capacity;
    }
}

void Run(mbus::Framing framing, const mbus::Request& request, uint32_t capacity, const uint8_t* chunks,
         size_t chunkCount, const uint8_t* stream, size_t size)
{
    std::unique_ptr<uint16_t[]> values(capacity ? new uint16_t[capacity] : nullptr);
    std::atomic<uint32_t> lastException{0};
    const mbus::ReplyTarget target(values.get(), capacity, lastException);
    mbus::FramingAssembler assembler(framing, request, target);
    // Like a receive buffer: at most 1023 bytes are ever held.
    const size_t limit = size < mbus::kBufferSize - 1 ? size : mbus::kBufferSize - 1;
    size_t received = 0;
    for (size_t i = 0; received < limit; ++i) {
        const size_t step = chunkCount ? 1 + chunks[i % chunkCount] % 64 : limit;
        received = received + step < limit ? received + step : limit;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[received]);
        std::memcpy(copy.get(), stream, received);
        const std::optional<int32_t> result = assembler->Feed(copy.get(), static_cast<uint32_t>(received));
        // The trace cuts the stream at the frame's bounds.
        const mbus::ReplyAssembler::Span frame = assembler->Frame(static_cast<uint32_t>(received));
        if (frame.begin > frame.end || frame.end > received)
            std::abort();
        if (result) {
            if (!Plausible(*result, request, capacity))
                std::abort();
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    mbus::Request request;
    request.unit = data[0] == 0xFF ? 256u + data[1] : data[1];
    request.function = (data[2] & 1) ? mbus::kWriteSingle : mbus::kReadHolding;
    request.address = static_cast<uint16_t>(data[3] << 8 | data[4]);
    request.value = static_cast<uint16_t>(data[5] << 8 | data[6]);
    request.transactionId = static_cast<uint16_t>(data[3] << 8 | data[6]);
    const uint32_t capacity = data[7] % 130;
    const size_t chunkCount = data[8] % 8;
    data += kHeader;
    size -= kHeader;
    const uint8_t* chunks = data;
    const size_t chunkBytes = chunkCount < size ? chunkCount : size;
    for (mbus::Framing framing : {mbus::Framing::Rtu, mbus::Framing::Ascii, mbus::Framing::Tcp}) {
        Run(framing, request, capacity, chunks, chunkBytes, data + chunkBytes, size - chunkBytes);
    }
    return 0;
}
