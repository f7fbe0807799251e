#pragma once

// Public interface of the Modbus master library: serial (RTU, ASCII) and TCP
// connection handles, register transactions with function codes 03 and 06,
// the two checksums and display names for the line-setting enumerations.
//
// Every function reports failure as one of the negative MBUS_E_* codes and
// never throws; a missing handle is answered with a code, not a crash.

#include <stdint.h>
#include <wchar.h>

#if defined(MBUS_BUILDING_LIBRARY)
#define MBUS_API __attribute__((visibility("default")))
#else
#define MBUS_API
#endif

// The enumerations are 32-bit on the interface; C++ callers get a fixed
// underlying type so any 32-bit value (also out of range ones) can be passed.
#ifdef __cplusplus
#define MBUS_ENUM(name) enum name : int32_t
#else
#define MBUS_ENUM(name) enum name
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ConnectionHandle ConnectionHandle;

// Result codes. Success is a count, 1 or 0 depending on the function.
MBUS_ENUM(MBUS_RESULT){
    MBUS_E_PORT_CLOSED = -1,  // line setup on a handle without an open serial port
    MBUS_E_SETUP = -2,        // a line parameter is out of range or was refused
    MBUS_E_CAPACITY = -7,     // the reply holds more registers than the buffer takes
    MBUS_E_FAILED = -100,     // no handle, lock failure, serial I/O or line error
    MBUS_E_TIMEOUT = -102,    // no complete reply in time
    MBUS_E_EXCEPTION = -103,  // exception reply; see Mbus_GetDeviceError
    MBUS_E_CHECKSUM = -104,   // wrong CRC (RTU) or LRC (ASCII)
    MBUS_E_BAD_REPLY = -105,  // other unit, unexpected function or wrong length
    MBUS_E_NOT_OPEN = -106,   // port or socket not open, or sending on the socket failed
    MBUS_E_ECHO = -107,       // a write reply does not repeat register and value
    MBUS_E_OVERFLOW = -108,   // the 1024-byte receive buffer would overflow
};
typedef enum MBUS_RESULT MBUS_RESULT;

MBUS_ENUM(MBUS_PROTOCOL){
    MBUS_PROTOCOL_RTU = 0,
    MBUS_PROTOCOL_ASCII = 1,
};
typedef enum MBUS_PROTOCOL MBUS_PROTOCOL;

MBUS_ENUM(MBUS_COM_SPEED){
    MBUS_COM_SPEED_1200 = 0,  MBUS_COM_SPEED_2400 = 1,   MBUS_COM_SPEED_4800 = 2,    MBUS_COM_SPEED_9600 = 3,
    MBUS_COM_SPEED_14400 = 4, MBUS_COM_SPEED_19200 = 5,  MBUS_COM_SPEED_38400 = 6,   MBUS_COM_SPEED_56000 = 7,
    MBUS_COM_SPEED_57600 = 8, MBUS_COM_SPEED_115200 = 9, MBUS_COM_SPEED_128000 = 10, MBUS_COM_SPEED_256000 = 11,
};
typedef enum MBUS_COM_SPEED MBUS_COM_SPEED;

MBUS_ENUM(MBUS_COM_BITS){
    MBUS_COM_BITS_7 = 0,
    MBUS_COM_BITS_8 = 1,
};
typedef enum MBUS_COM_BITS MBUS_COM_BITS;

MBUS_ENUM(MBUS_COM_PARITY){
    MBUS_COM_PARITY_NONE = 0,
    MBUS_COM_PARITY_ODD = 1,
    MBUS_COM_PARITY_EVEN = 2,
};
typedef enum MBUS_COM_PARITY MBUS_COM_PARITY;

MBUS_ENUM(MBUS_COM_STOP){
    MBUS_COM_STOP_1 = 0,
    MBUS_COM_STOP_2 = 1,
};
typedef enum MBUS_COM_STOP MBUS_COM_STOP;

// The function codes of the library's transactions, and the bit a device
// sets in the function code of its reply to report an exception.
MBUS_ENUM(MBUS_FUNCTION){
    MBUS_FUNCTION_READ_HOLDING = 3,
    MBUS_FUNCTION_WRITE_SINGLE = 6,
    MBUS_FUNCTION_EXCEPTION_BIT = 0x80,
};
typedef enum MBUS_FUNCTION MBUS_FUNCTION;

// Checksums. Mbus_Crc16: CRC-16/MODBUS of length (>= 1) bytes; on the wire
// low byte first. Mbus_Lrc8: LRC of Modbus ASCII over length (>= 2)
// hexadecimal characters taken in pairs; an odd last character is ignored.
MBUS_API uint16_t Mbus_Crc16(const uint8_t* data, uint32_t length);
MBUS_API uint8_t Mbus_Lrc8(const char* text, uint32_t length);

// Serial handles. Port names are "COMn" (n 1-255, letters in any case, a
// leading "\\.\" is tolerated) or an absolute device path.
// Mbus_ComAvailableList writes the numbers n of the present ports in
// ascending order and gives their count.
MBUS_API int32_t Mbus_ComAvailableList(uint8_t* list, uint32_t size);
MBUS_API ConnectionHandle* Mbus_ComOpen(const wchar_t* name);
MBUS_API int32_t Mbus_ComSetup(ConnectionHandle* handle, MBUS_COM_SPEED speed, MBUS_COM_BITS bits,
                               MBUS_COM_PARITY parity, MBUS_COM_STOP stop);
MBUS_API int32_t Mbus_ComIsOpen(ConnectionHandle* handle);
// Closes and frees a serial or a TCP handle (the same as Mbus_TcpClose).
MBUS_API int32_t Mbus_ComClose(ConnectionHandle* handle);

