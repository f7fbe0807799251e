#pragma once

// A scripted device whose every register holds its address times three, and
// readers that check what they get from it.

#include <cstdint>
#include <vector>

#include "ScriptedFrames.h"
#include "modbus/mbus.h"

namespace mbus_test {

// Answers reads with address * 3 per register and echoes writes.
std::vector<ScriptedReply> AnswerAll(const SeenRequest& r);

// Two threads read `rounds` register pairs each on one handle at once, from
// `firstBase` and `secondBase` on; gives how many reads were not the caller's
// own complete reply.
int WrongRepliesOfTwoConcurrentReaders(ConnectionHandle* handle, int rounds, uint16_t firstBase, uint16_t secondBase);

}  // namespace mbus_test
