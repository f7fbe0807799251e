/*
 * Backs a scripted device on which a read of any register gives its address times three, and a
 * check that runs two readers at once on one handle. Each reader compares what it gets with the
 * same formula for its own start address, so a reply meant for the other thread counts as wrong.
 */
#include "TripledRegisters.h"

#include <atomic>
#include <thread>

namespace mbus_test {

std::vector<ScriptedReply> AnswerAll(const SeenRequest& r)
{
    if (r.function == 6)
        return {{EchoReply(r)}};
    std::vector<uint16_t> values;
    // For address 10 and count 2 this gives 30 and 33.
    for (uint16_t i = 0; i < r.value; ++i)
        values.push_back(static_cast<uint16_t>((r.address + i) * 3));
    return {{ReadReply(r, values)}};
}

int WrongRepliesOfTwoConcurrentReaders(ConnectionHandle* handle, int rounds, uint16_t firstBase, uint16_t secondBase)
{
    std::atomic<int> wrong{0};
    auto reader = [&](uint16_t base) {
        for (int i = 0; i < rounds; ++i) {
            uint16_t values[64] = {};
            const uint16_t start = static_cast<uint16_t>(base + i);
            if (Mbus_Read03(handle, 1, start, 2, values, 64, 1000, 1) != 2 || values[0] != start * 3 ||
                values[1] != (start + 1) * 3) {
                ++wrong;
            }
        }
    };
    std::thread first(reader, firstBase);
    std::thread second(reader, secondBase);
    first.join();
    second.join();
    return wrong.load();
}

}  // namespace mbus_test
