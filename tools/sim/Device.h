#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/sim/ConfigTable.h"
#include "tools/sim/FaultSettings.h"
#include "tools/sim/RequestLog.h"

namespace tk3x0sim {

struct DeviceOptions
{
    uint16_t modelId = ConfigTable::kTk310;  // 27 TK-310 or 28 TK-320
    uint8_t unit = 1;                        // Modbus unit id the device answers at
    uint16_t version = 20;                   // firmware version at register 1
    std::string stateFile;                   // saved configuration; empty: kept in memory only
    std::chrono::milliseconds rebootTime{1500};
    // Milliseconds since some fixed start; tests pass a hand-driven clock.
    // Empty: the steady clock from the moment the device is made.
    std::function<std::chrono::milliseconds()> clock;
};

// What the device answers to one request, with the faults in force at that
// moment so the transport can delay, split or damage the reply.
struct DeviceReply
{
    std::vector<uint8_t> pdu;  // function code and data, no address or checksum
    FaultSettings faults;
    bool dropConnections = false;  // close TCP connections once this reply is out (reboot)
};

// A simulated TK-310 or TK-320: identification and live registers, its
// model's configuration registers, password protection, the command
// register and the counter preset. Thread-safe; transports call Process.
class Device
{
public:
    // Command codes of register 50 as they arrive on the wire. Any other
    // value is refused, so a master that sends a wrong code is caught.
    enum class Command { RelayOn, RelayOff, RelayPulse, Reboot, FactoryReset, CounterReset, Save };
    static std::optional<Command> DecodeCommand(uint16_t value);

    static constexpr uint16_t kCommandRegister = 50;
    static constexpr uint16_t kEntryFirst = 51;
    static constexpr uint16_t kEntryCount = 8;
    static constexpr uint16_t kProtection = 116;
    static constexpr auto kPulseLength = std::chrono::milliseconds(200);

    // Throws std::invalid_argument for a model id other than 27 or 28.
    explicit Device(DeviceOptions options);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    uint16_t ModelId() const { return table_.ModelId(); }
    uint8_t Unit() const { return unit_; }

    // One request PDU (function code first) addressed to this device.
    // Empty result: the device says nothing (silent, or rebooting).
    std::optional<DeviceReply> Process(uint8_t unit, std::span<const uint8_t> pdu, Transport transport);

    FaultSettings Faults() const;
    void SetFaults(const FaultSettings& faults);

    // Asks every TCP server hosting this device to close its connections.
    void DropConnections();
    // Drop listeners; the callback never runs after Unsubscribe returns.
    int Subscribe(std::function<void()> onDrop);
    void Unsubscribe(int id);

    // What SetRegister and ReleaseRegister did, or why they did nothing.
    enum class Setting {
        Done,
        Identification,  // 0 and 1: fixed by the model and the version
        WriteOnly,       // 50-58: a command or the password entry, taken over the wire only
        Missing,         // a register the model lacks
        NotPinned,       // ReleaseRegister of a register that cannot be pinned
    };

    // Direct access for tests and the console, bypassing faults, limits and
    // the password. ReadRegister gives 0 for a register the device lacks.
    // SetRegister changes a configuration register as an unsaved write does,
    // but the protection at once; presets the counter (4, 5); and pins any
    // other live register (2-17): reads give the value until ReleaseRegister.
    uint16_t ReadRegister(uint16_t address) const;
    Setting SetRegister(uint16_t address, uint16_t value);
    Setting ReleaseRegister(uint16_t address);
    std::map<uint16_t, uint16_t> Pins() const;
    // Fixes the measured input (register 6, in the voltage, current and
    // temperature modes only) or the digital sensor's
    // temperature and humidity; empty: back to the moving signal.
    void SetMeasurement(std::optional<int16_t> value);
    void SetSensor(std::optional<int16_t> temperature, std::optional<int16_t> humidity);

    bool Rebooting() const;
    bool Locked() const;

    // A device that turns a wrong password away: on a protected device the
    // write that completes the entry (its last register) fails with
    // exception 3 unless the entry spells the password or is all zeros. Off
    // at first: any entry is taken. A wrong entry leaves the device locked
    // either way.
    void SetRefuseWrongPassword(bool refuse);

    RequestLog& Requests() { return log_; }
    const RequestLog& Requests() const { return log_; }

private:
    struct Live;
    using Ms = std::chrono::milliseconds;

    Ms Now() const;
    Live LiveAt(Ms now) const;
    uint16_t ReadAt(uint16_t address, const Live& live) const;
    bool Exists(uint16_t address) const;
    bool LockedNow() const;
    void StartSession();
    uint8_t Write(uint16_t address, uint16_t value, Ms now, bool& drop);
    uint8_t RunCommand(Command command, Ms now, bool& drop);
    uint32_t CounterAt(Ms now) const;
    void Rebase(Ms now);
    int32_t Config(uint16_t address) const;

    std::vector<uint8_t> ReadReply(std::span<const uint8_t> pdu, Ms now) const;
    std::vector<uint8_t> WriteReply(std::span<const uint8_t> pdu, Ms now, bool& drop);

    const ConfigTable table_;
    const uint8_t unit_;
    const uint16_t version_;
    const std::string stateFile_;
    const Ms rebootTime_;
    std::function<Ms()> clock_;

    mutable std::mutex mutex_;
    FaultSettings faults_;
    std::map<uint16_t, uint16_t> working_;
    std::map<uint16_t, uint16_t> saved_;
    std::array<uint16_t, kEntryCount> entry_{};
    // Protection as it stood when the session began (start, reboot, or the
    // eight zeros of a relock). A session that switches protection on goes on
    // writing and saving; the next one is locked.
    bool sessionProtected_ = false;
    std::map<uint16_t, uint16_t> pinned_;
    bool refuseWrongPassword_ = false;
    bool relayOn_ = false;
    Ms pulseUntil_{0};
    Ms rebootUntil_{0};
    uint32_t counterBase_ = 0;
    Ms counterBaseTime_{0};
    std::optional<uint16_t> presetHigh_;
    std::optional<int16_t> measurement_;
    std::optional<int16_t> sensorTemperature_;
    std::optional<int16_t> sensorHumidity_;

    std::mutex listenersMutex_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;

    RequestLog log_;
};

}  // namespace tk3x0sim
