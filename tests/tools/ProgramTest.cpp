// tk3x0-sim as a program, and independent masters reading it: mbpoll over
// TCP and RTU, libmodbus through the program's run-time commands.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/tools/LibmodbusClient.h"
#include "tests/tools/TempDir.h"
#include "tools/sim/SerialEndpoint.h"
#include "tools/sim/TcpServer.h"

// environ is passed to posix_spawn so the program inherits the test's environment.
extern char** environ;

namespace tk3x0sim::test {
namespace {

using namespace std::chrono_literals;

// The program with its standard input and output on pipes.
class SimProcess
{
public:
    // The pipes are created close-on-exec. Duplicating them onto standard input, output and error
    // clears that flag for those copies only, so the child keeps just those three. Standard error
    // shares the output pipe, so ReadUntil sees both. If a pipe cannot be made, the object is left
    // with no process and descriptors at -1.
    explicit SimProcess(const std::vector<std::string>& args)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::vector<std::string> all{TK3X0_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, TK3X0_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The parent closes the child's ends, so closing input_ later gives the program end of
        // file, and the output pipe reaches end of file once the program exits.
        input_ = in[1];
        output_ = out[0];
    }
    ~SimProcess()
    {
        // Kills and reaps a program that is still running; Terminate and Wait set pid_ to -1 so
        // that a finished one is left alone.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(input_);
        ::close(output_);
    }

    // Output up to and including the first line that matches, within 5 s.
    std::string ReadUntil(const std::regex& pattern)
    {
        // text_ keeps unread output between calls. Complete lines are taken from it first, and
        // each line that does not match is dropped.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            for (auto eol = text_.find('\n'); eol != std::string::npos; eol = text_.find('\n')) {
                const std::string line = text_.substr(0, eol);
                text_.erase(0, eol + 1);
                if (std::regex_search(line, pattern))
                    return line;
            }
            pollfd p{output_, POLLIN, 0};
            // Polls in 100 ms steps so the 5 s limit is checked even when no output comes.
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char block[256];
            const ssize_t n = ::read(output_, block, sizeof block);
            if (n <= 0)
                break;
            text_.append(block, static_cast<std::size_t>(n));
        }
        // An empty string means no matching line came in time or the output ended; a found line is
        // returned without its newline.
        return {};
    }
    void Command(const std::string& line)
    {
        ASSERT_EQ(::write(input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    void CloseInput()
    {
        ::close(input_);
        input_ = -1;
    }
    // Exit status after a signal, or -1 when it does not end within 3 s.
    int Terminate(int signal)
    {
        ::kill(pid_, signal);
        // 300 checks 10 ms apart give the 3 s limit; a program ended by a signal reports 128 plus
        // the signal number, as shells do.
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // Blocks until the program ends; -1 stands for an end by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string text_;
};

uint16_t TcpPortOf(const std::string& line)
{
    std::smatch m;
    return std::regex_search(line, m, std::regex("127\\.0\\.0\\.1:(\\d+)")) ? static_cast<uint16_t>(std::stoi(m[1]))
                                                                            : 0;
}

TEST(Program, TcpOnLoopbackWithRunTimeCommandsAndACleanEnd)
{
    // Port 0 lets the system choose, and the banner shows the port it got; units 3 and 4 are both
    // served by model 320 devices, which read 28 in register 0.
    SimProcess sim({"--tcp", "0", "--model", "320", "--unit", "3,4"});
    const uint16_t port = TcpPortOf(sim.ReadUntil(std::regex("Modbus TCP on")));
    ASSERT_NE(port, 0) << "the address defaults to 127.0.0.1";
    auto client = LibmodbusClient::Tcp(port, 4);
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.Read(0, 1), (std::vector<uint16_t>{28}));

    // The @4 prefix sends the command to unit 4 alone; each command answers with an ok line, which
    // is awaited before reading.
    sim.Command("@4 model 5\n");
    ASSERT_NE(sim.ReadUntil(std::regex("^ok")), "");
    EXPECT_EQ(client.Read(0, 1), (std::vector<uint16_t>{5}));
    client.SetUnit(3);
    EXPECT_EQ(client.Read(0, 1), (std::vector<uint16_t>{28})) << "only unit 4 was told";

    // Two commands give two ok lines; register 103 now answers with exception 2, and the silent
    // device makes the read run into the 300 ms client timeout.
    sim.Command("exception 103 2\nsilent on\n");
    ASSERT_NE(sim.ReadUntil(std::regex("^ok")), "");
    ASSERT_NE(sim.ReadUntil(std::regex("^ok")), "");
    EXPECT_TRUE(client.Read(0, 1).empty());
    EXPECT_EQ(client.Error(), ETIMEDOUT);
    sim.Command("silent off\nstatus\n");
    EXPECT_NE(sim.ReadUntil(std::regex("exception 103=2")), "");
    // Reading registers 100 to 103 includes the faulted register, so the whole read fails with
    // exception 2, illegal data address.
    EXPECT_TRUE(client.Read(100, 4).empty());
    EXPECT_EQ(client.Error(), EMBXILADD);

    sim.CloseInput();  // runs on without commands until a signal
    EXPECT_EQ(client.Read(0, 1).size(), 1u);
    // SIGTERM ends the program with exit status 0.
    EXPECT_EQ(sim.Terminate(SIGTERM), 0);
}

TEST(Program, InterruptEndsItCleanly)
{
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    ASSERT_NE(sim.ReadUntil(std::regex("Modbus TCP on")), "");
    EXPECT_EQ(sim.Terminate(SIGINT), 0);
}

TEST(Program, QuitCommandAndBadArguments)
{
    SimProcess quitting({"--tcp", "0"});
    quitting.Command("quit\n");
    EXPECT_EQ(quitting.Wait(), 0);

    // Each list is refused: an unknown model, a TCP address off the loopback, and --pty together
    // with --serial; only a nonzero exit is checked.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--model", "30"},
                                                 {"--tcp", "10.0.0.1:502"},
                                                 {"--pty", "COM1", "--serial", "/dev/null"}}) {
        SimProcess bad(args);
        EXPECT_NE(bad.Wait(), 0) << args[0] << " " << args[1];
    }
}

TEST(Program, PseudoTerminalLinkedIntoTheComFolder)
{
    TempDir dir;
    // The program links its pseudo-terminal as COM6 in the given folder, at 19200 baud with odd
    // parity, which the RTU client below must match.
    SimProcess sim({"--pty", "COM6", "--com-dir", dir.Path().string(), "--speed", "19200", "--parity", "O"});
    ASSERT_NE(sim.ReadUntil(std::regex("linked as")), "");
    auto client = LibmodbusClient::Rtu(dir.File("COM6"), 19200, 'O', 8, 1);
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.Read(0, 2), (std::vector<uint16_t>{27, 20}));
    EXPECT_EQ(sim.Terminate(SIGTERM), 0);
    // symlink_status looks at the link itself, so even a dangling link would count; after SIGTERM
    // none may be left.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("COM6"))));
}

