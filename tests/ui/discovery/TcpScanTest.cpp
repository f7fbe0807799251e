// Scans of loopback networks with simulated devices on TCP ports 502 and
// 503. They run only in a private network namespace, where the ports are
// free and nothing but loopback exists; elsewhere they are skipped.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DiscoveryTestSupport.h"
#include "ScanCompletion.h"
#include "tests/support/RecordingMessages.h"
#include "tools/sim/TcpServer.h"

using namespace std::chrono_literals;
using discovery_test::RecordingView;

namespace {

struct SimDevice
{
    uint8_t unit;
    uint16_t modelId;  // 27 or 28, or another value the device reports instead
    uint16_t version;
};

struct Server
{
    uint8_t host;  // last octet in the test's network
    uint16_t port;
    std::vector<SimDevice> devices;
};

struct TcpCase
{
    const char* name;
    uint8_t network;  // third octet: every case scans its own 127.87.x.0/24
    std::vector<Server> servers;
    std::vector<DiscoveryRow> rows;  // in any order: the jobs run side by side
};

void PrintTo(const TcpCase& c, std::ostream* out)
{
    *out << c.name;
}

std::shared_ptr<tk3x0sim::Device> MakeDevice(const SimDevice& d)
{
    tk3x0sim::DeviceOptions options;
    options.modelId = d.modelId == 28 ? 28 : 27;
    options.unit = d.unit;
    options.version = d.version;
    auto device = std::make_shared<tk3x0sim::Device>(options);
    if (d.modelId != 27 && d.modelId != 28) {
        tk3x0sim::FaultSettings faults;
        faults.modelIdOverride = d.modelId;
        device->SetFaults(faults);
    }
    return device;
}

std::string Network(uint8_t network)
{
    return "127.87." + std::to_string(network) + ".";
}

class TcpScan : public ::testing::TestWithParam<TcpCase>
{
protected:
    void SetUp() override
    {
        if (!discovery_test::InPrivateNetworkNamespace())
            GTEST_SKIP() << "TCP scans run only in a private network namespace (CPL_PRIVATE_NETNS=1, loopback only)";
    }

    // Simulators on the given hosts; one device object serves every port it is on.
    void StartServers(uint8_t network, const std::vector<Server>& list)
    {
        for (const Server& s : list) {
            auto server = std::make_unique<tk3x0sim::TcpServer>();
            for (const SimDevice& d : s.devices)
                ASSERT_TRUE(server->AddDevice(MakeDevice(d)));
            std::string error;
            ASSERT_TRUE(server->Start(Network(network) + std::to_string(s.host), s.port, &error)) << error;
            servers.push_back(std::move(server));
        }
    }

    DiscoverySettings Settings(uint8_t network, uint32_t probeTimeout)
    {
        // One local address, in the loopback network of the case; never the machine's own.
        return discovery_test::LocalNetworkScan((127u << 24) | (87u << 16) | (uint32_t{network} << 8) | 1u,
                                                probeTimeout);
    }

