/*
 * Runs one link's connection loop on its worker thread. Each pass opens a serial or TCP
 * connection, reads the identification registers, and then reads the answering model's live
 * register blocks into the shared record, pausing between cycles until a stop is requested. The
 * worker keeps its own connection_ pointer and hands every new handle to DeviceLinkState, through
 * which other threads reach it. A lost identification takes the handle back out of the record
 * before closing it, and the next pass reopens. Every open attempt adds to the failure count, and
 * any complete identification reply resets it.
 */
#include "link/DeviceLinkWorker.h"

#include "link/CloseConnection.h"
#include "link/DeviceFacts.h"
#include "link/DeviceLinkState.h"
#include "link/LinkNotices.h"
#include "modbus/RetryTimeout.h"
#include "modbus/mbus.h"

#include <cerrno>
#include <limits>
#include <span>

namespace {

// Joins two registers, high word first: high 0x0001 and low 0x0002 give 0x00010002 (65538).
uint32_t Join(uint16_t high, uint16_t low)
{
    return uint32_t{high} * 65536u + low;
}

// One live block: where it starts, how many registers, and where they go.
struct Block
{
    uint16_t first;
    uint16_t count;
    // Receives exactly count registers from a complete reply, so a store may index r up to count -
    // 1.
    void (*store)(LiveValues& live, std::span<const uint16_t> r);
};

// The TK-310 blocks, read in this order, one library read per block.
const Block kTk310Blocks[] = {
    {2, 6,
     [](LiveValues& v, std::span<const uint16_t> r) {
         // The signed fields reinterpret the raw word, so 0xFFFF reads as -1.
         v.statusBits = Join(r[0], r[1]);
         v.counter = Join(r[2], r[3]);
         v.inputValue = int16_t(r[4]);
         v.deviceVoltage = r[5];
     }},
    {11, 4,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.sensorTemperature = int16_t(r[0]);
         v.sensorHumidity = int16_t(r[1]);
     }},
    {16, 1, [](LiveValues& v, std::span<const uint16_t> r) { v.convertedValue = int16_t(r[0]); }},
    {DeviceFacts::kModeRegister, 4,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.mode = int16_t(r[0]);
         v.digitalSensor = int16_t(r[1]);
         v.relayControl = int16_t(r[3]);
     }},
    {DeviceFacts::kConversionRegister, 1,
     [](LiveValues& v, std::span<const uint16_t> r) { v.conversionEnabled = int16_t(r[0]); }},
};

// The TK-320 blocks have no device voltage, but they add the output value at register 17 and the
// output mode register.
const Block kTk320Blocks[] = {
    {2, 5,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.statusBits = Join(r[0], r[1]);
         v.counter = Join(r[2], r[3]);
         v.inputValue = int16_t(r[4]);
     }},
    {11, 2,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.sensorTemperature = int16_t(r[0]);
         v.sensorHumidity = int16_t(r[1]);
     }},
    {16, 2,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.convertedValue = int16_t(r[0]);
         v.outputValue = int16_t(r[1]);
     }},
    {DeviceFacts::kModeRegister, 4,
     [](LiveValues& v, std::span<const uint16_t> r) {
         v.mode = int16_t(r[0]);
         v.digitalSensor = int16_t(r[1]);
         v.digitalParameter = int16_t(r[3]);
     }},
    {DeviceFacts::kConversionRegister, 1,
     [](LiveValues& v, std::span<const uint16_t> r) { v.conversionEnabled = int16_t(r[0]); }},
    {DeviceFacts::kOutputControlRegister, 1,
     [](LiveValues& v, std::span<const uint16_t> r) { v.outputMode = int16_t(r[0]); }},
};

}  // namespace

DeviceLinkWorker::DeviceLinkWorker(std::shared_ptr<DeviceLinkState> state, LinkNotices& notices)
    : state_(std::move(state)), notices_(notices)
{}

// The loop condition is the only stop check between passes, and MarkWorkerEnded runs only after
// the loop has ended.
void DeviceLinkWorker::Run()
{
    while (!state_->StopRequested()) {
        if (!connection_) {
            Open();
            if (!connection_)
                state_->Pause(state_->timing.reopenPause);
            // After a successful open the identification follows at once.
            continue;
        }
        // Unknown keeps the connection but polls nothing, and Stopped goes on to the pause; the
        // next pass sees the stop request.
        switch (Identify(connection_)) {
        case Identity::Known:
            Poll(connection_, modelId_);
            break;
        case Identity::Lost:
            // The cycle ends with its pause as usual; the next pass reopens.
            DropConnection();
            break;
        case Identity::Unknown:
        case Identity::Stopped:
            break;
        }
        state_->Pause(state_->timing.cyclePause);
    }
    state_->MarkWorkerEnded();
}

void DeviceLinkWorker::Open()
{
    // The guard keeps the count from wrapping to zero, so the notice fires exactly once per
    // failing run. portAccessDenied_ still holds the previous serial attempt's result here, and a
    // successful open counts too, since only Identify resets the count.
    if (failures_ < std::numeric_limits<uint32_t>::max() && ++failures_ == kNoticeAfterFailures)
        notices_.NotifyConnectionFailing(portAccessDenied_);

    const LinkProfile& profile = state_->profile;
    ConnectionHandle* handle = nullptr;
    if (profile.tcp) {
        // A failed TCP open leaves handle null, so nothing is stored and Run pauses for
        // reopenPause.
        handle = Mbus_TcpOpen(profile.ipText.c_str(), profile.tcpPort, state_->timing.tcpConnectTimeout);
        if (handle)
            Mbus_SetProtocol(handle, profile.ascii ? MBUS_PROTOCOL_ASCII : MBUS_PROTOCOL_RTU);
    } else {
        handle = OpenSerial();
    }
    if (handle) {
        // Setting the record as well lets UseConnection callers on other threads reach the new
        // connection.
        connection_ = handle;
        state_->SetConnection(handle);
    }
}