// mbpoll: a master nobody here wrote.
std::string RunMbpoll(const std::string& args)
{
    std::string output;
    // Standard error is merged into the output so a failure message shows in the assertion text;
    // an empty string comes back if the shell cannot be started.
    FILE* pipe = ::popen(("mbpoll " + args + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char block[256];
    while (const std::size_t n = std::fread(block, 1, sizeof block, pipe))
        output.append(block, n);
    ::pclose(pipe);
    return output;
}

TEST(Mbpoll, ReadsTheSimulatorOverTcpAndRtu)
{
    // Skips rather than fails where mbpoll is missing.
    if (std::system("command -v mbpoll > /dev/null") != 0)
        GTEST_SKIP() << "mbpoll is not installed";
    // One device with default options serves both a TCP server and a serial endpoint.
    auto device = std::make_shared<Device>(DeviceOptions{});
    TcpServer server;
    server.AddDevice(device);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // -0: register numbers as on the wire; -1: one poll
    std::string out = RunMbpoll("-m tcp -p " + std::to_string(server.Port()) + " -a 1 -0 -r 0 -c 2 -1 127.0.0.1");
    EXPECT_NE(out.find("[0]: \t27"), std::string::npos) << out;
    EXPECT_NE(out.find("[1]: \t20"), std::string::npos) << out;
    out = RunMbpoll("-m tcp -p " + std::to_string(server.Port()) + " -a 1 -0 -r 104 -c 1 -1 127.0.0.1");
    // Register 104 of a default device reads 25.
    EXPECT_NE(out.find("[104]: \t25"), std::string::npos) << out;

    TempDir dir;
    SerialEndpoint serial;
    serial.AddDevice(device);
    SerialOptions options;
    options.comDir = dir.Path().string();
    options.comName = "COM2";
    ASSERT_TRUE(serial.Start(options));
    // The endpoint keeps its default line settings here, which mbpoll matches with 9600 baud and
    // no parity.
    out = RunMbpoll("-m rtu -b 9600 -P none -a 1 -0 -r 0 -c 2 -1 " + dir.File("COM2"));
    EXPECT_NE(out.find("[0]: \t27"), std::string::npos) << out;
    // Two TCP polls and one RTU poll, all recorded by the shared device.
    EXPECT_EQ(device->Requests().Count(), 3u);
}

}  // namespace
}  // namespace tk3x0sim::test
