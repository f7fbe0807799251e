// TCP handles against a scripted peer on the loopback interface: opening,
// transaction identifiers, stale replies, broken and silent peers, closing
// while the receive thread waits, and many handles in a row.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "LoopbackSocket.h"
#include "TcpResponder.h"
#include "TripledRegisters.h"
#include "modbus/mbus.h"

namespace mbus_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Elapsed steady-clock milliseconds, used to bound how long opens and closes take.
long MsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A script that lets the request be recorded but sends nothing, so the client waits out its
// time-out.
std::vector<ScriptedReply> Silent(const SeenRequest&)
{
    return {};
}

// On /proc/self/task and /proc/self/fd the count is this process's threads and open descriptors.
size_t EntriesIn(const char* folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Each test gets its own responder on a fresh port, answering with AnswerAll, and an open handle;
// a test that closes the handle itself sets handle_ to null so TearDown skips it.
class TcpTransactions : public testing::Test
{
protected:
    void SetUp() override
    {
        // peer_ is a member, so it already listens here; the last argument is the connection
        // time-out in milliseconds.
        handle_ = Mbus_TcpOpen(L"127.0.0.1", peer_.Port(), 1000);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override
    {
        if (handle_) {
            EXPECT_EQ(Mbus_TcpClose(handle_), 0);
        }
    }

    TcpResponder peer_{AnswerAll};
    ConnectionHandle* handle_ = nullptr;
    uint16_t values_[64] = {};
};

TEST_F(TcpTransactions, ReadsAndWritesWithCountingTransactionIds)
{
    Mbus_SetProtocol(handle_, MBUS_PROTOCOL_ASCII);  // ignored on TCP
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values_, 64, 500, 1), 2);
    EXPECT_EQ(values_[0], 30);
    EXPECT_EQ(values_[1], 33);
    EXPECT_EQ(Mbus_Write06(handle_, 1, 50, 0xA5A5, 500, 1), 1);
    const uint16_t many[] = {7, 8, 9};
    EXPECT_EQ(Mbus_MultiWrite06(handle_, 1, 100, 3, many, 500, 1), 3);

    const auto requests = peer_.Requests();
    // Five requests: one read, one single write and three writes for the three values, which is
    // why the last lands on address 102 with value 9; their transaction identifiers run 1 to 5.
    ASSERT_EQ(requests.size(), 5u);
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].transactionId, i + 1);
    EXPECT_EQ(requests[1].function, 6);
    EXPECT_EQ(requests[1].value, 0xA5A5);
    EXPECT_EQ(requests[4].address, 102);
    EXPECT_EQ(requests[4].value, 9);
}

// Of two allowed attempts per read, the first gets no answer, so four requests go out (ids 1 to 4)
// and a retry never reuses the identifier of the attempt it replaces.
TEST_F(TcpTransactions, EveryAttemptCarriesTheNextTransactionId)
{
    // The first request of every read stays unanswered.
    std::atomic<int> seen{0};
    peer_.SetScript(
        [&seen](const SeenRequest& r) { return ++seen % 2 == 1 ? std::vector<ScriptedReply>{} : AnswerAll(r); });
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values_, 64, 100, 2), 2);
    EXPECT_EQ(values_[1], 33);
    EXPECT_EQ(Mbus_Read03(handle_, 1, 20, 2, values_, 64, 100, 2), 2);
    // Register 21 of the second read answers 63, as register 11 answered 33.
    EXPECT_EQ(values_[1], 63);

    const auto requests = peer_.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].transactionId, i + 1);
}

// One reply variant: its test name, the script, the expected return of Mbus_Read03 and the device
// error code expected afterwards.
struct ReplyCase
{
    const char* name;
    std::function<std::vector<ScriptedReply>(const SeenRequest&)> script;
    int32_t result;
    uint32_t exception;
};

// Lets gtest print a case by its name instead of dumping the std::function.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class TcpReplies : public TcpTransactions, public testing::WithParamInterface<ReplyCase>
{};

