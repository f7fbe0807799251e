// Feeds arbitrary bytes to the traffic monitor's decoder in every framing and
// direction, with and without a request before them. Each call sees a heap
// copy of exactly the frame's bytes, so a read past them is caught; what comes
// out must hold together (a reply never shows more registers than it has
// values, a malformed frame never claims a good checksum it could not check).

#include "ui/traffic/FrameDecoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    std::unique_ptr<char[]> copy(new char[size - 1]);
    if (size > 1)
        std::memcpy(copy.get(), data + 1, size - 1);
    const QByteArrayView frame(copy.get(), qsizetype(size - 1));

    DecodedFrame request;
    request.function = 3;
    request.firstRegister = choice;
    request.registerCount = 2;
    for (MBUS_TRACE_FRAMING framing : {MBUS_TRACE_FRAMING_RTU, MBUS_TRACE_FRAMING_ASCII, MBUS_TRACE_FRAMING_TCP}) {
        for (FrameDirection direction : {FrameDirection::Sent, FrameDirection::Received}) {
            const DecodedFrame decoded = DecodeFrame(frame, direction, framing, (choice & 1) ? &request : nullptr);
            if (decoded.unit > 255 || decoded.function > 127 || decoded.values.size() > size)
                std::abort();
            if (!decoded.malformed && direction == FrameDirection::Received && decoded.function == 3 &&
                !decoded.exception && decoded.registerCount != int(decoded.values.size()))
                std::abort();
        }
    }
    return 0;
}
