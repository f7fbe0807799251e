/*
 * Shared helpers for the discovery tests. They provide a language table loaded from a temporary
 * file, an environment variable pointing COM lookups at a temporary folder, and loops that drive a
 * DiscoveryEngine by calling OnTimer as the dialog's timer would. They also provide a check for a
 * loopback-only network namespace and settings for a quick scan of one local network. The loops
 * need a started engine and poll it from the calling thread.
 */
#include "DiscoveryTestSupport.h"

#include <net/if.h>

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace discovery_test {

TestLanguage::TestLanguage()
{
    QFile file(folder.filePath(QStringLiteral("test.lng")));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the language file");
    // With zero elapsed time "%u min %02u s" gives "0 min 00 s", the text the engine tests expect.
    file.write("FIND_ENDTIME_FIND=%u min %02u s\n"
               "FIND_UNKNOWN_DEVICE=Unknown device (ID %u)\n");
    file.close();
    if (!language.Load(file.fileName()))
        throw std::runtime_error("cannot load the language file");
}

// The third argument 1 replaces any value already set; the destructor removes the variable.
ComFolder::ComFolder()
{
    ::setenv("MBUS_COM_DIR", Path().c_str(), 1);
}

ComFolder::~ComFolder()
{
    ::unsetenv("MBUS_COM_DIR");
}

// Scanning is checked after each tick, so a scan that completes on its first tick returns true
// after one call; otherwise it polls every 10 ms.
bool RunUntilComplete(DiscoveryEngine& engine, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine.OnTimer();
        if (!engine.Scanning())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Rows are counted before Scanning is checked, so rows added by the final tick still count; a scan
// that ends short of count returns false at once instead of waiting for the deadline.
bool RunUntilRows(DiscoveryEngine& engine, const RecordingView& view, std::size_t count,
                  std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine.OnTimer();
        if (view.rows.size() >= count)
            return true;
        if (!engine.Scanning() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool InPrivateNetworkNamespace()
{
    // Opt-in only: the variable must be exactly "1".
    const char* flag = std::getenv("CPL_PRIVATE_NETNS");
    if (!flag || std::strcmp(flag, "1") != 0)
        return false;
    // The interfaces of this process's own network namespace (the sysfs
    // listing may still show the machine's, as sysfs is not remounted).
    struct if_nameindex* interfaces = ::if_nameindex();
    if (!interfaces)
        return false;
    bool onlyLoopback = true;
    // The array ends at an entry with index 0; any interface named other than "lo" makes the
    // result false.
    for (const struct if_nameindex* entry = interfaces; entry->if_index != 0; ++entry)
        onlyLoopback = onlyLoopback && std::strcmp(entry->if_name, "lo") == 0;
    ::if_freenameindex(interfaces);
    return onlyLoopback;
}

ProbeTiming QuickTiming(uint32_t probeTimeout)
{
    ProbeTiming timing;
    timing.probeTimeout = probeTimeout;
    // A single attempt per probe keeps an unanswered address from being retried.
    timing.probeAttempts = 1;
    timing.connectTimeout = 200;
    return timing;
}

DiscoverySettings LocalNetworkScan(uint32_t address, uint32_t probeTimeout)
{
    DiscoverySettings discovery;
    // Lists the one address, or none when the buffer has no room.
    discovery.addressSource = [address](uint32_t* list, uint32_t size) {
        if (size == 0)
            return 0;
        list[0] = address;
        return 1;
    };
    discovery.portSource = [](uint8_t*, uint32_t) { return 0; };
    discovery.timing = QuickTiming(probeTimeout);
    return discovery;
}

}  // namespace discovery_test
