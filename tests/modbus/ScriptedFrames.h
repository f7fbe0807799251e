#pragma once

// Request parsing and reply building for the scripted peers of the tests, in
// all three framings.

#include <cstdint>
#include <string>
#include <vector>

namespace mbus_test {

enum class Wire { Rtu, Ascii, Tcp };

struct SeenRequest
{
    Wire wire = Wire::Rtu;
    uint16_t transactionId = 0;  // TCP
    uint8_t unit = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value = 0;  // count of a read, value of a write
};

// What a scripted peer does in answer to one request.
struct ScriptedReply
{
    std::string bytes;
    int delayMs = 0;               // after the request (or the previous reply)
    bool byteByByte = false;       // one write per byte, a little apart
    bool closeConnection = false;  // TCP: hang up after writing the bytes
};

// Length of the first complete request at the start of buffer, 0 while incomplete.
size_t RequestLength(Wire wire, const std::string& buffer);
SeenRequest ParseRequest(Wire wire, const std::string& request);

std::string ReadReply(const SeenRequest& request, const std::vector<uint16_t>& values);
std::string EchoReply(const SeenRequest& request);
std::string ExceptionReply(const SeenRequest& request, uint8_t code);

}  // namespace mbus_test
