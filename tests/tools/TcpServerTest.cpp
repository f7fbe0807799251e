/*
 * Checks the TCP server that hosts several simulated devices on one loopback port and routes each
 * request by its unit number. The fixture adds a model 27 device as unit 1 and a model 28 device
 * as unit 2 before Start. It starts on port 0, so the system picks a free port that Port() then
 * reports to the libmodbus clients. The tests cover routing, writes and exceptions, the request
 * record, injected faults, dropped connections, the reboot, a prompt Stop and the allowed
 * addresses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/tools/LibmodbusClient.h"
#include "tools/sim/TcpServer.h"

namespace tk3x0sim::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Counts the entries of a folder; on /proc/self/task and /proc/self/fd that gives the process's
// threads and open descriptors.
std::size_t Count(const char* folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::shared_ptr<Device> MakeDevice(uint16_t model, uint8_t unit, std::chrono::milliseconds rebootTime = 300ms)
{
    DeviceOptions options;
    options.modelId = model;
    options.unit = unit;
    // rebootTime is 300 ms unless the caller gives another value; the reboot test waits for it to
    // pass.
    options.rebootTime = rebootTime;
    return std::make_shared<Device>(options);
}

// Polls every 2 ms and returns true as soon as condition holds; returns false once limit (2 s by
// default) has passed with the condition still false.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 2s)
{
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class TcpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.AddDevice(tk310));
        ASSERT_TRUE(server.AddDevice(tk320));
        std::string error;
        ASSERT_TRUE(server.Start("127.0.0.1", 0, &error)) << error;
        ASSERT_NE(server.Port(), 0);
    }

    std::shared_ptr<Device> tk310 = MakeDevice(27, 1);
    std::shared_ptr<Device> tk320 = MakeDevice(28, 2);
    TcpServer server;
};

TEST_F(TcpServerTest, EachUnitIsAnsweredByItsOwnDevice)
{
    auto client = LibmodbusClient::Tcp(server.Port());
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.Read(0, 2), (std::vector<uint16_t>{27, 20}));
    client.SetUnit(2);
    EXPECT_EQ(client.Read(0, 2), (std::vector<uint16_t>{28, 20}));
    client.SetUnit(3);
    // A unit with no device gets no reply at all, so the client times out.
    EXPECT_TRUE(client.Read(0, 2).empty());
    EXPECT_EQ(client.Error(), ETIMEDOUT) << "nobody has unit 3";
    client.SetUnit(1);
    EXPECT_EQ(client.Read(0, 1), (std::vector<uint16_t>{27})) << "the connection is still good";
    EXPECT_FALSE(server.AddDevice(MakeDevice(27, 4))) << "devices are added before the start";
}

TEST_F(TcpServerTest, WritesExceptionsAndTheRecordReachAcrossTheWire)
{
    auto client = LibmodbusClient::Tcp(server.Port());
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Write(104, 30));
    EXPECT_EQ(client.Read(104, 1), (std::vector<uint16_t>{30}));
    // The device refuses 9999 for register 104 with exception 3, which libmodbus reports as
    // EMBXILVAL.
    EXPECT_FALSE(client.Write(104, 9999));
    EXPECT_EQ(client.Error(), EMBXILVAL);
    EXPECT_TRUE(client.Read(150, 1).empty());
    EXPECT_EQ(client.Error(), EMBXILADD);
    // Rejected requests are recorded too, in arrival order, each with its unit, function, address,
    // value or count, and transport.
    const std::vector<RecordedRequest> expected = {{1, 6, 104, 30, Transport::Tcp},
                                                   {1, 3, 104, 1, Transport::Tcp},
                                                   {1, 6, 104, 9999, Transport::Tcp},
                                                   {1, 3, 150, 1, Transport::Tcp}};
    EXPECT_EQ(tk310->Requests().Snapshot(), expected);
    EXPECT_EQ(tk320->Requests().Count(), 0u);
}

TEST_F(TcpServerTest, SilenceDelayAndSplitReplies)
{
    // A 400 ms timeout leaves room for the 150 ms delay and the 90 ms of split gaps below.
    auto client = LibmodbusClient::Tcp(server.Port(), 1, 400);
    ASSERT_TRUE(client.Connect());
    FaultSettings faults;
    faults.silent = true;
    tk310->SetFaults(faults);
    EXPECT_TRUE(client.Read(0, 2).empty());
    EXPECT_EQ(client.Error(), ETIMEDOUT);

    // Each step starts again from default faults, so only one fault is active at a time.
    faults = {};
    faults.delay = 150ms;
    tk310->SetFaults(faults);
    auto start = Clock::now();
    EXPECT_EQ(client.Read(0, 2).size(), 2u);
    EXPECT_GE(Clock::now() - start, 150ms);

    faults = {};
    faults.splitPieces = 4;
    faults.splitGap = 30ms;
    tk310->SetFaults(faults);
    start = Clock::now();
    EXPECT_EQ(client.Read(0, 2), (std::vector<uint16_t>{27, 20}));
    EXPECT_GE(Clock::now() - start, 90ms) << "three pauses between four pieces";

    faults = {};
    // Exception 4 on register 103 fails the whole read of registers 100 to 103, and libmodbus
    // reports it as EMBXSFAIL.
    faults.exceptions[103] = 4;
    tk310->SetFaults(faults);
    EXPECT_TRUE(client.Read(100, 4).empty());
    EXPECT_EQ(client.Error(), EMBXSFAIL);
}

TEST_F(TcpServerTest, DroppedConnectionsCanBeOpenedAgain)
{
    auto client = LibmodbusClient::Tcp(server.Port());
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Read(0, 1).size(), 1u);
    ASSERT_EQ(server.ConnectionCount(), 1u);
    tk320->DropConnections();  // any device of the server drops them all
    ASSERT_TRUE(WaitUntil([&] { return server.ConnectionCount() == 0; }));
    // The server has closed the client's connection, so reads fail until the client closes and
    // connects again.
    EXPECT_TRUE(client.Read(0, 1).empty());
    client.Close();
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.Read(0, 1).size(), 1u);
}

TEST_F(TcpServerTest, RebootIsEchoedThenDropsTheConnectionAndStaysSilentForAMoment)
{
    auto client = LibmodbusClient::Tcp(server.Port());
    ASSERT_TRUE(client.Connect());
    // The write is echoed, so Write succeeds, before the server drops every connection.
    ASSERT_TRUE(client.Write(50, 0xA4F4));
    ASSERT_TRUE(WaitUntil([&] { return server.ConnectionCount() == 0; }));
    client.Close();
    ASSERT_TRUE(client.Connect());
    // A new connection is accepted, but the device does not answer while it reboots.
    EXPECT_TRUE(client.Read(0, 1).empty());
    EXPECT_EQ(client.Error(), ETIMEDOUT);
    ASSERT_TRUE(WaitUntil([&] { return !tk310->Rebooting(); }));
    EXPECT_EQ(client.Read(0, 1).size(), 1u);
}

TEST(TcpServer, StopIsPromptAndLeavesNoThreadOrDescriptorBehind)
{
    std::thread([] {}).join();  // ThreadSanitizer starts a helper thread with the first thread
    // The baselines are taken before the server exists, so the counts afterwards show anything it
    // left open.
    const std::size_t threadsBefore = Count("/proc/self/task");
    const std::size_t fdsBefore = Count("/proc/self/fd");
    {
        auto device = MakeDevice(27, 1);
        FaultSettings faults;
        faults.delay = 10s;
        device->SetFaults(faults);
        TcpServer server;
        server.AddDevice(device);
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        // One idle connection and one client waiting on the 10 s delay both have to be torn down
        // by Stop.
        auto idle = LibmodbusClient::Tcp(server.Port());
        ASSERT_TRUE(idle.Connect());
        bool answered = true;
        std::thread waiting([&] {
            // The 20 s timeout means only Stop can end this read within the test.
            auto client = LibmodbusClient::Tcp(server.Port(), 1, 20000);
            answered = client.Connect() && !client.Read(0, 1).empty();
        });
        // Stop is called only once the waiting request has reached the device, so a reply is
        // pending when it runs.
        ASSERT_TRUE(device->Requests().WaitForCount(1, 2s));
        const auto start = Clock::now();
        server.Stop();
        EXPECT_LT(Clock::now() - start, 1s);
        waiting.join();
        // The read that Stop cut off returns no registers.
        EXPECT_FALSE(answered);
    }
    // After the scope, the server and its clients are gone, and both counts must match the
    // baselines.
    EXPECT_EQ(Count("/proc/self/task"), threadsBefore);
    EXPECT_EQ(Count("/proc/self/fd"), fdsBefore);
}

TEST(TcpServer, OnlyLoopbackAddressesAndFreePorts)
{
    struct Case
    {
        std::string address;
        bool allowed;
    };
    std::vector<Case> cases = {
        {"127.0.0.1", true}, {"127.1.2.3", true}, {"localhost", false}, {"", false}, {"127.0.0.1.1", false}};
    // Inside a private network namespace other addresses are ours to use.
    const char* netns = std::getenv("CPL_PRIVATE_NETNS");
    // Outside a private network namespace, the wildcard address and another private address must
    // be refused too.
    if (!netns || std::string(netns) != "1")
        cases.insert(cases.end(), {{"0.0.0.0", false}, {"10.1.2.3", false}});
    for (const auto& c : cases) {
        TcpServer server;
        server.AddDevice(MakeDevice(27, 1));
        std::string error;
        EXPECT_EQ(server.Start(c.address, 0, &error), c.allowed) << c.address;
        // An error message is given exactly when Start fails.
        EXPECT_EQ(error.empty(), c.allowed) << c.address << ": " << error;
    }
    TcpServer first;
    ASSERT_TRUE(first.Start("127.0.0.1", 0));
    TcpServer second;
    std::string error;
    // A port already bound by first is refused, and the error names that port.
    EXPECT_FALSE(second.Start("127.0.0.1", first.Port(), &error)) << "port in use";
    EXPECT_NE(error.find(std::to_string(first.Port())), std::string::npos) << error;
}

}  // namespace
}  // namespace tk3x0sim::test
