// Transactions over a real pseudo-terminal pair, the far end answering by
// script: assembly of split replies, late replies, attempts and doubled
// time-outs, exception codes, multi-register writes and concurrent callers.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstdarg>
#include <chrono>
#include <thread>

#include "ComDir.h"
#include "PtyResponder.h"
#include "TraceRecorder.h"
#include "TripledRegisters.h"
#include "modbus/mbus.h"

// A pseudo-terminal keeps no line error counters, so this program answers the
// counter query itself, as a UART driver would: all counters stay still until
// one is chosen here; then every query finds that one grown by one, the way a
// UART reports a line that keeps producing that error.
namespace {

// The kind of error the faked counter query reports as growing. None leaves every counter at zero.
enum class LineError { None, Frame, Parity, Overrun, Break };
std::atomic<LineError> g_growingError{LineError::None};
// Counts the queries made while an error is chosen. It is also the value the chosen counter
// reports, so the first query sees 1 and the next sees 2.
std::atomic<int> g_counterQueries{0};

}  // namespace

// Replaces ioctl for the whole test program. The serial counter query TIOCGICOUNT is answered
// here, and every other request goes to the next ioctl found by dlsym, so terminal setup and
// FIONREAD still reach the kernel.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    // Only one argument is taken, as a pointer, and it is passed on unchanged to the real ioctl.
    void* const argument = va_arg(args, void*);
    va_end(args);
    const LineError growing = g_growingError.load();
    if (request == TIOCGICOUNT) {
        auto& counters = *static_cast<serial_icounter_struct*>(argument);
        // The struct is zeroed on every query, so counters other than the chosen one always read
        // 0.
        counters = {};
        if (growing == LineError::None)
            return 0;
        // Each query while an error is chosen raises the count by one, so any two queries see the
        // chosen counter differ, for example 3 and then 4.
        const int n = ++g_counterQueries;
        switch (growing) {
        case LineError::Frame:
            counters.frame = n;
            break;
        case LineError::Parity:
            counters.parity = n;
            break;
        case LineError::Overrun:
            counters.overrun = n;
            break;
        case LineError::Break:
            counters.brk = n;
            break;
        case LineError::None:
            break;
        }
        return 0;
    }
    using RealIoctl = int (*)(int, unsigned long, ...);
    // Looked up once. RTLD_NEXT finds the next ioctl in the search order after this program,
    // normally the C library's.
    static const auto real = reinterpret_cast<RealIoctl>(::dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, argument);
}

namespace mbus_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whole milliseconds from a to b, truncated toward zero.
long MsBetween(Clock::time_point a, Clock::time_point b)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

class SerialTransactions : public testing::Test
{
protected:
    // Every test starts with COM1 linked to the responder's slave and set to 19200 baud, 8 data
    // bits, even parity and one stop bit.
    void SetUp() override
    {
        comDir_.Link(1, responder_.SlavePath());
        handle_ = Mbus_ComOpen(L"COM1");
        ASSERT_NE(handle_, nullptr);
        ASSERT_EQ(Mbus_ComSetup(handle_, MBUS_COM_SPEED_19200, MBUS_COM_BITS_8, MBUS_COM_PARITY_EVEN, MBUS_COM_STOP_1),
                  0);
    }
    void TearDown() override
    {
        // Closing is checked only when SetUp got a handle, since a failed open has already failed
        // the test.
        if (handle_) {
            EXPECT_EQ(Mbus_ComClose(handle_), 0);
        }
    }

    ComDir comDir_;
    // The default script is AnswerAll. Tests swap it through SetScript.
    PtyResponder responder_{AnswerAll};
    ConnectionHandle* handle_ = nullptr;
};

struct PieceCase
{
    const char* name;
    MBUS_PROTOCOL protocol;
    bool byteByByte;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialPieces : public SerialTransactions, public testing::WithParamInterface<PieceCase>
{};

TEST_P(SerialPieces, ReplyIsAssembledFromPieces)
{
    const PieceCase& c = GetParam();
    // Only the first reply of each answer is changed. In the byte-by-byte cases it is written one
    // byte at a time, about 2 ms apart.
    responder_.SetScript([&c](const SeenRequest& r) {
        auto replies = AnswerAll(r);
        replies[0].byteByByte = c.byteByByte;
        return replies;
    });
    Mbus_SetProtocol(handle_, c.protocol);
    uint16_t values[64] = {};
    // A whole read and a single write must each complete in the chosen framing.
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values, 64, 1000, 1), 2);
    EXPECT_EQ(values[0], 30);
    EXPECT_EQ(values[1], 33);
    EXPECT_EQ(Mbus_Write06(handle_, 1, 7, 0xBEEF, 1000, 1), 1);
    const auto requests = responder_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Only the first request's first byte is checked. A leading ':' marks ASCII, so the value 7
    // must have produced an RTU request.
    EXPECT_EQ(requests[0][0] == ':', c.protocol == MBUS_PROTOCOL_ASCII);
}

