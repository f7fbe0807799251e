/*
 * Checks the simulator's command-line parser and its interactive console. Parser tests go through
 * a local Parse wrapper that turns CommandLine::Parse's out-parameters into an optional result
 * plus the error text. ConsoleTest builds a Simulator with units 1 and 2 and a Console over it,
 * sends lines through Execute, then reads each device's fault settings and registers directly to
 * see what a command changed. Cases inside one test run in order and build on the state left by
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "tools/sim/CommandLine.h"
#include "tools/sim/Console.h"

namespace tk3x0sim::test {
namespace {

using Args = std::vector<std::string>;

// The help flag is dropped. The reason text is copied out only when a target is given, so a
// failing case can look for the argument it names.
std::optional<SimulatorOptions> Parse(const Args& args, std::string* error = nullptr)
{
    std::string reason;
    bool help = false;
    auto options = CommandLine::Parse(args, reason, help);
    if (error)
        *error = reason;
    return options;
}

TEST(CommandLine, DefaultsToTcpOnLoopbackPort502)
{
    // No arguments at all must still give a usable configuration: TCP only, unit 1, model id 27.
    const auto options = Parse({});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->tcp);
    EXPECT_FALSE(options->serial);
    EXPECT_EQ(options->tcpAddress, "127.0.0.1");
    EXPECT_EQ(options->tcpPort, 502);
    EXPECT_EQ(options->units, std::vector<uint8_t>{1});
    EXPECT_EQ(options->device.modelId, 27);
}

TEST(CommandLine, OptionsAreTakenOver)
{
    // Each option is checked against the field it fills; "--model 320" is expected to land as
    // model id 28.
    auto options = Parse({"--tcp", "1502", "--model", "320", "--unit", "5,6", "--version", "18", "--state", "s.txt",
                          "--reboot-ms", "200"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->tcpAddress, "127.0.0.1");
    EXPECT_EQ(options->tcpPort, 1502);
    EXPECT_EQ(options->device.modelId, 28);
    EXPECT_EQ(options->units, (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(options->device.version, 18);
    EXPECT_EQ(options->device.stateFile, "s.txt");
    EXPECT_EQ(options->device.rebootTime.count(), 200);

    // A serial-side option without any TCP option turns TCP off.
    options = Parse({"--pty", "COM3", "--com-dir", "/tmp/x", "--framing", "ascii", "--bits", "7", "--parity", "E",
                     "--speed", "19200", "--stop", "2"});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->tcp) << "a serial line alone";
    EXPECT_TRUE(options->serial);
    EXPECT_EQ(options->serialOptions.comName, "COM3");
    EXPECT_EQ(options->serialOptions.comDir, "/tmp/x");
    EXPECT_EQ(options->serialOptions.framing, Framing::Ascii);
    EXPECT_EQ(options->serialOptions.line, (LineSettings{19200, 'E', 7, 2}));

    // The address:port form sets the address too; port 0 is accepted here.
    options = Parse({"--tcp", "127.0.0.2:0", "--serial", "/dev/ttyUSB0"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->tcp && options->serial);
    EXPECT_EQ(options->tcpAddress, "127.0.0.2");
    EXPECT_EQ(options->serialOptions.devicePath, "/dev/ttyUSB0");
}

TEST(CommandLine, WrongArgumentsAreNamed)
{
    // Each bad argument list is paired with the text the error must contain. The list covers unit
    // 0 and 248 out of range, a repeated unit, a trailing comma, a port above 65535, an empty
    // host, a missing value, a stray word, a pty name with a slash, and --pty together with
    // --serial, where the later option is the one named.
    const std::pair<Args, const char*> cases[] = {
        {{"--unit", "0"}, "--unit"},
        {{"--unit", "248"}, "--unit"},
        {{"--unit", "1,1"}, "--unit"},
        {{"--unit", "1,"}, "--unit"},
        {{"--model", "29"}, "--model"},
        {{"--parity", "X"}, "--parity"},
        {{"--bits", "9"}, "--bits"},
        {{"--stop", "3"}, "--stop"},
        {{"--framing", "tcp"}, "--framing"},
        {{"--tcp", "70000"}, "--tcp"},
        {{"--tcp", ":1"}, "--tcp"},
        {{"--speed"}, "--speed"},
        {{"stray"}, "stray"},
        {{"--bogus", "1"}, "--bogus"},
        {{"--pty", "a/b"}, "--pty"},
        {{"--pty", "COM1", "--serial", "/dev/ttyS0"}, "--serial"},
    };
    for (const auto& [args, named] : cases) {
        std::string error;
        // An empty optional means the parse was refused; args[0] labels the failing case.
        EXPECT_FALSE(Parse(args, &error)) << args[0];
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

class ConsoleTest : public ::testing::Test
{
protected:
    static SimulatorOptions TwoUnits()
    {
        SimulatorOptions options;
        options.units = {1, 2};
        return options;
    }
    std::string Run(const std::string& line)
    {
        bool quit = false;
        // Every command here is expected to leave quit unset; only "quit" may set it.
        std::string out = console.Execute(line, quit);
        EXPECT_FALSE(quit) << line;
        return out;
    }
    // The index is 0-based, so Unit(1) is the device with unit address 2; at() throws on a bad
    // index instead of reading past the end.
    Device& Unit(std::size_t i) { return *simulator.Devices().at(i); }

    // Declared before console, so it is built first; Console holds onto this simulator.
    Simulator simulator{TwoUnits()};
    Console console{simulator};
};

TEST_F(ConsoleTest, FaultCommandsChangeEveryDeviceOrTheOneAddressed)
{
    struct Case
    {
        const char* line;
        std::function<bool(const FaultSettings&)> holds;
    };
    // These run in sequence and accumulate. After "exception 103 2", "exception 104 4" leaves two
    // entries. "exception 103 off" then removes only 103 and leaves one, and "exception off"
    // empties the map.
    const Case cases[] = {
        {"silent on", [](const FaultSettings& f) { return f.silent; }},
        {"silent off", [](const FaultSettings& f) { return !f.silent; }},
        {"crc-error on", [](const FaultSettings& f) { return f.brokenChecksum; }},
        {"model 5", [](const FaultSettings& f) { return f.modelIdOverride == 5; }},
        {"model off", [](const FaultSettings& f) { return !f.modelIdOverride; }},
        {"exception 103 2", [](const FaultSettings& f) { return f.exceptions.at(103) == 2; }},
        {"exception 104 4", [](const FaultSettings& f) { return f.exceptions.size() == 2; }},
        {"exception 103 off",
         [](const FaultSettings& f) { return f.exceptions.count(103) == 0 && f.exceptions.size() == 1; }},
        {"exception off", [](const FaultSettings& f) { return f.exceptions.empty(); }},
        {"delay 300", [](const FaultSettings& f) { return f.delay.count() == 300; }},
        {"split 3 5", [](const FaultSettings& f) { return f.splitPieces == 3 && f.splitGap.count() == 5; }},
        {"split off", [](const FaultSettings& f) { return f.splitPieces == 1; }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), "ok\n") << c.line;
        // A line without an @ prefix goes to both units, so both must show the change.
        EXPECT_TRUE(c.holds(Unit(0).Faults())) << c.line;
        EXPECT_TRUE(c.holds(Unit(1).Faults())) << c.line;
    }
    // "@2" addresses unit 2 alone, which is Unit(1); unit 1 keeps silent off from the earlier
    // "silent off".
    EXPECT_EQ(Run("@2 silent on"), "ok\n");
    EXPECT_FALSE(Unit(0).Faults().silent);
    EXPECT_TRUE(Unit(1).Faults().silent);
}

TEST_F(ConsoleTest, WrongCommandsChangeNothing)
{
    for (const char* line : {"silent maybe", "silent", "delay -1", "delay x", "exception 103 0", "exception 103",
                             "split 0 5", "split 3", "model -1", "set 104", "input high", "sensor 1", "jump"}) {
        const std::string out = Run(line);
        EXPECT_NE(out, "ok\n") << line;
        EXPECT_FALSE(out.empty()) << line;
    }
    // Addressing a unit that does not exist is reported and reaches no device.
    EXPECT_EQ(Run("@9 silent on"), "no device with unit 9\n");
    // Unit 1 still holds every default, so none of the refused lines above changed anything.
    const FaultSettings f = Unit(0).Faults();
    EXPECT_FALSE(f.silent);
    EXPECT_EQ(f.delay.count(), 0);
    EXPECT_TRUE(f.exceptions.empty());
    EXPECT_EQ(f.splitPieces, 1u);
}

TEST_F(ConsoleTest, RegistersMeasurementsAndTheRecord)
{
    // With register 100 at 2, the "input" value shows up in register 6.
    EXPECT_EQ(Run("set 100 2"), "ok\n");
    EXPECT_EQ(Run("input 1234"), "ok\n");
    EXPECT_EQ(Unit(0).ReadRegister(6), 1234);
    EXPECT_EQ(Run("set 100 8"), "ok\n");
    EXPECT_EQ(Run("sensor -55 45"), "ok\n");
    // Register 11 holds -55 as the 16-bit pattern 65481; the cast back to int16_t recovers the
    // sign.
    EXPECT_EQ(static_cast<int16_t>(Unit(1).ReadRegister(11)), -55);
    EXPECT_EQ(Unit(1).ReadRegister(12), 45);

    // Fed straight to unit 2 over TCP, this request is recorded as function 3, register 0, value
    // 2, in the line checked below.
    const std::vector<uint8_t> read{3, 0, 0, 0, 2};
    Unit(1).Process(2, read, Transport::Tcp);
    EXPECT_EQ(Run("@2 requests"), "tcp unit 2 function 3 register 0 value 2\n");
    EXPECT_EQ(Run("clear"), "ok\n");
    // "clear" drops the recorded requests, so the list prints nothing.
    EXPECT_EQ(Run("requests"), "");
    // Unit 2 reports the default model 27 and version 20.
    EXPECT_NE(Run("status").find("unit 2: model 27 version 20"), std::string::npos);

    bool quit = false;
    console.Execute("quit", quit);
    EXPECT_TRUE(quit);
}

// `set` either changes what a read of the register gives or says why not;
// never "ok" for nothing.
TEST_F(ConsoleTest, SetActsOnEveryRegisterClassOrSaysWhyNot)
{
    // A measuring mode with a fixed input, so the computed values hold still.
    ASSERT_EQ(Run("set 100 2"), "ok\n");
    // The same fixed input serves as the value that "auto" restores for registers 6 and 16.
    ASSERT_EQ(Run("input 1234"), "ok\n");
    const struct
    {
        const char* line;
        uint16_t address;
        int32_t reads;        // on both units afterwards
        const char* refusal;  // empty: "ok"
    } cases[] = {
        {"set 104 30", 104, 30, ""},                   // configuration
        {"set 116 1", 116, 1, ""},                     // configuration: the protection
        {"set 4 3", 4, 3, ""},                         // counter, high half
        {"set 5 7", 5, 7, ""},                         // counter, low half
        {"set 2 4096", 2, 4096, ""},                   // status word
        {"set 3 1", 3, 1, ""},                         //
        {"set 6 77", 6, 77, ""},                       // measured input
        {"set 6 auto", 6, 1234, ""},                   // back to the measurement
        {"set 7 2300", 7, 2300, ""},                   // supply voltage
        {"set 9 5", 9, 5, ""},                         // unused
        {"set 11 -55", 11, -55, ""},                   // digital sensor
        {"set 12 45", 12, 45, ""},                     //
        {"set 16 600", 16, 600, ""},                   // converted value
        {"set 17 900", 17, 900, ""},                   // analogue output
        {"set 16 auto", 16, 1234, ""},                 // conversion off: the input
        {"set 0 28", 0, 27, "identifies the device"},  // identification
        {"set 1 3", 1, 20, "identifies the device"},   //
        {"set 50 1", 50, 0, "write-only"},             // command register
        {"set 58 65", 58, 0, "write-only"},            // password entry
        {"set 151 5", 151, 0, "model 27 has no register 151"},
        {"set 300 5", 300, 0, "model 27 has no register 300"},
        {"set 104 auto", 104, 30, "'auto' releases the live registers"},
        {"set 4 auto", 4, 3, "'auto' releases the live registers"},
    };
    for (const auto& c : cases) {
        const std::string out = Run(c.line);
        // An empty refusal string marks a case that must answer "ok".
        if (*c.refusal == 0) {
            EXPECT_EQ(out, "ok\n") << c.line;
        } else {
            // A refusal must come back once per unit: the reply begins with unit 1's line and also
            // contains unit 2's line.
            EXPECT_EQ(out.rfind("unit 1: ", 0), 0u) << c.line << ": " << out;
            EXPECT_NE(out.find("\nunit 2: "), std::string::npos) << c.line << ": " << out;
            EXPECT_NE(out.find(c.refusal), std::string::npos) << c.line << ": " << out;
            EXPECT_EQ(out.find("ok"), std::string::npos) << c.line << ": " << out;
        }
        // c.reads is cast to uint16_t, so -55 is compared as 65481, the way the register holds it.
        for (std::size_t unit = 0; unit < 2; ++unit)
            EXPECT_EQ(Unit(unit).ReadRegister(c.address), static_cast<uint16_t>(c.reads))
                << c.line << " unit " << unit + 1;
    }
    // Register 116 was set to 1 above, and the device counts as locked right after that, with no
    // further step.
    EXPECT_TRUE(Unit(0).Locked()) << "protection set from the console holds at once";

    // Aimed at one unit, the other keeps its own value.
    EXPECT_EQ(Run("@2 set 6 5"), "ok\n");
    EXPECT_EQ(Unit(1).ReadRegister(6), 5);
    EXPECT_EQ(Unit(0).ReadRegister(6), 1234);
    // The pinned list shows 6 as 5 on unit 2 and 11 as 65481, the unsigned form of -55. Register
    // 16 is missing because "set 16 auto" released it.
    EXPECT_NE(Run("@2 status").find("pinned: 2=4096 3=1 6=5 7=2300 9=5 11=65481 12=45 17=900"), std::string::npos);
}

}  // namespace
}  // namespace tk3x0sim::test
