#pragma once

#include "modbus/ReplyAssembler.h"
#include "modbus/ReplyTarget.h"
#include "modbus/Request.h"

namespace mbus {

// Modbus ASCII reception: a state machine over the characters, restarting at
// every ':'. The frame text between ':' and CR is always a contiguous run of
// the stream, so it is kept as a position and a length, never copied.
class AsciiAssembler final : public ReplyAssembler
{
public:
    AsciiAssembler(const Request& request, ReplyTarget target) : request_(request), target_(target) {}
    std::optional<int32_t> Feed(const uint8_t* stream, uint32_t length) override;
    Span Frame(uint32_t length) const override;

private:
    enum class State { Idle, InFrame, CrSeen, Complete };

    // Judges a complete frame; nothing when it is too short to be one.
    std::optional<int32_t> Judge(const uint8_t* text, uint32_t length);

    const Request& request_;
    ReplyTarget target_;
    State state_ = State::Idle;
    uint32_t consumed_ = 0;
    uint32_t textStart_ = 0;
    uint32_t textLength_ = 0;
    bool framing_ = false;  // a ':' started the text at textStart_ and no reset has come since
};

}  // namespace mbus
