#pragma once

// A simulated TK-310 or TK-320 reached over loopback TCP or over a
// pseudo-terminal in RTU or ASCII, and the settings that point the link at
// it. The device's clock stands still unless the test moves it, so its live
// registers hold still too.

#include "app/AppSettings.h"
#include "link/LiveDisplayTimer.h"
#include "link/LiveValues.h"
#include "tools/sim/Device.h"
#include "tools/sim/SerialEndpoint.h"
#include "tools/sim/TcpServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

enum class Wire { Tcp, Rtu, Ascii };

inline const char* WireName(Wire wire)
{
    return wire == Wire::Tcp ? "Tcp" : wire == Wire::Rtu ? "Rtu" : "Ascii";
}

inline void PrintTo(Wire wire, std::ostream* os)
{
    *os << WireName(wire);
}

inline const char* ModelName(uint16_t model)
{
    return model == tk3x0sim::ConfigTable::kTk310   ? "TK-310"
           : model == tk3x0sim::ConfigTable::kTk320 ? "TK-320"
                                                    : "unknown model";
}

// The queued calls of the code under test need an event loop on this thread.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "link-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs this thread's event loop until done() holds or the limit passes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// What the live record should hold for the device's registers, field by
// field, as the device's register map gives them.
inline LiveValues LiveValuesOf(const tk3x0sim::Device& d)
{
    auto reg = [&](uint16_t a) { return d.ReadRegister(a); };
    LiveValues v;
    v.online = 1;
    v.modelId = reg(0);
    v.version = reg(1);
    v.statusBits = uint32_t(reg(2)) << 16 | reg(3);
    v.counter = uint32_t(reg(4)) << 16 | reg(5);
    v.inputValue = int16_t(reg(6));
    v.sensorTemperature = int16_t(reg(11));
    v.sensorHumidity = int16_t(reg(12));
    v.convertedValue = int16_t(reg(16));
    v.mode = int16_t(reg(100));
    v.digitalSensor = int16_t(reg(101));
    v.conversionEnabled = int16_t(reg(130));
    if (d.ModelId() == tk3x0sim::ConfigTable::kTk310) {
        v.deviceVoltage = reg(7);
        v.relayControl = int16_t(reg(103));
    } else {
        v.outputValue = int16_t(reg(17));
        v.digitalParameter = int16_t(reg(103));
        v.outputMode = int16_t(reg(150));
    }
    return v;
}

class RecordingTimer : public LiveDisplayTimer
{
public:
    void StartLiveDisplay(int periodMs) override
    {
        period = periodMs;
        ++starts;
        running = true;
    }
    void StopLiveDisplay() override { running = false; }

    int period = 0;
    int starts = 0;
    bool running = false;
};

struct SerialLine
{
    int32_t protocol;      // AppSettings.protocol
    int32_t speedIndex;    // AppSettings.speedIndex
    int32_t framingIndex;  // AppSettings.framingIndex
    tk3x0sim::LineSettings line;
};

inline void PrintTo(const SerialLine& l, std::ostream* os)
{
    *os << "protocol " << l.protocol << ", speed index " << l.speedIndex << ", framing index " << l.framingIndex << " ("
        << l.line.ToString() << ")";
}

class SimulatedLink
{
public:
    static constexpr uint8_t kUnit = 7;

    SimulatedLink(Wire wire, uint16_t model, uint16_t version = 20)
        : SimulatedLink(wire, model, version, DefaultLine(wire))
    {}

    SimulatedLink(Wire wire, uint16_t model, uint16_t version, const SerialLine& line) : wire_(wire), line_(line)
    {
        tk3x0sim::DeviceOptions options;
        options.modelId = model;
        options.version = version;
        options.unit = kUnit;
        options.clock = [now = clock_] { return std::chrono::milliseconds(now->load()); };
        device_ = std::make_shared<tk3x0sim::Device>(options);
        if (wire == Wire::Tcp) {
            tcp_.AddDevice(device_);
            started_ = tcp_.Start("127.0.0.1", 0, &error_);
        } else {
            tk3x0sim::SerialOptions serial;
            serial.comDir = comDir_.path().toStdString();
            serial.comName = "COM7";
            serial.line = line.line;
            serial.framing = wire == Wire::Ascii ? tk3x0sim::Framing::Ascii : tk3x0sim::Framing::Rtu;
            ::setenv("MBUS_COM_DIR", serial.comDir.c_str(), 1);
            serial_.AddDevice(device_);
            started_ = serial_.Start(serial, &error_);
        }
    }

    ~SimulatedLink()
    {
        tcp_.Stop();
        serial_.Stop();
    }

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    tk3x0sim::Device& Device() { return *device_; }
    tk3x0sim::TcpServer& Tcp() { return tcp_; }
    // Past a reboot's silence, say.
    void AdvanceClock(std::chrono::milliseconds by) { *clock_ += by.count(); }
    // As with the cable pulled, or plugged back in.
    void SetSilent(bool silent)
    {
        tk3x0sim::FaultSettings faults;
        faults.silent = silent;
        device_->SetFaults(faults);
    }

    // Settings that reach the device.
    AppSettings Settings() const { return SettingsFor(wire_, tcp_.Port(), line_); }

    static AppSettings SettingsFor(Wire wire, uint16_t tcpPort, const SerialLine& line)
    {
        AppSettings settings;
        settings.deviceAddress = kUnit;
        if (wire == Wire::Tcp) {
            settings.portName = QStringLiteral("Modbus TCP");
            settings.ipAddress = 0x7F000001;
            settings.tcpPort = tcpPort;
            settings.protocol = 0;
        } else {
            settings.portName = QStringLiteral("COM7");
            settings.protocol = line.protocol;
            settings.speedIndex = line.speedIndex;
            settings.framingIndex = line.framingIndex;
        }
        return settings;
    }

    // Where a pseudo-terminal's "COM7" link lives.
    QString ComDir() const { return comDir_.path(); }

    std::vector<tk3x0sim::RecordedRequest> Requests() const { return device_->Requests().Snapshot(); }

    // Reads of `address` (any count) recorded so far.
    size_t ReadsOf(uint16_t address) const
    {
        const auto all = Requests();
        return size_t(std::count_if(all.begin(), all.end(),
                                    [&](const auto& r) { return r.function == 3 && r.address == address; }));
    }

    static SerialLine DefaultLine(Wire wire)
    {
        // ASCII: 7 data bits, even parity; RTU: no parity, two stop bits.
        return wire == Wire::Ascii ? SerialLine{1, 5, 1, {19200, 'E', 7, 1}} : SerialLine{0, 5, 0, {19200, 'N', 8, 2}};
    }

private:
    Wire wire_;
    SerialLine line_;
    std::shared_ptr<std::atomic<int64_t>> clock_ = std::make_shared<std::atomic<int64_t>>(1000000);
    QTemporaryDir comDir_;
    std::shared_ptr<tk3x0sim::Device> device_;
    tk3x0sim::TcpServer tcp_;
    tk3x0sim::SerialEndpoint serial_;
    bool started_ = false;
    std::string error_;
};

}  // namespace linktest
