// Bytes from a master: the slave framings cut requests out of them and the
// device answers each; the same bytes as a state file's text. Nothing may
// crash, overrun or hang.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/sim/AsciiFraming.h"
#include "tools/sim/Device.h"
#include "tools/sim/RtuFraming.h"
#include "tools/sim/StateFile.h"
#include "tools/sim/TcpFraming.h"

namespace {

using namespace tk3x0sim;

// Keeps one device per model. Each is made on first use and never deleted, so device state carries
// over from one input to the next.
Device& TheDevice(uint16_t model)
{
    static std::atomic<int64_t> now{0};
    const auto make = [](uint16_t id) {
        DeviceOptions options;
        options.modelId = id;
        // Every read of the clock advances it by 37 ms. Time-dependent device code therefore sees
        // time pass without the fuzzer waiting.
        options.clock = [] { return std::chrono::milliseconds(now += 37); };
        return new Device(options);
    };
    static Device* tk310 = make(ConfigTable::kTk310);
    static Device* tk320 = make(ConfigTable::kTk320);
    return model == ConfigTable::kTk310 ? *tk310 : *tk320;
}

void Answer(Device& device, const SlaveRequest& request, Transport transport)
{
    const auto reply = device.Process(request.unit, request.pdu, transport);
    if (!reply)
        return;
    // Each reply is encoded in all three framings only to run the encoders; the encoded results
    // are dropped.
    RtuFraming::Encode(request.unit, reply->pdu, reply->faults.brokenChecksum);
    AsciiFraming::Encode(request.unit, reply->pdu, false);
    TcpFraming::Encode(request.transaction, request.unit, reply->pdu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The low bit of the first byte picks the model. The remaining bytes are the input for every
    // parser below.
    Device& device = TheDevice(data[0] & 1 ? ConfigTable::kTk310 : ConfigTable::kTk320);
    device.Requests().Clear();
    const std::span<const uint8_t> bytes(data + 1, size - 1);

    RtuFraming rtu;
    rtu.Feed(bytes);
    // Each loop runs until Take gives nothing, once for each value of its flag, so every framed
    // request is answered.
    while (auto request = rtu.Take(false))
        Answer(device, *request, Transport::Rtu);
    while (auto request = rtu.Take(true))
        Answer(device, *request, Transport::Rtu);

    AsciiFraming ascii;
    ascii.Feed(bytes);
    while (auto request = ascii.Take())
        Answer(device, *request, Transport::Ascii);

    TcpFraming tcp;
    tcp.Feed(bytes);
    while (auto request = tcp.Take())
        Answer(device, *request, Transport::Tcp);

    // The same bytes are parsed a second time, as state file text for the model just chosen.
    StateFile::Parse(std::string(bytes.begin(), bytes.end()), device.ModelId());
    return 0;
}