ConnectionHandle* DeviceLinkWorker::OpenSerial()
{
    const LinkProfile& profile = state_->profile;
    // The library's failed open leaves the reason in errno; only a missing
    // permission is worth telling the user about.
    errno = 0;
    ConnectionHandle* handle = Mbus_ComOpen(profile.portName.c_str());
    // Only a serial open sets this flag; a TCP link never changes it.
    portAccessDenied_ = !handle && (errno == EACCES || errno == EPERM);
    if (!handle)
        return nullptr;
    const MBUS_COM_BITS bits = profile.ascii ? MBUS_COM_BITS_7 : MBUS_COM_BITS_8;
    // Any index outside 0..5 falls back to 9600.
    const auto speed =
        MBUS_COM_SPEED(profile.speedIndex >= 0 && profile.speedIndex <= 5 ? profile.speedIndex : MBUS_COM_SPEED_9600);
    MBUS_COM_PARITY parity = MBUS_COM_PARITY_NONE;
    MBUS_COM_STOP stop = MBUS_COM_STOP_2;
    // Index 1 gives even parity and 2 gives odd, both with one stop bit; any other value keeps no
    // parity with two stop bits.
    if (profile.framingIndex == 1 || profile.framingIndex == 2) {
        parity = profile.framingIndex == 1 ? MBUS_COM_PARITY_EVEN : MBUS_COM_PARITY_ODD;
        stop = MBUS_COM_STOP_1;
    }
    // A refused setup shows as a failed identification, which reopens.
    Mbus_ComSetup(handle, speed, bits, parity, stop);
    Mbus_SetProtocol(handle, profile.ascii ? MBUS_PROTOCOL_ASCII : MBUS_PROTOCOL_RTU);
    return handle;
}

DeviceLinkWorker::Identity DeviceLinkWorker::Identify(ConnectionHandle* handle)
{
    // The attempts are made one by one, with the time-out growing as the
    // library would let it grow, so that a stop request is seen between them
    // instead of after all of them.
    const LinkTiming& timing = state_->timing;
    uint16_t registers[DeviceFacts::kRegisterCapacity] = {};
    int32_t result = 0;
    // Each attempt is a single-try library call, and its timeout grows by RetryTimeout after every
    // failure.
    uint32_t timeout = timing.identifyTimeout;
    for (uint32_t attempt = 0; attempt < timing.identifyAttempts; ++attempt) {
        if (state_->StopRequested())
            return Identity::Stopped;
        result = Mbus_Read03(handle, state_->profile.deviceAddress, DeviceFacts::kIdentificationRegister,
                             DeviceFacts::kIdentificationCount, registers, DeviceFacts::kRegisterCapacity, timeout, 1);
        // Any positive result ends the attempts, even one with the wrong count, which is then
        // judged Lost below.
        if (result > 0)
            break;
        timeout = mbus::RetryTimeout(timeout);
    }
    // With zero attempts configured, result stays 0 and also counts as Lost.
    if (result != DeviceFacts::kIdentificationCount)
        return Identity::Lost;

    // Any complete reply resets the failure count, even one from an unrecognised model.
    failures_ = 0;
    const bool known = registers[0] == DeviceFacts::kTk310 || registers[0] == DeviceFacts::kTk320;
    // For an unknown model, the previous modelId and version stay in the record while online drops
    // to 0.
    state_->Update([&](LiveValues& live) {
        if (known) {
            live.modelId = registers[0];
            live.version = registers[1];
        }
        live.online = known ? 1 : 0;
    });
    if (known)
        modelId_ = registers[0];
    return known ? Identity::Known : Identity::Unknown;
}

void DeviceLinkWorker::Poll(ConnectionHandle* handle, uint16_t modelId)
{
    // Any model other than TK-310 gets the TK-320 blocks; Run calls Poll only after a Known
    // identity.
    const std::span<const Block> blocks =
        modelId == DeviceFacts::kTk310 ? std::span<const Block>(kTk310Blocks) : std::span<const Block>(kTk320Blocks);
    const LinkTiming& timing = state_->timing;
    for (const Block& block : blocks) {
        // The stop request is checked between blocks, so a stop waits for at most one read.
        if (state_->StopRequested())
            return;
        uint16_t registers[DeviceFacts::kRegisterCapacity] = {};
        const int32_t result = Mbus_Read03(handle, state_->profile.deviceAddress, block.first, block.count, registers,
                                           DeviceFacts::kRegisterCapacity, timing.pollTimeout, timing.pollAttempts);
        // A short or failed read leaves that block's fields at their last values without ending
        // the cycle or dropping the connection.
        if (result == block.count)
            state_->Update(
                [&](LiveValues& live) { block.store(live, std::span<const uint16_t>(registers, block.count)); });
    }
}

void DeviceLinkWorker::DropConnection()
{
    // TakeConnection returns only once no other thread is inside a transaction, so the close below
    // never cuts one short.
    ConnectionHandle* handle = state_->TakeConnection();
    connection_ = nullptr;
    CloseConnection(handle, state_->profile.tcp);
}
