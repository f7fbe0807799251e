#pragma once

// Talks to a simulated device at the PDU level, as every transport does, with
// a clock the test moves by hand.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim/Device.h"

namespace tk3x0sim::test {

struct ReadResult
{
    std::vector<uint16_t> values;
    uint8_t exception = 0;  // 0: a normal reply
    bool answered = true;
};

class DeviceHarness
{
public:
    explicit DeviceHarness(uint16_t model = ConfigTable::kTk310, uint16_t version = 20, std::string stateFile = {})
    {
        DeviceOptions options;
        options.modelId = model;
        options.version = version;
        options.stateFile = std::move(stateFile);
        options.rebootTime = std::chrono::milliseconds(1500);
        options.clock = [now = now_] { return std::chrono::milliseconds(now->load()); };
        device = std::make_unique<Device>(options);
    }

    void Advance(int64_t ms) { *now_ += ms; }
    void SetTime(int64_t ms) { *now_ = ms; }

    ReadResult Read(uint16_t address, uint16_t count = 1)
    {
        const std::vector<uint8_t> pdu{3, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                                       static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
        ReadResult result;
        const auto reply = device->Process(1, pdu, Transport::Direct);
        if (!reply) {
            result.answered = false;
            return result;
        }
        if (reply->pdu[0] & 0x80) {
            result.exception = reply->pdu[1];
            return result;
        }
        for (std::size_t i = 2; i + 1 < reply->pdu.size(); i += 2)
            result.values.push_back(static_cast<uint16_t>(reply->pdu[i] << 8 | reply->pdu[i + 1]));
        return result;
    }

    uint16_t Value(uint16_t address) { return Read(address).values.at(0); }
    uint32_t Status() { return uint32_t{Value(2)} << 16 | Value(3); }
    uint32_t Counter() { return uint32_t{Value(4)} << 16 | Value(5); }

    // The exception code, 0 for an echoed write, -1 for no answer.
    int Write(uint16_t address, uint16_t value)
    {
        const std::vector<uint8_t> pdu{6, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                                       static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        lastReply = device->Process(1, pdu, Transport::Direct);
        if (!lastReply)
            return -1;
        if (lastReply->pdu[0] & 0x80)
            return lastReply->pdu[1];
        return lastReply->pdu == pdu ? 0 : -2;
    }

    void WriteText(uint16_t first, const std::string& text)
    {
        for (uint16_t k = 0; k < 8; ++k)
            Write(first + k, k < text.size() ? static_cast<uint8_t>(text[k]) : 0);
    }

    // Protection switched on over the wire and the session ended with the
    // eight zeros of a relock, so the next access needs the password.
    bool Protect()
    {
        if (Write(116, 1) != 0)
            return false;
        WriteText(51, "");
        return device->Locked();
    }

    std::unique_ptr<Device> device;
    std::optional<DeviceReply> lastReply;

private:
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(0);
};

}  // namespace tk3x0sim::test
