#include "ui/discovery/SerialScanThread.h"

#include <cwchar>
#include <iterator>
#include <string>

#include "link/CloseConnection.h"
#include "ui/discovery/UnitProber.h"

namespace {

struct Framing
{
    MBUS_PROTOCOL protocol;
    MBUS_COM_BITS bits;
};

struct Parity
{
    MBUS_COM_PARITY parity;
    MBUS_COM_STOP stop;
};

// RTU needs 8 data bits; the devices speak ASCII with 7.
constexpr Framing kFramings[] = {{MBUS_PROTOCOL_RTU, MBUS_COM_BITS_8}, {MBUS_PROTOCOL_ASCII, MBUS_COM_BITS_7}};
// The factory speed first, then the faster ones, then the slow ones.
constexpr MBUS_COM_SPEED kSpeeds[] = {MBUS_COM_SPEED_9600, MBUS_COM_SPEED_14400, MBUS_COM_SPEED_19200,
                                      MBUS_COM_SPEED_4800, MBUS_COM_SPEED_2400,  MBUS_COM_SPEED_1200};
constexpr Parity kParities[] = {{MBUS_COM_PARITY_NONE, MBUS_COM_STOP_2},
                                {MBUS_COM_PARITY_EVEN, MBUS_COM_STOP_1},
                                {MBUS_COM_PARITY_ODD, MBUS_COM_STOP_1}};

static_assert(std::size(kFramings) * std::size(kSpeeds) * std::size(kParities) == SerialScan::kSettings);

std::wstring ResultText(uint8_t port, const Framing& framing, MBUS_COM_SPEED speed, const Parity& parity)
{
    return L"COM" + std::to_wstring(port) + L" [" + Mbus_SpeedToName(speed) + L"-" + Mbus_BitsToName(framing.bits) +
           L"-" + Mbus_ParityToName(parity.parity) + L"-" + Mbus_StopToName(parity.stop) + L" " +
           Mbus_ProtocolToName(framing.protocol) + L"]";
}

void UpdateRemaining(SerialScanJob& job)
{
    const uint32_t left = job.total.load(std::memory_order_relaxed) - job.done.load(std::memory_order_relaxed);
    job.remaining.store(left * SerialScan::kMsPerStep, std::memory_order_relaxed);
}

// One pass of the probe order table with the line set up; false once a stop
// was asked for.
bool ProbeAllUnits(SerialScanJob& job, UnitProber& prober, const std::wstring& text)
{
    for (std::size_t index = 0; index < ProbeOrder::kSize; ++index) {
        if (job.StopRequested())
            return false;
        prober.Probe(index, text);
        job.CountStep();
        UpdateRemaining(job);
    }
    return true;
}

void ScanAllSettings(SerialScanJob& job)
{
    UnitProber prober(job);
    for (const Framing& framing : kFramings) {
        for (const MBUS_COM_SPEED speed : kSpeeds) {
            for (const Parity& parity : kParities) {
                Mbus_SetProtocol(job.connection, framing.protocol);
                // A refused setting only means nothing answers on it.
                Mbus_ComSetup(job.connection, speed, framing.bits, parity.parity, parity.stop);
                if (!ProbeAllUnits(job, prober, ResultText(job.port, framing, speed, parity)))
                    return;
            }
        }
    }
}

}  // namespace

uint32_t SerialScanThread(SerialScanJob* job)
{
    job->total.store(SerialScan::kSteps, std::memory_order_relaxed);
    job->done.store(0, std::memory_order_relaxed);
    job->remaining.store(SerialScan::kSteps * SerialScan::kMsPerStep, std::memory_order_relaxed);

    wchar_t name[16];
    std::swprintf(name, std::size(name), L"\\\\.\\COM%u", static_cast<unsigned>(job->port));
    // A port another program holds cannot be opened: the job simply ends.
    job->connection = Mbus_ComOpen(name);
    if (job->connection) {
        ScanAllSettings(*job);
        CloseConnection(job->connection, false);
    }
    job->Finish();
    return 0;
}
