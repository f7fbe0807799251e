#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

// One answer to an identification probe. A scan thread builds it completely
// and then links it with one release store, so the dialog's thread, which
// follows the list with acquire loads, never sees a half-built record.
struct ScanResult
{
    static constexpr std::size_t kTextCapacity = 64;  // wide characters with the terminator
    static constexpr uint16_t kListedMark = 0x8000;   // set in modelId once the row is shown

    wchar_t text[kTextCapacity] = {};  // "COM3 [9600-8-N-2 RTU]" or "TCP [192.168.1.20:502]"
    uint16_t modelId = 0;              // register 0 of the answer
    uint16_t version = 0;              // register 1 of the answer
    uint16_t unit = 0;                 // unit address that answered
    std::atomic<ScanResult*> next{nullptr};

    // Stores text, cut to the capacity.
    void SetText(std::wstring_view value);
};

// Appends fully built results to a job's list. Only the job's own thread
// appends, so the tail is its private bookkeeping.
class ScanResultAppender
{
public:
    explicit ScanResultAppender(std::atomic<ScanResult*>& head) : head(head) {}
    void Append(ScanResult* result);

private:
    std::atomic<ScanResult*>& head;
    ScanResult* tail = nullptr;
};

// Frees a whole list; only once nothing can append to it any more.
void FreeScanResults(std::atomic<ScanResult*>& head);
