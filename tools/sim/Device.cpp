/*
 * Simulates one TK-310 or TK-320 Modbus unit. It keeps working and saved copies of the
 * configuration registers and derives the live registers 2-17 from a millisecond clock through
 * LiveAt. Process is the entry point for transports: it logs the request, then, under mutex_,
 * returns nothing while silent or rebooting, and otherwise dispatches read-holding and
 * write-single PDUs through ReadReply and WriteReply to Write and RunCommand. The console setters
 * take the same mutex_, so they never interleave with a request. Connection-drop listeners have
 * their own mutex and are called by DropConnections.
 */
#include "tools/sim/Device.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "modbus/mbus.h"
#include "tools/sim/StateFile.h"

namespace tk3x0sim {
namespace {

using Ms = std::chrono::milliseconds;

// A pulse period of 1000 ms: IO2 is high during the first 500 ms of each second, and the counter
// gains one at each whole-second boundary.
constexpr int64_t kPulsePeriodMs = 1000;  // IO2 toggles twice a second, one pulse a second
// A reading of +9999 or -9999 counts as a sensor fault and sets no threshold bits.
constexpr int kSensorFault = 9999;

constexpr uint32_t kIo2Bit = 1u << 18;
constexpr uint32_t kRelayBit = 1u << 19;
// Each measured quantity owns two status bits: the first means above the upper threshold, the next
// means below the lower one. Voltage, for example, uses bit 20 for above and bit 21 for below.
constexpr int kVoltageBits = 20;
constexpr int kCurrentBits = 22;
constexpr int kTemperatureBits = 24;
constexpr int kHumidityBits = 26;

struct CommandCode
{
    Device::Command command;
    uint16_t code;
};

// The values written to the command register that DecodeCommand maps to actions; any other value
// is refused with code 3.
constexpr CommandCode kCommands[] = {
    {Device::Command::RelayOn, 0x37B6},      {Device::Command::RelayOff, 0x37B7},
    {Device::Command::RelayPulse, 0x37B8},   {Device::Command::Reboot, 0xA4F4},
    {Device::Command::FactoryReset, 0xA2C8}, {Device::Command::CounterReset, 0xF225},
    {Device::Command::Save, 0x472C},
};

enum class Measured { None, Voltage, Current, Temperature, Digital };

// Maps the operating mode in register 100 to the quantity that register 6 carries. Modes 11 and 12
// measure only on the TK-320, and every unlisted mode measures nothing.
Measured MeasuredIn(uint16_t model, int32_t mode)
{
    switch (mode) {
    case 2:
        return Measured::Voltage;
    case 3:
        return Measured::Current;
    case 4:
    case 5:
    case 6:
        return Measured::Temperature;
    case 8:
        return Measured::Digital;
    case 11:
        return model == ConfigTable::kTk320 ? Measured::Voltage : Measured::None;
    case 12:
        return model == ConfigTable::kTk320 ? Measured::Current : Measured::None;
    default:
        return Measured::None;
    }
}

// Mode 0 counts on both models, mode 1 only on the TK-310, and 11 and 12 only on the TK-320. On
// the TK-320, modes 11 and 12 therefore count and measure at the same time.
bool Counting(uint16_t model, int32_t mode)
{
    if (mode == 0)
        return true;
    if (model == ConfigTable::kTk310)
        return mode == 1;
    return mode == 11 || mode == 12;
}

// A sine of the clock: at t = 5000 ms with a 20000 ms period the phase is pi/2, so centre 500 and
// amplitude 300 give 800.
int16_t Wave(Ms t, int centre, int amplitude, int64_t periodMs)
{
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(t.count() % periodMs) / periodMs;
    return static_cast<int16_t>(centre + std::lround(amplitude * std::sin(phase)));
}

// Rounds toward negative infinity: FloorDiv(-1, 1000) is -1, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// High when t mod 1000 is below 500: t = 1499 is high, t = 1500 is low.
bool Io2High(Ms t)
{
    return t.count() - FloorDiv(t.count(), kPulsePeriodMs) * kPulsePeriodMs < kPulsePeriodMs / 2;
}

int16_t Clamp16(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

// Integer scaling in 64 bits, truncated toward zero and clamped to 16 bits. Equal input limits
// return outMin instead of dividing by zero.
int16_t Linear(int64_t v, int64_t inMin, int64_t inMax, int64_t outMin, int64_t outMax)
{
    if (inMax == inMin)
        return Clamp16(outMin);
    return Clamp16(outMin + (v - inMin) * (outMax - outMin) / (inMax - inMin));
}

// The comparisons are strict, so a value equal to a threshold sets neither bit.
uint32_t ThresholdBits(int value, int32_t upper, int32_t lower, int firstBit)
{
    if (value == kSensorFault || value == -kSensorFault)
        return 0;
    uint32_t bits = 0;
    if (value > upper)
        bits |= 1u << firstBit;
    if (value < lower)
        bits |= 1u << (firstBit + 1);
    return bits;
}

std::vector<uint8_t> Exception(uint8_t function, uint8_t code)
{
    // The request's function code with the exception bit set, followed by the code, as Modbus
    // exception responses are built.
    return {static_cast<uint8_t>(function | MBUS_FUNCTION_EXCEPTION_BIT), code};
}

// The live registers that SetRegister pins: all but the identification and
// the counter, which it presets instead.
bool Pinnable(uint16_t address)
{
    return address >= 2 && address <= 17 && address != 4 && address != 5;
}

ConfigTable TableFor(uint16_t modelId)
{
    // Called in the constructor's initialiser list, so an unknown model fails before any other
    // state exists.
    auto table = ConfigTable::ForModel(modelId);
    if (!table)
        throw std::invalid_argument("model id must be 27 (TK-310) or 28 (TK-320)");
    return *table;
}

}  // namespace

struct Device::Live
{
    // One instant's live values, computed once per read so that every register in a reply agrees.
    uint32_t status = 0;
    uint32_t counter = 0;
    int16_t input = 0;
    uint16_t supply = 0;
    int16_t sensorTemperature = 0;
    int16_t sensorHumidity = 0;
    int16_t converted = 0;
    int16_t output = 0;
};

std::optional<Device::Command> Device::DecodeCommand(uint16_t value)
{
    for (const auto& c : kCommands)
        if (value == c.code)
            return c.command;
    return std::nullopt;
}

// Starts from the factory values and overlays the state file. A loaded value is kept only if the
// model has that register and Accepts it, so bad or foreign entries fall back to factory.
Device::Device(DeviceOptions options)
    : table_(TableFor(options.modelId)),
      unit_(options.unit),
      version_(options.version),
      stateFile_(std::move(options.stateFile)),
      rebootTime_(options.rebootTime),
      clock_(std::move(options.clock))
{
    // Without an injected clock, time counts milliseconds from construction.
    if (!clock_) {
        const auto start = std::chrono::steady_clock::now();
        clock_ = [start] { return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start); };
    }
    for (const auto& reg : table_.Registers())
        working_[reg.address] = static_cast<uint16_t>(reg.factory);
    if (!stateFile_.empty()) {
        for (const auto& [address, value] : StateFile(stateFile_).Load(table_.ModelId())) {
            const ConfigRegister* reg = table_.Find(address);
            if (reg && table_.Accepts(*reg, value))
                working_[address] = value;
        }
    }
    // The loaded values count as saved, so a Reboot before any Save returns to them.
    saved_ = working_;
    counterBaseTime_ = Now();
    StartSession();
}

Device::~Device() = default;

Device::Ms Device::Now() const
{
    return clock_();
}

// Gives 0 for registers the model lacks, so the TK-310 reads output mode 150 as 0. Values come
// signed or unsigned according to the register's range.
int32_t Device::Config(uint16_t address) const
{
    const ConfigRegister* reg = table_.Find(address);
    if (!reg)
        return 0;
    return ConfigTable::Interpret(*reg, working_.at(address));
}

// Counts whole-second boundaries crossed since the base time: base 1500 ms and now 3200 ms give 3
// - 1 = 2 pulses. Outside a counting mode the counter stays at counterBase_. Taking the maximum
// with 0 keeps a clock earlier than the base from subtracting, and the uint32_t sum wraps past
// 0xFFFFFFFF.
uint32_t Device::CounterAt(Ms now) const
{
    if (!Counting(table_.ModelId(), Config(100)))
        return counterBase_;
    const int64_t pulses = FloorDiv(now.count(), kPulsePeriodMs) - FloorDiv(counterBaseTime_.count(), kPulsePeriodMs);
    return counterBase_ + static_cast<uint32_t>(std::max<int64_t>(pulses, 0));
}

// Folds the pulses counted so far into the base. It must run before register 100 changes, because
// CounterAt judges the whole interval by the current mode.
void Device::Rebase(Ms now)
{
    counterBase_ = CounterAt(now);
    counterBaseTime_ = now;
}

Device::Live Device::LiveAt(Ms now) const
{
    const uint16_t model = table_.ModelId();
    const Measured measured = MeasuredIn(model, Config(100));
    const int32_t correction = Config(102);
    const int32_t sensorType = Config(101);
    const bool io2 = Io2High(now);

    Live live;
    // Temperature is in tenths, 228 plus or minus 20 over a minute, plus the correction in
    // register 102. A console override replaces the whole sum, including the correction.
    live.sensorTemperature = sensorTemperature_.value_or(Clamp16(Wave(now, 228, 20, 60000) + correction));
    // Sensor type 4 produces a wave around 1013 instead of the humidity wave around 45.
    live.sensorHumidity =
        sensorHumidity_.value_or(sensorType == 4 ? Wave(now, 1013, 3, 30000) : Wave(now, 45, 5, 40000));

    switch (measured) {
    case Measured::Voltage:
        live.input = measurement_.value_or(Wave(now, 500, 300, 20000));
        break;
    case Measured::Current:
        live.input = measurement_.value_or(Wave(now, 1200, 600, 20000));
        break;
    case Measured::Temperature:
        live.input = measurement_.value_or(Clamp16(Wave(now, 215, 30, 60000) + correction));
        break;
    case Measured::Digital:
        live.input = live.sensorTemperature;
        break;
    case Measured::None:
        // Without a measuring mode, register 6 mirrors IO2 as 1 or 0.
        live.input = io2 ? 1 : 0;
        break;
    }

    const int32_t upper = Config(104);
    const int32_t lower = Config(105);
    uint32_t thresholds = 0;
    switch (measured) {
    case Measured::Voltage:
        thresholds = ThresholdBits(live.input, upper, lower, kVoltageBits);
        break;
    case Measured::Current:
        thresholds = ThresholdBits(live.input, upper, lower, kCurrentBits);
        break;
    case Measured::Temperature:
        thresholds = ThresholdBits(live.input, upper, lower, kTemperatureBits);
        break;
    case Measured::Digital:
        // On the TK-320, register 103 nonzero with sensor type 1-3 compares humidity and uses bits
        // 26 and 27; otherwise the temperature bits 24 and 25 are used.
        if (model == ConfigTable::kTk320 && Config(103) != 0 && sensorType >= 1 && sensorType <= 3)
            thresholds = ThresholdBits(live.sensorHumidity, upper, lower, kHumidityBits);
        else
            thresholds = ThresholdBits(live.sensorTemperature, upper, lower, kTemperatureBits);
        break;
    case Measured::None:
        break;
    }
    constexpr uint32_t kAbove = 0x5500000;  // the even bits 20, 22, 24, 26
    // The odd bits 21, 23, 25 and 27, one "below" bit for each quantity.
    constexpr uint32_t kBelow = kAbove << 1;

    bool relay = false;
    if (model == ConfigTable::kTk310) {
        // Register 103 chooses the relay: 1 follows any above bit, 2 any below bit, and anything
        // else takes the relay commands, with a pulse holding until pulseUntil_.
        switch (Config(103)) {
        case 1:
            relay = (thresholds & kAbove) != 0;
            break;
        case 2:
            relay = (thresholds & kBelow) != 0;
            break;
        default:
            relay = relayOn_ || now < pulseUntil_;
            break;
        }
        // Only the TK-310 reports a supply, a wave around 2400; on the TK-320 register 7 stays 0.
        live.supply = static_cast<uint16_t>(Wave(now, 2400, 6, 7000));
    } else {
        // Output modes 1 and 2 follow the input, scaled through registers 153-156 when 152 is set
        // and otherwise clamped to 0-2000. Modes 3 and 4 output the fixed value in 151, and every
        // other mode outputs 0.
        switch (Config(150)) {
        case 1:
        case 2:
            live.output = Config(152) != 0 ? Linear(live.input, Config(153), Config(154), Config(155), Config(156))
                                           : Clamp16(std::clamp<int32_t>(live.input, 0, 2000));
            break;
        case 3:
        case 4:
            live.output = Clamp16(Config(151));
            break;
        default:
            break;
        }
    }

    live.status = thresholds | (io2 ? kIo2Bit : 0) | (relay ? kRelayBit : 0);
    live.counter = CounterAt(now);
    // With 130 set, input 500 is mapped from 131..132 = 0..2000 to 133..134 = 0..1000 and becomes
    // 250.
    live.converted =
        Config(130) != 0 ? Linear(live.input, Config(131), Config(132), Config(133), Config(134)) : live.input;
    return live;
}

bool Device::Exists(uint16_t address) const
{
    // Every address from 0 to 17 exists, even those that ReadAt has no live value for, which read
    // 0 unless pinned.
    return address <= 17 || (address >= kCommandRegister && address < kEntryFirst + kEntryCount) ||
           table_.Find(address) != nullptr;
}

uint16_t Device::ReadAt(uint16_t address, const Live& live) const
{
    // Pins come first, so a pinned live register ignores the generated value until it is released.
    if (auto pin = pinned_.find(address); pin != pinned_.end())
        return pin->second;
    switch (address) {
    case 0:
        return table_.ModelId();
    case 1:
        return version_;
    case 2:
        return static_cast<uint16_t>(live.status >> 16);
    case 3:
        return static_cast<uint16_t>(live.status);
    case 4:
        return static_cast<uint16_t>(live.counter >> 16);
    case 5:
        return static_cast<uint16_t>(live.counter);
    case 6:
        return static_cast<uint16_t>(live.input);
    case 7:
        return live.supply;
    case 11:
        return static_cast<uint16_t>(live.sensorTemperature);
    case 12:
        return static_cast<uint16_t>(live.sensorHumidity);
    case 16:
        return static_cast<uint16_t>(live.converted);
    case 17:
        return static_cast<uint16_t>(live.output);
    default:
        break;
    }
    auto it = working_.find(address);
    return it == working_.end() ? 0 : it->second;
}

void Device::StartSession()
{
    // Protection is latched at session start, so a Modbus write to the protection register does
    // not lock or unlock until StartSession runs again. That happens at construction, Reboot,
    // FactoryReset, an all-zero entry, or a console set of that register.
    sessionProtected_ = Config(kProtection) != 0;
}

// Compares only low bytes, so 0xFF7A matches 'z'. It stops at the first matching NUL: the entry
// z,e,t,r,a,0 against the stored zetra,0 unlocks at k = 5. A full match with no NUL also unlocks.
bool Device::LockedNow() const
{
    if (!sessionProtected_)
        return false;
    // The entry unlocks when it spells the stored password, compared as texts.
    for (uint16_t k = 0; k < kEntryCount; ++k) {
        const uint8_t entered = entry_[k] & 0xFF;
        const uint8_t stored = working_.at(ConfigTable::kPasswordFirst + k) & 0xFF;
        if (entered != stored)
            return true;
        if (entered == 0)
            return false;
    }
    return false;
}

// Results are Modbus exception codes: 0 for done, 3 for a value the device refuses, 4 when saving
// to the state file fails.
uint8_t Device::RunCommand(Command command, Ms now, bool& drop)
{
    // Without a state file, persisting always succeeds.
    const auto persist = [this] { return stateFile_.empty() || StateFile(stateFile_).Save(table_.ModelId(), saved_); };
    switch (command) {
    case Command::RelayOn:
    case Command::RelayOff:
    case Command::RelayPulse:
        if (table_.ModelId() != ConfigTable::kTk310)
            return 3;  // the TK-320 has no relay
        // The relay pulse needs version 19 or later.
        if (command == Command::RelayPulse && version_ < 19)
            return 3;
        relayOn_ = command == Command::RelayOn;
        // A pulse clears the steady on state, so the relay falls back to off once the pulse ends.
        pulseUntil_ = command == Command::RelayPulse ? now + kPulseLength : Ms(0);
        return 0;
    case Command::Reboot:
        // What was not saved is lost; the counter survives.
        Rebase(now);
        working_ = saved_;
        relayOn_ = false;
        pulseUntil_ = Ms(0);
        entry_ = {};
        StartSession();
        presetHigh_.reset();
        // Until rebootUntil_, Process answers nothing, and drop asks the transports to close their
        // connections.
        rebootUntil_ = now + rebootTime_;
        drop = true;
        return 0;
    case Command::FactoryReset:
        // A factory reset also saves at once, but it neither clears the password entry nor
        // reboots.
        Rebase(now);
        for (const auto& reg : table_.Registers())
            working_[reg.address] = static_cast<uint16_t>(reg.factory);
        saved_ = working_;
        StartSession();
        return persist() ? 0 : 4;
    case Command::CounterReset:
        counterBase_ = 0;
        counterBaseTime_ = now;
        presetHigh_.reset();
        return 0;
    case Command::Save:
        saved_ = working_;
        return persist() ? 0 : 4;
    }
    return 3;
}

// Returns 0 or the Modbus exception code for the reply: 1 while locked, 2 for an address the
// device lacks or a read-only one, 3 for a refused value.
uint8_t Device::Write(uint16_t address, uint16_t value, Ms now, bool& drop)
{
    if (!Exists(address))
        return 2;
    // The counter halves are the only writable live registers, and they stay behind the lock.
    if (address == 4 || address == 5) {
        if (LockedNow())
            return 1;
        // The preset arrives high half first; the low half completes it.
        if (address == 4) {
            presetHigh_ = value;
        } else {
            // A low half with no high half before it keeps the current high half: counter
            // 0x00012345, after writing 0x0010 to register 5, becomes 0x00010010.
            const uint32_t high = presetHigh_.value_or(static_cast<uint16_t>(CounterAt(now) >> 16));
            counterBase_ = (high << 16) | value;
            counterBaseTime_ = now;
            presetHigh_.reset();
        }
        return 0;
    }
    if (address <= 17)
        return 2;  // identification and live values are read-only
    if (address == kCommandRegister) {
        if (LockedNow())
            return 1;
        const auto command = DecodeCommand(value);
        return command ? RunCommand(*command, now, drop) : 3;
    }
    // The entry registers take writes while locked, since they are the way to unlock.
    if (address >= kEntryFirst && address < kEntryFirst + kEntryCount) {
        entry_[address - kEntryFirst] = value;
        const bool completes = address == kEntryFirst + kEntryCount - 1;
        const bool cleared = std::all_of(entry_.begin(), entry_.end(), [](uint16_t c) { return c == 0; });
        if (cleared)
            StartSession();  // the relock
        // The entry stays as written, so a repeated write is refused too.
        if (refuseWrongPassword_ && completes && !cleared && LockedNow())
            return 3;
        return 0;
    }
    // reg cannot be null here: Exists passed, and the address lies above 17 and outside the
    // command and entry range.
    const ConfigRegister* reg = table_.Find(address);
    if (LockedNow())
        return 1;
    if (!table_.Accepts(*reg, value))
        return 3;
    if (address == 100)
        Rebase(now);
    working_[address] = value;
    return 0;
}

std::vector<uint8_t> Device::ReadReply(std::span<const uint8_t> pdu, Ms now) const
{
    // pdu[0] is the function code; a read request is exactly 5 bytes.
    if (pdu.size() != 5)
        return Exception(pdu[0], 3);
    const uint16_t first = static_cast<uint16_t>(pdu[1] << 8 | pdu[2]);
    const uint16_t count = static_cast<uint16_t>(pdu[3] << 8 | pdu[4]);
    // 1 to 125 registers per read, as Modbus allows, so the byte count fits in one byte.
    if (count == 0 || count > 125)
        return Exception(pdu[0], 3);
    if (first + count > 0x10000)
        return Exception(pdu[0], 2);
    // Chosen exceptions are checked across the whole range before existence, so a chosen code wins
    // over address errors.
    for (uint32_t a = first; a < first + count; ++a) {
        auto it = faults_.exceptions.find(static_cast<uint16_t>(a));
        if (it != faults_.exceptions.end())
            return Exception(pdu[0], it->second);
    }
    for (uint32_t a = first; a < first + count; ++a)
        if (!Exists(static_cast<uint16_t>(a)))
            return Exception(pdu[0], 2);

    const Live live = LiveAt(now);
    std::vector<uint8_t> reply{pdu[0], static_cast<uint8_t>(count * 2)};
    for (uint32_t a = first; a < first + count; ++a) {
        uint16_t v = ReadAt(static_cast<uint16_t>(a), live);
        // The model override changes only Modbus replies; ReadRegister still gives the real model
        // id.
        if (a == 0 && faults_.modelIdOverride)
            v = *faults_.modelIdOverride;
        if (a >= kCommandRegister && a < kEntryFirst + kEntryCount)
            v = 0;  // write-only
        reply.push_back(static_cast<uint8_t>(v >> 8));
        reply.push_back(static_cast<uint8_t>(v));
    }
    return reply;
}

std::vector<uint8_t> Device::WriteReply(std::span<const uint8_t> pdu, Ms now, bool& drop)
{
    // A successful write echoes the request PDU unchanged.
    if (pdu.size() != 5)
        return Exception(pdu[0], 3);
    const uint16_t address = static_cast<uint16_t>(pdu[1] << 8 | pdu[2]);
    const uint16_t value = static_cast<uint16_t>(pdu[3] << 8 | pdu[4]);
    auto it = faults_.exceptions.find(address);
    if (it != faults_.exceptions.end())
        return Exception(pdu[0], it->second);
    const uint8_t code = Write(address, value, now, drop);
    if (code != 0)
        return Exception(pdu[0], code);
    return {pdu.begin(), pdu.end()};
}

// Returns nullopt when no reply is to be sent. The request is logged before the lock and before
// the silent check, so requests show up in the log even while silent or rebooting. The reply
// carries a copy of the faults for the transport to apply.
std::optional<DeviceReply> Device::Process(uint8_t unit, std::span<const uint8_t> pdu, Transport transport)
{
    if (pdu.empty())
        return std::nullopt;
    const auto word = [&](std::size_t i) -> uint16_t {
        return pdu.size() > i + 1 ? static_cast<uint16_t>(pdu[i] << 8 | pdu[i + 1]) : 0;
    };
    log_.Add({unit, pdu[0], word(1), word(3), transport});

    std::lock_guard lock(mutex_);
    const Ms now = Now();
    if (faults_.silent || now < rebootUntil_)
        return std::nullopt;
    DeviceReply reply;
    switch (pdu[0]) {
    case MBUS_FUNCTION_READ_HOLDING:
        reply.pdu = ReadReply(pdu, now);
        break;
    case MBUS_FUNCTION_WRITE_SINGLE:
        reply.pdu = WriteReply(pdu, now, reply.dropConnections);
        break;
    default:
        reply.pdu = Exception(pdu[0], 1);
        break;
    }
    reply.faults = faults_;
    return reply;
}

FaultSettings Device::Faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

void Device::SetFaults(const FaultSettings& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void Device::DropConnections()
{
    // Each subscribed callback runs while listenersMutex_ is held.
    std::lock_guard lock(listenersMutex_);
    for (auto& [id, callback] : listeners_)
        callback();
}

// Listener ids are handed out in increasing order and never reused; Unsubscribe takes the id back.
int Device::Subscribe(std::function<void()> onDrop)
{
    std::lock_guard lock(listenersMutex_);
    listeners_[nextListener_] = std::move(onDrop);
    return nextListener_++;
}

void Device::Unsubscribe(int id)
{
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(id);
}

uint16_t Device::ReadRegister(uint16_t address) const
{
    std::lock_guard lock(mutex_);
    return ReadAt(address, LiveAt(Now()));
}

// The console path skips the lock, Accepts and Exists, writing config only to working_, so the
// value is unsaved and a Reboot discards it. Register 4 or 5 replaces its half at once, unlike a
// Modbus preset, which waits for the low half.
Device::Setting Device::SetRegister(uint16_t address, uint16_t value)
{
    std::lock_guard lock(mutex_);
    const Ms now = Now();
    if (address == 4 || address == 5) {
        const uint32_t counter = CounterAt(now);
        counterBase_ = address == 4 ? (uint32_t{value} << 16) | (counter & 0xFFFF) : (counter & 0xFFFF0000) | value;
        counterBaseTime_ = now;
        return Setting::Done;
    }
    if (Pinnable(address)) {
        pinned_[address] = value;
        return Setting::Done;
    }
    if (table_.Find(address)) {
        if (address == 100)
            Rebase(now);
        working_[address] = value;
        if (address == kProtection)
            StartSession();
        return Setting::Done;
    }
    // Registers 0 and 1 identify the device and cannot be set.
    if (address <= 1)
        return Setting::Identification;
    // Addresses in the command and entry range exist but read as 0, so they are reported as
    // write-only.
    return Exists(address) ? Setting::WriteOnly : Setting::Missing;
}

Device::Setting Device::ReleaseRegister(uint16_t address)
{
    std::lock_guard lock(mutex_);
    // Releasing a pinnable register that is not pinned still reports Done.
    if (!Pinnable(address))
        return Setting::NotPinned;
    pinned_.erase(address);
    return Setting::Done;
}

std::map<uint16_t, uint16_t> Device::Pins() const
{
    std::lock_guard lock(mutex_);
    return pinned_;
}

void Device::SetMeasurement(std::optional<int16_t> value)
{
    std::lock_guard lock(mutex_);
    measurement_ = value;
}

void Device::SetSensor(std::optional<int16_t> temperature, std::optional<int16_t> humidity)
{
    std::lock_guard lock(mutex_);
    sensorTemperature_ = temperature;
    sensorHumidity_ = humidity;
}

bool Device::Rebooting() const
{
    std::lock_guard lock(mutex_);
    return Now() < rebootUntil_;
}

void Device::SetRefuseWrongPassword(bool refuse)
{
    std::lock_guard lock(mutex_);
    refuseWrongPassword_ = refuse;
}

bool Device::Locked() const
{
    std::lock_guard lock(mutex_);
    return LockedNow();
}

}  // namespace tk3x0sim
