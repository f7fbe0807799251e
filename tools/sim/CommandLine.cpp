/*
 * Turns tk3x0-sim's arguments into SimulatorOptions, starting from the structure's defaults. Every
 * option after the "--" prefix takes exactly one value, which is checked and stored. The first bad
 * value stops parsing with a message in `error`. After the loop, --serial and --pty are checked
 * against each other, and TCP is switched on when no transport was named. --help returns at once
 * with `help` set, whatever follows it.
 */
#include "tools/sim/CommandLine.h"

#include <algorithm>
#include <sstream>

#include "tools/sim/NumberText.h"

namespace tk3x0sim {
namespace {

bool ParseUnits(const std::string& text, std::vector<uint8_t>& units)
{
    // Cleared first so a repeated --unit replaces the earlier list instead of adding to it.
    units.clear();
    // A trailing comma is rejected here because getline reports no empty last item: "1,2," would
    // otherwise parse as 1 and 2.
    if (text.empty() || text.back() == ',')
        return false;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        long unit = 0;
        if (!ParseNumber(item, 1, 247, unit))
            return false;
        // Each id makes one device, so a duplicate such as "1,1" is an error.
        if (std::find(units.begin(), units.end(), unit) != units.end())
            return false;
        units.push_back(static_cast<uint8_t>(unit));
    }
    return !units.empty();
}

bool ParseModel(const std::string& text, uint16_t& model)
{
    // Each model is accepted as its id, short number or full name: "28", "320" and "TK-320" all
    // select the TK-320.
    if (text == "27" || text == "310" || text == "TK-310")
        model = ConfigTable::kTk310;
    else if (text == "28" || text == "320" || text == "TK-320")
        model = ConfigTable::kTk320;
    else
        return false;
    return true;
}

}  // namespace

std::string CommandLine::Usage()
{
    return "Usage: tk3x0-sim [options]\n"
           "Simulates TK-310/TK-320 devices on Modbus TCP and/or a serial line.\n"
           "  --model 27|28          27 or 310: TK-310 (default), 28 or 320: TK-320\n"
           "  --unit N[,N...]        Modbus unit id(s), 1-247 (default 1); one device per id\n"
           "  --version N            firmware version at register 1 (default 20)\n"
           "  --tcp [ADDR:]PORT      Modbus TCP; ADDR defaults to 127.0.0.1, PORT 0 picks one\n"
           "  --serial PATH          answer on this serial device\n"
           "  --pty COMn             make a pseudo-terminal, link it as COMn into --com-dir\n"
           "  --com-dir DIR          folder for the COMn link (point MBUS_COM_DIR here; default .)\n"
           "  --speed BAUD           serial speed (default 9600)\n"
           "  --parity N|E|O         serial parity (default N)\n"
           "  --bits 7|8             data bits (default 8)\n"
           "  --stop 1|2             stop bits (default 1)\n"
           "  --framing rtu|ascii    serial framing (default rtu)\n"
           "  --state FILE           keep the saved configuration in FILE\n"
           "  --reboot-ms N          how long a reboot keeps the device silent (default 1500)\n"
           "Without --tcp, --serial or --pty: --tcp 127.0.0.1:502.\n"
           "Type 'help' at run time for the commands read from standard input.\n";
}

std::optional<SimulatorOptions> CommandLine::Parse(const std::vector<std::string>& args, std::string& error, bool& help)
{
    SimulatorOptions options;
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Arguments after --help are neither read nor checked; the options returned are only those
        // parsed so far.
        if (name == "--help" || name == "-h") {
            help = true;
            return options;
        }
        // Positional arguments are not accepted; every argument must be an option name followed by
        // its value.
        if (name.rfind("--", 0) != 0) {
            error = "unknown argument: " + name;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        long n = 0;
        bool ok = true;
        if (name == "--model") {
            ok = ParseModel(value, options.device.modelId);
        } else if (name == "--unit") {
            ok = ParseUnits(value, options.units);
        } else if (name == "--version") {
            ok = ParseNumber(value, 0, 65535, n);
            // The value is stored before the check; when ok is false the function returns an error
            // below, so the stored value is never used.
            options.device.version = static_cast<uint16_t>(n);
        } else if (name == "--tcp") {
            const auto colon = value.rfind(':');
            const std::string port = colon == std::string::npos ? value : value.substr(colon + 1);
            if (colon != std::string::npos)
                options.tcpAddress = value.substr(0, colon);
            ok = !options.tcpAddress.empty() && ParseNumber(port, 0, 65535, n);
            options.tcpPort = static_cast<uint16_t>(n);
            options.tcp = true;
        } else if (name == "--serial") {
            options.serialOptions.devicePath = value;
            options.serial = true;
        } else if (name == "--pty") {
            options.serialOptions.comName = value;
            // The COM name becomes a link name inside --com-dir, so it must not be empty and must
            // not contain '/'.
            ok = !value.empty() && value.find('/') == std::string::npos;
            options.serial = true;
        } else if (name == "--com-dir") {
            options.serialOptions.comDir = value;
        } else if (name == "--speed") {
            ok = ParseNumber(value, 50, 4000000, n);
            options.serialOptions.line.baud = static_cast<uint32_t>(n);
        } else if (name == "--parity") {
            ok = value == "N" || value == "E" || value == "O";
            // Parity is stored as its letter, 'N', 'E' or 'O'.
            options.serialOptions.line.parity = ok ? value[0] : 'N';
        } else if (name == "--bits") {
            ok = ParseNumber(value, 7, 8, n);
            options.serialOptions.line.dataBits = static_cast<uint8_t>(n);
        } else if (name == "--stop") {
            ok = ParseNumber(value, 1, 2, n);
            options.serialOptions.line.stopBits = static_cast<uint8_t>(n);
        } else if (name == "--framing") {
            ok = value == "rtu" || value == "ascii";
            // Anything that is not "ascii" is stored as RTU, but an unknown word has already set
            // ok to false.
            options.serialOptions.framing = value == "ascii" ? Framing::Ascii : Framing::Rtu;
        } else if (name == "--state") {
            options.device.stateFile = value;
        } else if (name == "--reboot-ms") {
            ok = ParseNumber(value, 0, 600000, n);
            options.device.rebootTime = std::chrono::milliseconds(n);
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    // This is checked after the loop, so --serial and --pty conflict in either order; both set the
    // same serial flag.
    if (!options.serialOptions.devicePath.empty() && !options.serialOptions.comName.empty()) {
        error = "--serial and --pty exclude each other";
        return std::nullopt;
    }
    // With neither transport named the simulator listens on TCP, matching the usage text.
    if (!options.tcp && !options.serial)
        options.tcp = true;
    return options;
}

}  // namespace tk3x0sim