// The fifth case uses a protocol value outside the enum, and it must still finish both
// transactions.
INSTANTIATE_TEST_SUITE_P(Framings, SerialPieces,
                         testing::Values(PieceCase{"RtuWhole", MBUS_PROTOCOL_RTU, false},
                                         PieceCase{"RtuByteByByte", MBUS_PROTOCOL_RTU, true},
                                         PieceCase{"AsciiWhole", MBUS_PROTOCOL_ASCII, false},
                                         PieceCase{"AsciiByteByByte", MBUS_PROTOCOL_ASCII, true},
                                         // Anything but exactly ASCII frames as RTU.
                                         PieceCase{"UnknownProtocolIsRtu", static_cast<MBUS_PROTOCOL>(7), false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SerialTransactions, ProtocolValueIsKeptUnchecked)
{
    MBUS_PROTOCOL protocol = MBUS_PROTOCOL_ASCII;
    EXPECT_EQ(Mbus_GetProtocol(handle_, &protocol), 1);
    // A fresh handle reports RTU. The ASCII value set beforehand shows that the call really wrote
    // the output.
    EXPECT_EQ(protocol, MBUS_PROTOCOL_RTU);
    // 7 is no protocol, yet setting it returns 1 and reading it back gives 7 unchanged.
    EXPECT_EQ(Mbus_SetProtocol(handle_, static_cast<MBUS_PROTOCOL>(7)), 1);
    EXPECT_EQ(Mbus_GetProtocol(handle_, &protocol), 1);
    EXPECT_EQ(protocol, 7);
}

TEST_F(SerialTransactions, LateReplyIsNotTakenAndIsDiscardedByTheNextTransaction)
{
    responder_.SetScript([](const SeenRequest& r) {
        auto replies = AnswerAll(r);
        // The reply leaves 300 ms after the request, long after the 100 ms read has given up on
        // its single attempt.
        replies[0].delayMs = 300;
        return replies;
    });
    uint16_t values[64] = {};
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values, 64, 100, 1), MBUS_E_TIMEOUT);
    // Waiting until the late reply is fully written ensures it sits in the port before the next
    // read begins.
    ASSERT_TRUE(responder_.WaitForReplies(1, 2s));
    // The late reply now waits in the port; the next read must not take it.
    responder_.SetScript(AnswerAll);
    // Registers 20 and 21 hold 60 and 63. Getting 30 and 33 would mean the stale reply for
    // register 10 was taken instead.
    EXPECT_EQ(Mbus_Read03(handle_, 1, 20, 2, values, 64, 1000, 1), 2);
    EXPECT_EQ(values[0], 60);
    EXPECT_EQ(values[1], 63);
}

TEST_F(SerialTransactions, LineSetupDiscardsPendingInputAlsoWhenRefused)
{
    struct Setup
    {
        int32_t speed, bits, parity, stop;
        int32_t result;
    };
    // Four setups each have one value out of range, and the last setup is valid. Every one of them
    // must empty the input queue, whether it is refused or not.
    const Setup setups[] = {{12, 1, 0, 0, MBUS_E_SETUP},
                            {3, 2, 0, 0, MBUS_E_SETUP},
                            {3, 1, 3, 0, MBUS_E_SETUP},
                            {3, 1, 0, 2, MBUS_E_SETUP},
                            {3, 1, 0, 0, 0}};
    size_t replies = 0;
    for (const Setup& s : setups) {
        // A reply that comes after its read gave up waits in the port.
        responder_.SetScript([](const SeenRequest& r) {
            auto late = AnswerAll(r);
            // A 150 ms delay against a 20 ms time-out makes the reply land after the read has
            // given up.
            late[0].delayMs = 150;
            return late;
        });
        uint16_t values[64] = {};
        EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values, 64, 20, 1), MBUS_E_TIMEOUT);
        // replies keeps counting across passes, because the responder's reply count is never
        // reset.
        ASSERT_TRUE(responder_.WaitForReplies(++replies, 2s));
        // The short pause gives the written bytes time to reach the slave side before they are
        // counted.
        std::this_thread::sleep_for(20ms);
        int pending = 0;
        // FIONREAD on the responder's slave descriptor counts the bytes waiting on the line the
        // library reads. A count above zero proves there is stale input to discard.
        ASSERT_EQ(::ioctl(responder_.SlaveFd(), FIONREAD, &pending), 0);
        ASSERT_GT(pending, 0);

        EXPECT_EQ(Mbus_ComSetup(handle_, static_cast<MBUS_COM_SPEED>(s.speed), static_cast<MBUS_COM_BITS>(s.bits),
                                static_cast<MBUS_COM_PARITY>(s.parity), static_cast<MBUS_COM_STOP>(s.stop)),
                  s.result)
            << s.speed << " " << s.bits << " " << s.parity << " " << s.stop;
        ASSERT_EQ(::ioctl(responder_.SlaveFd(), FIONREAD, &pending), 0);
        EXPECT_EQ(pending, 0) << s.speed << " " << s.bits << " " << s.parity << " " << s.stop;
    }
}

