/*
 * Parses one console line into words and applies it to the simulator's devices: all of them, or,
 * with a leading @N, only those whose unit is N. Fault commands go through changeFaults, which
 * copies each target's FaultSettings, edits the copy and stores it back, so fields the command
 * does not name keep their values. Register, input and sensor commands call the Device setters
 * directly, while status and requests format what the devices report. A recognised command with
 * bad arguments answers the shared usage text. model, drop and input also require an exact word
 * count to be recognised at all; any other count falls through to the unknown-command answer.
 */
#include "tools/sim/Console.h"

#include <functional>
#include <iomanip>
#include <sstream>
#include <vector>

#include "tools/sim/NumberText.h"

namespace tk3x0sim {
namespace {

// Only the exact lowercase words count, so "On" or "1" give nullopt, which the callers turn into
// the usage answer.
std::optional<bool> OnOff(const std::string& text)
{
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    return std::nullopt;
}

// Names used in the requests listing; "?" is reached only for a value outside the four
// enumerators.
const char* TransportName(Transport transport)
{
    switch (transport) {
    case Transport::Tcp:
        return "tcp";
    case Transport::Rtu:
        return "rtu";
    case Transport::Ascii:
        return "ascii";
    case Transport::Direct:
        return "direct";
    }
    return "?";
}

// Each ReadRegister call locks and samples the clock on its own, so the status, counter and input
// shown can come from slightly different moments. A pinned register shows its pinned value. The
// model shown is the real one, and an override appears only in the fault line. Status and counter
// join two registers, high word first: registers 2 = 0x0008 and 3 = 0x0001 print as status
// 0x00080001.
std::string Status(const Device& device)
{
    const FaultSettings f = device.Faults();
    std::ostringstream out;
    out << "unit " << unsigned{device.Unit()} << ": model " << device.ModelId() << " version " << device.ReadRegister(1)
        << (device.Rebooting() ? ", rebooting" : "") << (device.Locked() ? ", locked" : "") << "\n  status 0x"
        << std::hex << std::setw(8) << std::setfill('0')
        << (uint32_t{device.ReadRegister(2)} << 16 | device.ReadRegister(3)) << std::dec << " counter "
        << (uint32_t{device.ReadRegister(4)} << 16 | device.ReadRegister(5)) << " input "
        << static_cast<int16_t>(device.ReadRegister(6)) << " mode " << device.ReadRegister(100)
        << "\n  faults:" << (f.silent ? " silent" : "") << (f.brokenChecksum ? " crc-error" : "");
    // The override replaces register 0 only in Modbus replies, so it is listed here as a fault.
    if (f.modelIdOverride)
        out << " model=" << *f.modelIdOverride;
    if (f.delay.count() > 0)
        out << " delay=" << f.delay.count() << "ms";
    // A split is listed only above one piece, which matches "split off" setting the piece count to
    // 1.
    if (f.splitPieces > 1)
        out << " split=" << f.splitPieces << "x" << f.splitGap.count() << "ms";
    // exceptions maps a register address to the exception code sent for requests that touch it.
    for (const auto& [reg, code] : f.exceptions)
        out << " exception " << reg << "=" << unsigned{code};
    // Pins come from "set" on live registers and stay until "set REG auto".
    const auto pins = device.Pins();
    if (!pins.empty()) {
        out << "\n  pinned:";
        for (const auto& [reg, value] : pins)
            out << " " << reg << "=" << value;
    }
    out << "\n  requests received: " << device.Requests().Count() << "\n";
    return out.str();
}

// What `set` did to one device, or why it left the register alone.
std::string SetAnswer(Device::Setting setting, long address, const Device& device)
{
    const std::string reg = "register " + std::to_string(address);
    // Done gives "ok". Each refusal names the register and the way round it: the model command, a
    // Modbus write, or the range that auto can release.
    switch (setting) {
    case Device::Setting::Done:
        break;
    case Device::Setting::Identification:
        return reg + " identifies the device: use 'model N' or start with --version";
    case Device::Setting::WriteOnly:
        return reg + " is write-only: write it over Modbus";
    case Device::Setting::Missing:
        return "model " + std::to_string(device.ModelId()) + " has no " + reg;
    case Device::Setting::NotPinned:
        return "'auto' releases the live registers 2-3 and 6-17 only";
    }
    return "ok";
}

}  // namespace

// Keep this text in step with the commands and ranges that Execute accepts.
std::string Console::Help()
{
    return "Commands (prefix @N to aim at unit N only):\n"
           "  silent on|off           answer nothing, as with the cable pulled\n"
           "  crc-error on|off        send serial replies with a wrong CRC/LRC\n"
           "  model N|off             report model id N at register 0\n"
           "  exception REG CODE|off  answer requests touching REG with exception CODE\n"
           "  exception off           no chosen exceptions\n"
           "  delay MS                wait MS milliseconds before each reply\n"
           "  split N GAP|off         send replies in N pieces, GAP ms apart\n"
           "  drop                    close the open TCP connections\n"
           "  set REG VALUE|auto      configuration (unsaved) or counter 4/5, bypassing checks;\n"
           "                          other live registers 2-17: reads give VALUE until auto\n"
           "  input VALUE|auto        fix the measured input (register 6); acts only in the\n"
           "                          measuring modes of register 100 (2-6, TK-320 also 11, 12)\n"
           "  sensor TEMP HUM|auto    fix the digital sensor's temperature and humidity\n"
           "  requests                list the requests received; clear empties the list\n"
           "  status                  state and faults of every device\n"
           "  quit                    stop the simulator\n";
}

std::string Console::Execute(const std::string& line, bool& quit)
{
    // Splitting on whitespace ignores repeated and trailing spaces, and a blank line answers
    // nothing.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return "";

    std::vector<std::shared_ptr<Device>> targets = simulator_.Devices();
    // words[0] is never empty, because stream extraction yields only non-empty words.
    if (words[0][0] == '@') {
        long unit = 0;
        // Units run from 0 to 255, and a bare "@" fails the parse and reports a bad unit.
        if (!ParseNumber(words[0].substr(1), 0, 255, unit))
            return "bad unit: " + words[0] + "\n";
        // Every device with that unit is kept, so several devices sharing one unit all receive the
        // command.
        std::erase_if(targets, [unit](const auto& d) { return d->Unit() != unit; });
        if (targets.empty())
            return "no device with unit " + std::to_string(unit) + "\n";
        words.erase(words.begin());
        // "@N" with no command after it does nothing and prints nothing.
        if (words.empty())
            return "";
    }
    const std::string& command = words[0];
    // Past the last word arg gives an empty string, so tests such as arg(1) == "off" need no
    // bounds check of their own.
    const auto arg = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    // Each target gets its own read-change-write of its FaultSettings, and the answer is always
    // "ok".
    const auto changeFaults = [&](const std::function<void(FaultSettings&)>& change) {
        for (const auto& device : targets) {
            FaultSettings f = device->Faults();
            change(f);
            device->SetFaults(f);
        }
        return std::string("ok\n");
    };
    const std::string usage = "usage: see 'help'\n";
    long a = 0;
    long b = 0;

    if (command == "help")
        return Help();
    if (command == "quit" || command == "exit") {
        quit = true;
        return "";
    }
    if (command == "status") {
        std::string out;
        // The endpoints are listed even under @N; only the device blocks are filtered.
        for (const auto& endpoint : simulator_.Endpoints())
            out += endpoint + "\n";
        for (const auto& device : targets)
            out += Status(*device);
        return out;
    }
    if (command == "silent" || command == "crc-error") {
        const auto on = OnOff(arg(1));
        // Exactly two words: "silent on extra" gets the usage text.
        if (!on || words.size() != 2)
            return usage;
        const bool silent = command == "silent";
        return changeFaults([&](FaultSettings& f) { (silent ? f.silent : f.brokenChecksum) = *on; });
    }
    // Only the two-word form is recognised; "model" alone falls through to the unknown-command
    // answer.
    if (command == "model" && words.size() == 2) {
        if (arg(1) == "off")
            return changeFaults([](FaultSettings& f) { f.modelIdOverride.reset(); });
        if (!ParseNumber(arg(1), 0, 65535, a))
            return usage;
        return changeFaults([a](FaultSettings& f) { f.modelIdOverride = static_cast<uint16_t>(a); });
    }
    if (command == "exception") {
        // "exception off" clears every chosen exception, while "exception REG off" removes only
        // the one for REG.
        if (words.size() == 2 && arg(1) == "off")
            return changeFaults([](FaultSettings& f) { f.exceptions.clear(); });
        if (words.size() != 3 || !ParseNumber(arg(1), 0, 65535, a))
            return usage;
        if (arg(2) == "off")
            return changeFaults([a](FaultSettings& f) { f.exceptions.erase(static_cast<uint16_t>(a)); });
        // Codes run from 1 to 255, and the chosen code is sent unchanged in the exception reply.
        if (!ParseNumber(arg(2), 1, 255, b))
            return usage;
        return changeFaults(
            [a, b](FaultSettings& f) { f.exceptions[static_cast<uint16_t>(a)] = static_cast<uint8_t>(b); });
    }
    if (command == "delay") {
        if (words.size() != 2 || !ParseNumber(arg(1), 0, 60000, a))
            return usage;
        return changeFaults([a](FaultSettings& f) { f.delay = std::chrono::milliseconds(a); });
    }
    if (command == "split") {
        // "split off" restores a single piece with no gap, which Status then treats as no split.
        if (words.size() == 2 && arg(1) == "off")
            return changeFaults([](FaultSettings& f) {
                f.splitPieces = 1;
                f.splitGap = {};
            });
        // Pieces run from 1 to 256 and the gap from 0 to 10000 ms.
        if (words.size() != 3 || !ParseNumber(arg(1), 1, 256, a) || !ParseNumber(arg(2), 0, 10000, b))
            return usage;
        return changeFaults([a, b](FaultSettings& f) {
            f.splitPieces = static_cast<unsigned>(a);
            f.splitGap = std::chrono::milliseconds(b);
        });
    }
    if (command == "drop" && words.size() == 1) {
        for (const auto& device : targets)
            device->DropConnections();
        return "ok\n";
    }
    if (command == "set") {
        // Values run from -32768 to 65535, so signed and unsigned forms are both accepted; the
        // cast stores -1 as 0xFFFF. "set REG auto" releases a pin instead of writing.
        const bool release = arg(2) == "auto";
        if (words.size() != 3 || !ParseNumber(arg(1), 0, 65535, a) ||
            (!release && !ParseNumber(arg(2), -32768, 65535, b)))
            return usage;
        const auto address = static_cast<uint16_t>(a);
        std::string answers;
        bool refused = false;
        for (const auto& device : targets) {
            const Device::Setting setting =
                release ? device->ReleaseRegister(address) : device->SetRegister(address, static_cast<uint16_t>(b));
            // Once any target refuses, the answer lists every unit, including the ones that did
            // take the value.
            refused = refused || setting != Device::Setting::Done;
            answers += "unit " + std::to_string(device->Unit()) + ": " + SetAnswer(setting, a, *device) + "\n";
        }
        return refused ? answers : "ok\n";
    }
    if (command == "input" && words.size() == 2) {
        std::optional<int16_t> value;
        // "auto" leaves value empty, which returns register 6 to its generated wave.
        if (arg(1) != "auto") {
            if (!ParseNumber(arg(1), -32768, 32767, a))
                return usage;
            value = static_cast<int16_t>(a);
        }
        for (const auto& device : targets)
            device->SetMeasurement(value);
        return "ok\n";
    }
    if (command == "sensor") {
        std::optional<int16_t> temperature;
        std::optional<int16_t> humidity;
        // Only the two-word "sensor auto" clears both overrides; otherwise both values are
        // required.
        if (!(words.size() == 2 && arg(1) == "auto")) {
            if (words.size() != 3 || !ParseNumber(arg(1), -32768, 32767, a) || !ParseNumber(arg(2), -32768, 32767, b))
                return usage;
            temperature = static_cast<int16_t>(a);
            humidity = static_cast<int16_t>(b);
        }
        for (const auto& device : targets)
            device->SetSensor(temperature, humidity);
        return "ok\n";
    }
    if (command == "requests") {
        std::ostringstream out;
        // Requests are listed device by device in target order, each from a snapshot of that
        // device's log.
        for (const auto& device : targets)
            for (const auto& r : device->Requests().Snapshot())
                out << TransportName(r.transport) << " unit " << unsigned{r.unit} << " function "
                    << unsigned{r.function} << " register " << r.address << " value " << r.value << "\n";
        return out.str();
    }
    if (command == "clear") {
        for (const auto& device : targets)
            device->Requests().Clear();
        return "ok\n";
    }
    // The echo includes any @N prefix, because it prints the raw line.
    return "unknown command: " + line + " (try 'help')\n";
}

}  // namespace tk3x0sim