    discovery_test::TestLanguage language;
    RecordingView view;
    RecordingMessages messages;
    std::vector<std::unique_ptr<tk3x0sim::TcpServer>> servers;
};

TEST_P(TcpScan, FindsWhatAnswersOnEveryHostAndPort)
{
    const TcpCase& c = GetParam();
    StartServers(c.network, c.servers);
    DiscoveryEngine engine(view, messages, language.Table(), Settings(c.network, 9));
    engine.StartScan();
    ASSERT_EQ(engine.TcpJobs().size(), 2u);
    EXPECT_EQ(engine.TcpJobs()[0]->tcpPort, 502u);
    EXPECT_EQ(engine.TcpJobs()[1]->tcpPort, 503u);
    ASSERT_TRUE(discovery_test::RunUntilComplete(engine, 60s));

    EXPECT_THAT(view.rows, ::testing::UnorderedElementsAreArray(c.rows));
    discovery_test::ExpectCompletedWith(view, messages, "MSG_FIND_COMPLETE_SUCCESS", UserMessages::Icon::Information);
    for (auto& server : servers)
        server->Stop();
}

const std::string kNet1 = Network(1);
const std::string kNet2 = Network(2);
const std::string kNet3 = Network(3);

INSTANTIATE_TEST_SUITE_P(Cases, TcpScan,
                         ::testing::Values(
                             // Unit 27 on two hosts of each port: only the lower host is listed,
                             // per port, while the higher host is still asked for other units.
                             // The 503 job asks unit 27 although the 502 job found it: each job
                             // keeps its own probe order.
                             TcpCase{"SameUnitOnTwoHosts",
                                     1,
                                     {{10, 502, {{27, 27, 20}}},
                                      {20, 502, {{27, 27, 21}, {40, 28, 5}}},
                                      {10, 503, {{27, 27, 20}}},
                                      {20, 503, {{27, 27, 21}}}},
                                     {{"27", "TK-310 v20", QString::fromStdString("TCP [" + kNet1 + "10:502]")},
                                      {"40", "TK-320 v5", QString::fromStdString("TCP [" + kNet1 + "20:502]")},
                                      {"27", "TK-310 v20", QString::fromStdString("TCP [" + kNet1 + "10:503]")}}},
                             // A device on port 502 only is the 502 job's find; the 503 job
                             // walks the same hosts and finds nothing there.
                             TcpCase{"DeviceOnPort502Only",
                                     2,
                                     {{30, 502, {{28, 28, 9}}}},
                                     {{"28", "TK-320 v9", QString::fromStdString("TCP [" + kNet2 + "30:502]")}}},
                             // A device that reports a model of another family is listed all the same.
                             TcpCase{"OtherModelIsListed",
                                     3,
                                     {{254, 502, {{99, 5, 1}}}},
                                     {{"99", "Unknown device (ID 5)",
                                       QString::fromStdString("TCP [" + kNet3 + "254:502]")}}}),
                         [](const auto& param) { return std::string(param.param.name); });

class TcpStop : public TcpScan
{};

TEST_F(TcpStop, EndsEveryThreadWithinOneProbeAndKeepsListedRows)
{
    StartServers(4, {{10, 502, {{27, 27, 20}}}, {10, 503, {{27, 27, 20}}}});
    DiscoveryEngine engine(view, messages, language.Table(), Settings(4, 9));
    engine.StartScan();
    ASSERT_TRUE(discovery_test::RunUntilRows(engine, view, 2, 20s));
    // Both threads are now walking the units of host 10, one probe at a time.
    const auto started = std::chrono::steady_clock::now();
    engine.StopScan();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);

    EXPECT_TRUE(engine.TcpJobs().empty());
    EXPECT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.statuses.back(), "FIND_INFO_COMPLETE");
    EXPECT_TRUE(messages.Entries().empty());
    // The scan's connections were closed: the servers see them go.
    for (auto& server : servers) {
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (server->ConnectionCount() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(server->ConnectionCount(), 0u);
        server->Stop();
    }
}

TEST_F(TcpStop, PendingConnectEndsByItsOwnTimeout)
{
    // A listener whose accept queue is full drops new connection requests,
    // so the scan's connect to host 10 hangs as with a silent host.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(502);
    ASSERT_EQ(::inet_pton(AF_INET, (Network(5) + "10").c_str(), &address.sin_addr), 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    DiscoverySettings settings = Settings(5, 9);
    settings.timing.connectTimeout = 400;
    DiscoveryEngine engine(view, messages, language.Table(), settings);
    engine.StartScan();
    const TcpScanJob& job = *engine.TcpJobs().at(0);
    // Hosts 1 to 9 refuse at once; the thread then waits on host 10.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (job.done.load() < 9 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(job.done.load(), 9u);
    std::this_thread::sleep_for(50ms);  // into the connect

    const auto started = std::chrono::steady_clock::now();
    engine.StopScan();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, 400ms + 100ms + 300ms);
    EXPECT_TRUE(engine.TcpJobs().empty());
    EXPECT_TRUE(view.rows.empty());
    ::close(queued);
    ::close(listener);
}

}  // namespace
