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

// Checksums. Mbus_Crc16: CRC-16/MODBUS of length (>= 1) bytes; on the wire
// low byte first. Mbus_Lrc8: LRC of Modbus ASCII over length (>= 2)
// hexadecimal characters taken in pairs; an odd last character is ignored.
MBUS_API uint16_t Mbus_Crc16(const uint8_t* data, uint32_t length);
MBUS_API uint8_t Mbus_Lrc8(const char* text, uint32_t length);

// Serial handles. Port names are "COMn" (n 1-255, a leading "\\.\" is
// tolerated) or an absolute device path. Mbus_ComAvailableList writes the
// numbers n of the present ports in ascending order and gives their count.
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

// Display names, owned by the library; "Unknown" for values out of range.
MBUS_API const wchar_t* Mbus_ProtocolToName(MBUS_PROTOCOL protocol);
MBUS_API const wchar_t* Mbus_SpeedToName(MBUS_COM_SPEED speed);
MBUS_API const wchar_t* Mbus_BitsToName(MBUS_COM_BITS bits);
MBUS_API const wchar_t* Mbus_ParityToName(MBUS_COM_PARITY parity);
MBUS_API const wchar_t* Mbus_StopToName(MBUS_COM_STOP stop);

#ifdef __cplusplus
}
#endif
