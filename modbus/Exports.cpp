// The exported C interface: argument checks and handle lifetime; the work is
// done by the frame, transport and transaction classes.

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <iterator>
#include <new>

#include "modbus/Checksum.h"
#include "modbus/ConnectionHandle.h"
#include "modbus/SerialPort.h"
#include "modbus/TcpConnection.h"
#include "modbus/Transaction.h"
#include "modbus/mbus.h"

namespace {

// Port names of 60 characters or more are refused, whatever they name.
constexpr size_t kMaxPortNameLength = 59;
constexpr size_t kHostNameCapacity = 128;

template <size_t N>
const wchar_t* NameOf(const wchar_t* const (&names)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : L"Unknown";
}

}  // namespace

extern "C" {

// A null buffer gives 0xFFFF without reading anything, and the length is then ignored.
MBUS_API uint16_t Mbus_Crc16(const uint8_t* data, uint32_t length)
{
    return data ? mbus::Crc16(data, length) : 0xFFFF;
}

MBUS_API uint8_t Mbus_Lrc8(const char* text, uint32_t length)
{
    // A null text gives 0, and the length is ignored.
    return text ? mbus::Lrc8(text, length) : 0;
}

// Returns how many port numbers were written; a null list or a size of 0 gives 0 without probing
// any port.
MBUS_API int32_t Mbus_ComAvailableList(uint8_t* list, uint32_t size)
{
    if (!list || size == 0)
        return 0;
    uint32_t found = 0;
    // Port numbers are probed in ascending order and probing stops once the list is full, so the
    // list holds the lowest present ports; e.g. with ports 3, 5 and 40 present and size 2 it gets
    // {3, 5} and 2 is returned.
    for (uint32_t n = 1; n <= 255 && found < size; ++n) {
        if (mbus::SerialPort::IsPresent(n))
            list[found++] = static_cast<uint8_t>(n);
    }
    return static_cast<int32_t>(found);
}

MBUS_API ConnectionHandle* Mbus_ComOpen(const wchar_t* name)
{
    // The length check runs before the name is parsed: a name of 59 characters is accepted and one
    // of 60 is refused.
    if (!name || std::wcslen(name) > kMaxPortNameLength)
        return nullptr;
    // Allocation can throw, and no exception may leave an extern "C" function, so any failure
    // becomes nullptr.
    try {
        const std::string path = mbus::SerialPort::ResolveName(name);
        // An empty path means the name is neither a valid "COMn" nor an absolute path.
        if (path.empty())
            return nullptr;
        // The handle exists before the port is opened because the port is bound to the handle's
        // receive buffer; release happens only on success, so otherwise unique_ptr frees the
        // handle.
        auto handle = std::make_unique<ConnectionHandle>();
        handle->transport = mbus::SerialPort::Open(path, handle->receive);
        return handle->transport ? handle.release() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

MBUS_API int32_t Mbus_ComSetup(ConnectionHandle* handle, MBUS_COM_SPEED speed, MBUS_COM_BITS bits,
                               MBUS_COM_PARITY parity, MBUS_COM_STOP stop)
{
    if (!handle)
        return MBUS_E_FAILED;
    // A TCP handle is reported as a closed port, which keeps the static_cast below valid only for
    // serial transports.
    if (!handle->Has(mbus::Transport::Kind::Serial))
        return MBUS_E_PORT_CLOSED;
    return static_cast<mbus::SerialPort&>(*handle->transport).Setup(speed, bits, parity, stop);
}

MBUS_API int32_t Mbus_ComIsOpen(ConnectionHandle* handle)
{
    // Gives 1 for a serial handle and 0 for a TCP one; a null handle gives MBUS_E_FAILED.
    return handle ? static_cast<int32_t>(handle->Has(mbus::Transport::Kind::Serial)) : MBUS_E_FAILED;
}

MBUS_API int32_t Mbus_ComClose(ConnectionHandle* handle)
{
    if (!handle)
        return MBUS_E_FAILED;
    // Members are destroyed in reverse order of declaration, so the transport goes first. The
    // handle must not be used afterwards or by another thread during this call.
    delete handle;
    return 0;
}

MBUS_API int32_t Mbus_TcpAvailableList(uint32_t* addresses, uint32_t size)
{
    if (!addresses || size == 0)
        return 0;
    // One byte more than gethostname may fill, zeroed, so a truncated name still ends in a
    // terminator.
    char host[kHostNameCapacity + 1] = {};
    if (::gethostname(host, kHostNameCapacity) != 0)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One entry per address (without a socket type each address comes once per type).
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int error = ::getaddrinfo(host, nullptr, &hints, &results);
    if (error != 0) {
        // The resolver's code is the caller's only clue; EAI_SYSTEM left errno set.
        if (error != EAI_SYSTEM)
            errno = error;
        return 0;
    }
    uint32_t count = 0;
    for (const addrinfo* entry = results; entry && count < size; entry = entry->ai_next) {
        addresses[count++] = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    ::freeaddrinfo(results);
    return static_cast<int32_t>(count);
}

MBUS_API ConnectionHandle* Mbus_TcpOpen(const wchar_t* address, uint32_t port, int32_t timeout)
{
    if (!address)
        return nullptr;
    try {
        // As with serial ports, the handle is created first so the connection can write into its
        // receive buffer.
        auto handle = std::make_unique<ConnectionHandle>();
        // The port is truncated to 16 bits, so 65538 connects to port 2.
        handle->transport = mbus::TcpConnection::Open(address, static_cast<uint16_t>(port), timeout, handle->receive);
        return handle->transport ? handle.release() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

MBUS_API int32_t Mbus_TcpIsOpen(ConnectionHandle* handle)
{
    return handle ? static_cast<int32_t>(handle->Has(mbus::Transport::Kind::Tcp)) : MBUS_E_FAILED;
}

MBUS_API int32_t Mbus_TcpClose(ConnectionHandle* handle)
{
    // Deleting the handle ends either kind of transport, so a TCP close is the same as a serial
    // close.
    return Mbus_ComClose(handle);
}

MBUS_API int32_t Mbus_SetProtocol(ConnectionHandle* handle, MBUS_PROTOCOL protocol)
{
    if (!handle)
        return 0;
    // Any value is stored without checking. The atomic lets a transaction on another thread read
    // it safely, and relaxed order suffices because only the value itself matters.
    handle->protocol.store(protocol, std::memory_order_relaxed);
    // Success is 1 and a null handle gives 0, unlike the MBUS_E_FAILED used elsewhere.
    return 1;
}

MBUS_API int32_t Mbus_GetProtocol(ConnectionHandle* handle, MBUS_PROTOCOL* protocol)
{
    if (!handle || !protocol)
        return MBUS_E_FAILED;
    *protocol = static_cast<MBUS_PROTOCOL>(handle->protocol.load(std::memory_order_relaxed));
    return 1;
}

MBUS_API int32_t Mbus_Read03(ConnectionHandle* handle, uint32_t unit, uint32_t start, uint32_t count, uint16_t* values,
                             uint32_t capacity, uint32_t timeout, uint32_t attempts)
{
    // A temporary Transaction carries the timeout and attempts for this call only; no argument is
    // checked here.
    return mbus::Transaction(handle, timeout, attempts).Read(unit, start, count, values, capacity);
}

MBUS_API int32_t Mbus_Write06(ConnectionHandle* handle, uint32_t unit, uint32_t reg, uint16_t value, uint32_t timeout,
                              uint32_t attempts)
{
    return mbus::Transaction(handle, timeout, attempts).Write(unit, reg, value);
}

MBUS_API int32_t Mbus_MultiWrite06(ConnectionHandle* handle, uint32_t unit, uint32_t start, uint32_t count,
                                   const uint16_t* values, uint32_t timeout, uint32_t attempts)
{
    return mbus::Transaction(handle, timeout, attempts).MultiWrite(unit, start, count, values);
}

MBUS_API int32_t Mbus_GetDeviceError(ConnectionHandle* handle, uint32_t* code)
{
    if (!handle || !code)
        return 0;
    *code = handle->lastException.load(std::memory_order_relaxed);
    return 1;
}

MBUS_API int32_t Mbus_SetTrace(ConnectionHandle* handle, MBUS_TRACE_CALLBACK callback, void* context)
{
    if (!handle)
        return MBUS_E_FAILED;
    handle->trace.Set(callback, context);
    return 1;
}

MBUS_API const wchar_t* Mbus_ProtocolToName(MBUS_PROTOCOL protocol)
{
    static const wchar_t* const names[] = {L"RTU", L"ASCII"};
    // Names are indexed by the enumeration value, so their order must match it; values outside the
    // array give L"Unknown".
    return NameOf(names, protocol);
}

MBUS_API const wchar_t* Mbus_SpeedToName(MBUS_COM_SPEED speed)
{
    // Kept in the order of kBaudRates in SerialPort.cpp, so Mbus_SpeedToName(3) gives L"9600", the
    // rate Setup programs for 3.
    static const wchar_t* const names[] = {L"1200",  L"2400",  L"4800",  L"9600",   L"14400",  L"19200",
                                           L"38400", L"56000", L"57600", L"115200", L"128000", L"256000"};
    return NameOf(names, speed);
}

MBUS_API const wchar_t* Mbus_BitsToName(MBUS_COM_BITS bits)
{
    static const wchar_t* const names[] = {L"7", L"8"};
    return NameOf(names, bits);
}

MBUS_API const wchar_t* Mbus_ParityToName(MBUS_COM_PARITY parity)
{
    // Setup treats parity 1 as odd and 2 as even, matching these letters.
    static const wchar_t* const names[] = {L"N", L"O", L"E"};
    return NameOf(names, parity);
}

MBUS_API const wchar_t* Mbus_StopToName(MBUS_COM_STOP stop)
{
    static const wchar_t* const names[] = {L"1", L"2"};
    return NameOf(names, stop);
}

}  // extern "C"