// TCP handles. The address is a dotted IPv4 text (no host names); timeout is
// the connection time-out in milliseconds. Mbus_TcpAvailableList gives the
// local machine's IPv4 addresses in host byte order.
MBUS_API int32_t Mbus_TcpAvailableList(uint32_t* addresses, uint32_t size);
MBUS_API ConnectionHandle* Mbus_TcpOpen(const wchar_t* address, uint32_t port, int32_t timeout);
MBUS_API int32_t Mbus_TcpIsOpen(ConnectionHandle* handle);
// Closes and frees a serial or a TCP handle (the same as Mbus_ComClose).
MBUS_API int32_t Mbus_TcpClose(ConnectionHandle* handle);

// Serial framing of a handle: exactly MBUS_PROTOCOL_ASCII selects ASCII,
// every other value RTU. TCP handles ignore it.
MBUS_API int32_t Mbus_SetProtocol(ConnectionHandle* handle, MBUS_PROTOCOL protocol);
MBUS_API int32_t Mbus_GetProtocol(ConnectionHandle* handle, MBUS_PROTOCOL* protocol);

// Transactions. timeout is the first attempt's time-out in milliseconds; it
// doubles after every failed attempt, up to `attempts` attempts in all.
MBUS_API int32_t Mbus_Read03(ConnectionHandle* handle, uint32_t unit, uint32_t start, uint32_t count, uint16_t* values,
                             uint32_t capacity, uint32_t timeout, uint32_t attempts);
MBUS_API int32_t Mbus_Write06(ConnectionHandle* handle, uint32_t unit, uint32_t reg, uint16_t value, uint32_t timeout,
                              uint32_t attempts);
// One function-06 transaction per register; gives count when the last
// register was written, otherwise the last register's result.
MBUS_API int32_t Mbus_MultiWrite06(ConnectionHandle* handle, uint32_t unit, uint32_t start, uint32_t count,
                                   const uint16_t* values, uint32_t timeout, uint32_t attempts);
// The exception code of the most recent exception reply on the handle.
MBUS_API int32_t Mbus_GetDeviceError(ConnectionHandle* handle, uint32_t* code);

// Frame trace. The callback sees every frame of the handle's transactions,
// on the thread doing the I/O and while that thread holds the handle's
// transaction lock:
//   MBUS_TRACE_REQUEST    the request of one attempt; result 0 when it went
//                         out, else the send failure that ended the attempt
//   MBUS_TRACE_REPLY      a reply that passed every check; result is the
//                         attempt's (register count of a read, 1 of a write)
//   MBUS_TRACE_EXCEPTION  an exception reply; result MBUS_E_EXCEPTION
//   MBUS_TRACE_TIMEOUT    no complete reply in time; bytes: what did arrive
//   MBUS_TRACE_CHECKSUM   a reply with a wrong CRC or LRC
//   MBUS_TRACE_ERROR      any other failed attempt (other unit, function or
//                         length, no echo, capacity, overflow, line error);
//                         result says which
//   MBUS_TRACE_DISCARDED  bytes that belong to no reply: late ones dropped
//                         before a request, noise around the judged frame,
//                         TCP frames of other transactions
// Each attempt gives its request, then at most one of the kinds REPLY to
// ERROR, with DISCARDED events where such bytes were seen. timeUs is
// CLOCK_MONOTONIC in microseconds; bytes are valid during the call only.
MBUS_ENUM(MBUS_TRACE_KIND){
    MBUS_TRACE_REQUEST = 0,  MBUS_TRACE_REPLY = 1, MBUS_TRACE_EXCEPTION = 2, MBUS_TRACE_TIMEOUT = 3,
    MBUS_TRACE_CHECKSUM = 4, MBUS_TRACE_ERROR = 5, MBUS_TRACE_DISCARDED = 6,
};
typedef enum MBUS_TRACE_KIND MBUS_TRACE_KIND;

MBUS_ENUM(MBUS_TRACE_FRAMING){
    MBUS_TRACE_FRAMING_RTU = 0,
    MBUS_TRACE_FRAMING_ASCII = 1,
    MBUS_TRACE_FRAMING_TCP = 2,
};
typedef enum MBUS_TRACE_FRAMING MBUS_TRACE_FRAMING;

typedef struct MBUS_TRACE_EVENT
{
    MBUS_TRACE_KIND kind;
    MBUS_TRACE_FRAMING framing;
    int32_t result;
    uint32_t length;
    const uint8_t* bytes;
    uint64_t timeUs;
} MBUS_TRACE_EVENT;

typedef void (*MBUS_TRACE_CALLBACK)(void* context, const MBUS_TRACE_EVENT* event);

// Sets the handle's trace callback, or clears it with a null callback: 1, or
// MBUS_E_FAILED without a handle. Safe while another thread transacts on the
// handle; once it returns the previous callback is not running and is never
// called again. The callback must be short, must not start a transaction on
// the same handle and must not wait for a thread that may be calling
// Mbus_SetTrace. Without a callback an event costs one flag check.
MBUS_API int32_t Mbus_SetTrace(ConnectionHandle* handle, MBUS_TRACE_CALLBACK callback, void* context);

// Display names, owned by the library; "Unknown" for values out of range.
MBUS_API const wchar_t* Mbus_ProtocolToName(MBUS_PROTOCOL protocol);
MBUS_API const wchar_t* Mbus_SpeedToName(MBUS_COM_SPEED speed);
MBUS_API const wchar_t* Mbus_BitsToName(MBUS_COM_BITS bits);
MBUS_API const wchar_t* Mbus_ParityToName(MBUS_COM_PARITY parity);
MBUS_API const wchar_t* Mbus_StopToName(MBUS_COM_STOP stop);

#ifdef __cplusplus
}
#endif