TEST_F(SerialTransactions, UnansweredReadTriesAgainWithDoubledTimeout)
{
    responder_.SetScript([](const SeenRequest&) { return std::vector<ScriptedReply>{}; });
    uint16_t values[64] = {};
    const auto start = Clock::now();
    // Two attempts with a starting time-out of 100 ms, and the responder never answers.
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 100, 2), MBUS_E_TIMEOUT);
    const long elapsed = MsBetween(start, Clock::now());
    // Both attempts put their request on the line.
    EXPECT_EQ(responder_.Requests().size(), 2u);
    // 100 ms and then 200 ms: without the doubling it would be 200 ms in all.
    EXPECT_GE(elapsed, 295);
    EXPECT_LT(elapsed, 900);
}

TEST_F(SerialTransactions, ExceptionIsRetriedAndItsCodeKept)
{
    // Every request gets exception 2, so both attempts are used up and the call ends with
    // MBUS_E_EXCEPTION.
    responder_.SetScript([](const SeenRequest& r) { return std::vector<ScriptedReply>{{ExceptionReply(r, 2)}}; });
    uint16_t values[64] = {};
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 200, 2), MBUS_E_EXCEPTION);
    EXPECT_EQ(responder_.Requests().size(), 2u);
    uint32_t code = 0;
    EXPECT_EQ(Mbus_GetDeviceError(handle_, &code), 1);
    EXPECT_EQ(code, 2u);

    responder_.SetScript(AnswerAll);
    // A later successful read leaves the stored code at 2, so success does not clear it.
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 200, 2), 2);
    EXPECT_EQ(Mbus_GetDeviceError(handle_, &code), 1);
    EXPECT_EQ(code, 2u);
}

TEST_F(SerialTransactions, ReplyWithoutRegistersIsTriedAgain)
{
    // A well-formed read reply with a byte count of 0 and no registers counts as a failed attempt.
    // All three attempts are sent, and the call returns 0.
    responder_.SetScript([](const SeenRequest& r) { return std::vector<ScriptedReply>{{ReadReply(r, {})}}; });
    uint16_t values[64] = {};
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 200, 3), 0);
    EXPECT_EQ(responder_.Requests().size(), 3u);
}

TEST_F(SerialTransactions, LineNoiseThatNeverEndsOverflowsTheBuffer)
{
    // 1500 bytes with no ':' and no line end, which in ASCII framing never make a frame.
    responder_.SetScript([](const SeenRequest&) { return std::vector<ScriptedReply>{{std::string(1500, 'x')}}; });
    Mbus_SetProtocol(handle_, MBUS_PROTOCOL_ASCII);
    TraceRecorder trace;
    trace.Attach(handle_);
    uint16_t values[64] = {};
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 1000, 1), MBUS_E_OVERFLOW);
    // The second call gets the same result, and its request makes the responder send another 1500
    // bytes.
    EXPECT_EQ(Mbus_Read03(handle_, 1, 0, 2, values, 64, 1000, 1), MBUS_E_OVERFLOW);

    // The noise is traced as bytes of no frame: what the first attempt read
    // at its end, the rest when the second request drops it.
    const auto events = trace.Events();
    size_t noise = 0, requests = 0, overflows = 0;
    for (const TracedEvent& event : events) {
        // Counting stops at the second request, so the noise of the second call's own reply stays
        // out of the sums.
        if (event.kind == MBUS_TRACE_REQUEST && ++requests == 2)
            break;
        if (event.kind == MBUS_TRACE_DISCARDED) {
            EXPECT_EQ(event.bytes.find_first_not_of('x'), std::string::npos);
            noise += event.bytes.size();
        }
        // A bool adds as 0 or 1, so this counts the overflow error events that carry no bytes.
        overflows += event == TracedEvent{MBUS_TRACE_ERROR, MBUS_E_OVERFLOW, ""};
    }
    EXPECT_EQ(requests, 2u);
    EXPECT_EQ(overflows, 1u);
    EXPECT_EQ(noise, 1500u);
}

