#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace discovery_test {

// A serial bus on a pseudo-terminal, linked as "COMn" into a folder, that
// hears requests at any line setting and in either framing. The units it is
// given answer with an identification; every other unit answers at once
// with an exception, so a full walk of a port costs no time-outs. It records
// each request with the line setting the scanning side had chosen, as far as
// a pseudo-terminal shows it. In held
// mode nothing is answered until the test releases it.
class PtyBus
{
public:
    // What a pseudo-terminal shows of the scanner's line setting: Linux
    // clears the parity enable and forces 8 data bits on it, but keeps the
    // speed, the stop bits and the odd-parity flag.
    struct Request
    {
        uint8_t unit = 0;
        bool ascii = false;
        uint32_t baud = 0;
        int stopBits = 1;
        bool oddParity = false;
    };

    PtyBus(const std::string& comDir, int comNumber);
    ~PtyBus();
    PtyBus(const PtyBus&) = delete;
    PtyBus& operator=(const PtyBus&) = delete;

    // Before Start.
    void AddDevice(uint8_t unit, uint16_t modelId, uint16_t version);
    void HoldReplies() { held = true; }
    void Start();

    // Held mode: answers the next `count` requests, or every one from now on.
    void Release(std::size_t count);
    void ReleaseAll();

    std::vector<Request> Requests() const;
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void Run();
    bool TakeRequest(std::vector<uint8_t>& pending, uint8_t& unit, bool& ascii);
    Request WithLine(uint8_t unit, bool ascii) const;
    bool WaitForRelease();
    void Reply(uint8_t unit, bool ascii);

    int masterFd = -1;
    int slaveFd = -1;  // kept open so the line survives the scanner closing it
    int wakeFd = -1;
    std::string linkPath;
    std::map<uint8_t, std::pair<uint16_t, uint16_t>> devices;
    bool held = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Request> requests;
    std::size_t released = 0;
    bool releaseAll = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace discovery_test
