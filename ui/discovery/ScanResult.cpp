/*
 * Fills, publishes and frees the result lists that scan threads share with the dialog.
 */
#include "ui/discovery/ScanResult.h"

#include <algorithm>

void ScanResult::SetText(std::wstring_view value)
{
    // At most 63 characters are kept, always followed by a terminator.
    const std::size_t length = std::min(value.size(), kTextCapacity - 1);
    value.copy(text, length);
    text[length] = L'\0';
}

void ScanResultAppender::Append(ScanResult* result)
{
    result->next.store(nullptr, std::memory_order_relaxed);
    // The first result is published through the head and each later one through the previous
    // result's link.
    std::atomic<ScanResult*>& link = tail ? tail->next : head;
    link.store(result, std::memory_order_release);
    tail = result;
}

void FreeScanResults(std::atomic<ScanResult*>& head)
{
    ScanResult* result = head.exchange(nullptr, std::memory_order_acquire);
    while (result) {
        ScanResult* next = result->next.load(std::memory_order_acquire);
        delete result;
        result = next;
    }
}