TEST_P(TcpReplies, AreJudged)
{
    const ReplyCase& c = GetParam();
    peer_.SetScript(c.script);
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values_, 64, 300, 1), c.result);
    // Only a successful read of two registers fills values_.
    if (c.result == 2) {
        EXPECT_EQ(values_[0], 30);
        EXPECT_EQ(values_[1], 33);
    }
    // Starts at 99 so an unwritten code fails the check; the peer's exception code, 0 unless an
    // exception came back, must replace it.
    uint32_t code = 99;
    EXPECT_EQ(Mbus_GetDeviceError(handle_, &code), 1);
    EXPECT_EQ(code, c.exception);
}

// Builds a request as if it belonged to another transaction, to script replies the client should
// not accept.
SeenRequest WithId(SeenRequest r, uint16_t id)
{
    r.transactionId = id;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpReplies,
    testing::Values(ReplyCase{"ByteByByte",
                              [](const SeenRequest& r) {
                                  // byteByByte makes the responder send one byte per 2 ms, so the
                                  // client must assemble the frame across many receives.
                                  auto replies = AnswerAll(r);
                                  replies[0].byteByByte = true;
                                  return replies;
                              },
                              2, 0},
                    ReplyCase{"StaleReplyAheadIsSkipped",
                              [](const SeenRequest& r) {
                                  // The stale frame carries the previous transaction's identifier;
                                  // the client must skip it and take the real reply sent right
                                  // after in the same write.
                                  const std::vector<uint16_t> stale{0xDEAD, 0xBEEF};
                                  return std::vector<ScriptedReply>{
                                      {ReadReply(WithId(r, static_cast<uint16_t>(r.transactionId - 1)), stale) +
                                       AnswerAll(r)[0].bytes}};
                              },
                              2, 0},
                    ReplyCase{"OtherUnit",
                              [](const SeenRequest& r) {
                                  // A reply built for unit 2 to a request addressed to unit 1.
                                  SeenRequest other = r;
                                  other.unit = 2;
                                  return AnswerAll(other);
                              },
                              MBUS_E_BAD_REPLY, 0},
                    ReplyCase{"Exception",
                              [](const SeenRequest& r) { return std::vector<ScriptedReply>{{ExceptionReply(r, 3)}}; },
                              MBUS_E_EXCEPTION, 3},
                    ReplyCase{"Silent", Silent, MBUS_E_TIMEOUT, 0},
                    // A frame longer than the receive buffer can never be complete.
                    ReplyCase{"TooLongForTheBuffer",
                              [](const SeenRequest& r) {
                                  const std::vector<uint16_t> huge(600, 1);
                                  std::string bytes = ReadReply(r, huge);
                                  // Bytes 4 and 5 are the big-endian length field of the Modbus
                                  // TCP header; 1203 is the unit, function and byte-count bytes
                                  // plus 600 registers of two bytes.
                                  bytes[4] = static_cast<char>((1203 >> 8) & 0xFF);
                                  bytes[5] = static_cast<char>(1203 & 0xFF);
                                  return std::vector<ScriptedReply>{{bytes}};
                              },
                              MBUS_E_TIMEOUT, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TcpTransactions, PeerThatHangsUpLeavesTheHandleOpenButFailing)
{
    // Sends nothing and hangs up after the first request.
    peer_.SetScript([](const SeenRequest&) { return std::vector<ScriptedReply>{{"", 0, false, true}}; });
    EXPECT_EQ(Mbus_Read03(handle_, 1, 10, 2, values_, 64, 200, 1), MBUS_E_TIMEOUT);
    // The hang-up surfaces as a time-out on the read, not as a closed handle.
    EXPECT_EQ(Mbus_TcpIsOpen(handle_), 1);
    // Sending on the dead connection must neither raise SIGPIPE nor succeed;
    // once the peer's reset has come back, sending itself fails.
    int notOpen = 0;
    // The first send after the hang-up may still go out and time out; once the reset is back, at
    // least one of the three reads must fail as not open.
    for (int i = 0; i < 3; ++i) {
        const int32_t r = Mbus_Read03(handle_, 1, 10, 2, values_, 64, 100, 1);
        EXPECT_TRUE(r == MBUS_E_TIMEOUT || r == MBUS_E_NOT_OPEN) << r;
        if (r == MBUS_E_NOT_OPEN)
            ++notOpen;
    }
    EXPECT_GT(notOpen, 0);
}

// A TCP handle is not a COM port: serial setup reports the port closed, yet Mbus_ComClose still
// closes it, so handle_ is nulled to keep TearDown from closing it twice.
TEST_F(TcpTransactions, HandleKindsAndCloseUnderEitherName)
{
    EXPECT_EQ(Mbus_TcpIsOpen(handle_), 1);
    EXPECT_EQ(Mbus_ComIsOpen(handle_), 0);
    EXPECT_EQ(Mbus_ComSetup(handle_, MBUS_COM_SPEED_9600, MBUS_COM_BITS_8, MBUS_COM_PARITY_NONE, MBUS_COM_STOP_1),
              MBUS_E_PORT_CLOSED);
    EXPECT_EQ(Mbus_ComClose(handle_), 0);
    handle_ = nullptr;
}

TEST_F(TcpTransactions, ConcurrentCallersEachGetTheirOwnReply)
{
    constexpr int kRounds = 40;
    // Two threads read in parallel on one handle for 40 rounds, and no caller may receive the
    // reply meant for the other.
    EXPECT_EQ(WrongRepliesOfTwoConcurrentReaders(handle_, kRounds, 100, 300), 0);
}

TEST(TcpOpen, RefusesWhatIsNotADottedAddress)
{
    TcpResponder peer(AnswerAll);
    // Host names, empty text, five parts, an octet above 255, a letter and a middle dot instead of
    // a dot are all refused, although a peer listens on the port.
    const wchar_t* names[] = {L"localhost", L"", L"127.0.0.1.5", L"300.1.1.1", L"127.0.0.x", L"127\u00B70.0.1"};
    for (const wchar_t* name : names)
        EXPECT_EQ(Mbus_TcpOpen(name, peer.Port(), 500), nullptr);
    EXPECT_EQ(Mbus_TcpOpen(nullptr, peer.Port(), 500), nullptr);
}

TEST(TcpOpen, RefusedConnectionFailsAtOnce)
{
    // A bound socket that does not listen keeps the port ours and refuses.
    sockaddr_in address{};
    const int bound = BindLoopback(address);
    ASSERT_GE(bound, 0);
    const auto start = Clock::now();
    // A refusal must come back well inside the 3000 ms connection time-out.
    EXPECT_EQ(Mbus_TcpOpen(L"127.0.0.1", ntohs(address.sin_port), 3000), nullptr);
    EXPECT_LT(MsSince(start), 1000);
    ::close(bound);
}

TEST(TcpOpen, SilentAddressTimesOutWithinTheConnectionTimeout)
{
    // A listener whose accept queue is full drops further handshakes unanswered.
    sockaddr_in address{};
    const int listener = BindLoopback(address);
    ASSERT_GE(listener, 0);
    // A backlog of 0 keeps the accept queue as small as the kernel allows.
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> fillers;
    // Four non-blocking connects fill the queue; their results are not needed, only the queued
    // handshakes.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(50ms);  // let the fillers' handshakes settle

    const auto start = Clock::now();
    EXPECT_EQ(Mbus_TcpOpen(L"127.0.0.1", ntohs(address.sin_port), 300), nullptr);
    const long elapsed = MsSince(start);
    // With a 300 ms time-out the open must take roughly that long, not return at once and not wait
    // for retransmissions.
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 1500);
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

TEST(TcpOpen, ManyHandlesLeaveNothingBehind)
{
    TcpResponder peer(Silent);
    // The peer lives in this process: its end of a connection is one of our
    // descriptors until it has taken the connection and seen it closed.
    auto peerSettled = [&peer](size_t accepted) {
        ASSERT_TRUE(peer.WaitForAccepted(accepted, 5s));
        const auto until = Clock::now() + 5s;
        while (peer.OpenConnections() != 0 && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(peer.OpenConnections(), 0u);
    };
    // Warm up once so lazily created resources of the runtime are not counted.
    Mbus_TcpClose(Mbus_TcpOpen(L"127.0.0.1", peer.Port(), 1000));
    peerSettled(1);
    const size_t threads = EntriesIn("/proc/self/task");
    const size_t descriptors = EntriesIn("/proc/self/fd");

    const auto start = Clock::now();
    for (int i = 0; i < 500; ++i) {
        ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", peer.Port(), 1000);
        ASSERT_NE(handle, nullptr) << i;
        // The next open only once the peer has taken this one: its accept
        // queue then never holds more than one request, so a peer thread
        // starved on a busy machine slows the loop down instead of letting
        // the queue fill, a connection request be dropped and an open wait
        // out the client's one-second retransmission.
        ASSERT_TRUE(peer.WaitForAccepted(i + 2, 5s)) << i;
        ASSERT_EQ(Mbus_TcpClose(handle), 0);
    }
    // Closing must not wait out the receive thread's 500 ms receive time-out.
    EXPECT_LT(MsSince(start), 60000);
    // 501 is the warm-up plus the 500 rounds.
    peerSettled(501);
    // Equal counts show each close ended its receive thread and released its socket.
    EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
    EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);
}

TEST(TcpOpen, CloseWhileTheReceiveThreadWaitsIsPrompt)
{
    TcpResponder peer(Silent);
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", peer.Port(), 1000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(peer.WaitForAccepted(1, 2s));
    const auto start = Clock::now();
    EXPECT_EQ(Mbus_TcpClose(handle), 0);
    // Closing must interrupt the receive thread's wait rather than let it run out.
    EXPECT_LT(MsSince(start), 300);
}

TEST(TcpAvailableList, LocalAddressesInHostOrder)
{
    // A null buffer or zero capacity yields 0 entries.
    EXPECT_EQ(Mbus_TcpAvailableList(nullptr, 4), 0);
    uint32_t addresses[16] = {};
    EXPECT_EQ(Mbus_TcpAvailableList(addresses, 0), 0);

    char host[129] = {};
    ASSERT_EQ(::gethostname(host, 128), 0);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    // The expected list comes from resolving this host's own name for IPv4 stream sockets.
    const int error = ::getaddrinfo(host, nullptr, &hints, &results);
    // Cleared so the check below sees what Mbus_TcpAvailableList left: on a resolver failure other
    // than EAI_SYSTEM, errno must equal the getaddrinfo code.
    errno = 0;
    const int32_t count = Mbus_TcpAvailableList(addresses, 16);
    if (error != 0) {
        EXPECT_EQ(count, 0);
        if (error != EAI_SYSTEM) {
            EXPECT_EQ(errno, error);
        }
        return;
    }
    std::vector<uint32_t> expected;
    for (const addrinfo* e = results; e; e = e->ai_next) {
        const auto* bytes =
            reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in*>(e->ai_addr)->sin_addr);
        expected.push_back(static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
    }
    ::freeaddrinfo(results);
    // The result is capped at the 16 slots offered.
    ASSERT_EQ(count, static_cast<int32_t>(std::min<size_t>(expected.size(), 16)));
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(addresses[i], expected[i]);

    uint32_t first = 0;
    // A capacity of 1 yields only the first address.
    EXPECT_EQ(Mbus_TcpAvailableList(&first, 1), 1);
    EXPECT_EQ(first, expected[0]);
}

// Runs only in the private network namespace, where this process may also
// take its own host name and no resolver query can leave the machine.
TEST(TcpAvailableList, FollowsTheHostName)
{
    const char* privateNet = std::getenv("CPL_PRIVATE_NETNS");
    // unshare(CLONE_NEWUTS) gives this process its own host name, so sethostname changes nothing
    // outside it.
    if (!privateNet || std::string(privateNet) != "1" || ::unshare(CLONE_NEWUTS) != 0) {
        GTEST_SKIP() << "needs the private namespace of the test script";
    }
    struct HostCase
    {
        const char* host;
        int32_t count;
        uint32_t first;
    };
    const HostCase cases[] = {{"localhost", 1, 0x7F000001u}, {"no-such-host.invalid", 0, 0}};
    for (const HostCase& c : cases) {
        ASSERT_EQ(::sethostname(c.host, std::strlen(c.host)), 0);
        uint32_t addresses[4] = {};
        errno = 0;
        EXPECT_EQ(Mbus_TcpAvailableList(addresses, 4), c.count) << c.host;
        if (c.count > 0) {
            EXPECT_EQ(addresses[0], c.first) << c.host;
        } else {
            EXPECT_NE(errno, 0) << "the resolver's error is kept for " << c.host;
        }
    }
}

}  // namespace
}  // namespace mbus_test