struct LineErrorCase
{
    const char* name;
    LineError error;
    int32_t result;
};

void PrintTo(const LineErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialLineErrors : public SerialTransactions, public testing::WithParamInterface<LineErrorCase>
{
protected:
    // Resetting the chosen error here as well keeps it from leaking into later tests, whatever the
    // body did.
    void TearDown() override
    {
        g_growingError = LineError::None;
        SerialTransactions::TearDown();
    }
};

TEST_P(SerialLineErrors, FailTheAttemptExceptParity)
{
    const LineErrorCase& c = GetParam();
    TraceRecorder trace;
    trace.Attach(handle_);
    // Counting restarts so the final check sees only this test's queries.
    g_counterQueries = 0;
    g_growingError = c.error;
    uint16_t values[64] = {};
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values, 64, 1000, 1), c.result);
    g_growingError = LineError::None;
    const auto events = trace.Events();
    ASSERT_FALSE(events.empty());
    // A failing line error must end the trace with an error event. The parity case ends with the
    // reply event, whose result is 2 registers.
    EXPECT_EQ(events.back().kind, c.result == MBUS_E_FAILED ? MBUS_TRACE_ERROR : MBUS_TRACE_REPLY);
    EXPECT_EQ(events.back().result, c.result);
    // The parity error was ignored and the data still arrived whole.
    if (c.result == 2) {
        EXPECT_EQ(values[1], 33);
    }
    EXPECT_GT(g_counterQueries.load(), 0) << "the line errors were never asked for";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SerialLineErrors,
                         testing::Values(LineErrorCase{"Framing", LineError::Frame, MBUS_E_FAILED},
                                         LineErrorCase{"Overrun", LineError::Overrun, MBUS_E_FAILED},
                                         LineErrorCase{"Break", LineError::Break, MBUS_E_FAILED},
                                         // Received characters are not checked for parity.
                                         LineErrorCase{"Parity", LineError::Parity, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

struct MultiWriteCase
{
    const char* name;
    uint16_t silentRegister;  // writes to it are never answered; 0: none
    int32_t result;
    size_t requests;  // 3 attempts for a silent register, 1 otherwise
};

void PrintTo(const MultiWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialMultiWrite : public SerialTransactions, public testing::WithParamInterface<MultiWriteCase>
{};

TEST_P(SerialMultiWrite, EachRegisterHasItsOwnAttempts)
{
    const MultiWriteCase& c = GetParam();
    responder_.SetScript([&c](const SeenRequest& r) {
        // Writes to the silent register get no reply, and every other register is answered.
        return r.address == c.silentRegister ? std::vector<ScriptedReply>{} : AnswerAll(r);
    });
    const uint16_t values[] = {0x1111, 0x2222};
    // Registers 10 and 11 go out as one request each, with three attempts starting at 30 ms. With
    // 10 silent, 3 + 1 = 4 requests are sent and the result is 2. With 11 silent, 1 + 3 = 4
    // requests are sent and the result is MBUS_E_TIMEOUT. In these cases, the result follows the
    // last register.
    EXPECT_EQ(Mbus_MultiWrite06(handle_, 1, 10, 2, values, 30, 3), c.result);
    EXPECT_EQ(responder_.Requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialMultiWrite,
                         testing::Values(MultiWriteCase{"AllAnswered", 0, 2, 2},
                                         MultiWriteCase{"FirstFailsLastWritten", 10, 2, 4},
                                         MultiWriteCase{"LastFails", 11, MBUS_E_TIMEOUT, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SerialTransactions, MultiWriteOfNothingSendsNothing)
{
    const uint16_t values[] = {1};
    // A count of 0 fails at once, and no request reaches the line.
    EXPECT_EQ(Mbus_MultiWrite06(handle_, 1, 10, 0, values, 100, 1), MBUS_E_FAILED);
    EXPECT_TRUE(responder_.Requests().empty());
}

TEST_F(SerialTransactions, ConcurrentCallersEachGetTheirOwnReply)
{
    responder_.SetScript([](const SeenRequest& r) {
        auto replies = AnswerAll(r);
        // Byte-by-byte replies spread each answer over many writes, which widens the window in
        // which the two readers' transactions could interleave.
        replies[0].byteByByte = true;
        return replies;
    });
    constexpr int kRounds = 15;
    // The helper must report zero for 15 rounds, and the responder must see two requests per
    // round, 30 in all.
    EXPECT_EQ(WrongRepliesOfTwoConcurrentReaders(handle_, kRounds, 100, 200), 0);
    EXPECT_EQ(responder_.Requests().size(), 2u * kRounds);
}

}  // namespace
}  // namespace mbus_test
