// The engine's own decisions: what an empty machine gives, how a result
// becomes a row, and what a second start does.

#include <gtest/gtest.h>

#include <string>

#include "DiscoveryTestSupport.h"
#include "ScanCompletion.h"
#include "app/UserMessages.h"
#include "tests/support/RecordingMessages.h"
#include "ui/discovery/ScanResult.h"

using discovery_test::RecordingView;

namespace {

// Both sources return the same value: 0 lists nothing, and -1 is a failing source.
struct EmptyCase
{
    const char* name;
    int32_t sourceResult;  // what both the address and the port source give
};

// Lets gtest print the case by its name in failure output instead of as raw bytes.
void PrintTo(const EmptyCase& c, std::ostream* out)
{
    *out << c.name;
}

class EmptyMachine : public ::testing::TestWithParam<EmptyCase>
{};

TEST_P(EmptyMachine, FirstTickCompletesWithNothingFound)
{
    discovery_test::TestLanguage language;
    RecordingView view;
    RecordingMessages messages;
    DiscoverySettings settings;
    const int32_t result = GetParam().sourceResult;
    settings.addressSource = [result](uint32_t*, uint32_t) { return result; };
    settings.portSource = [result](uint8_t*, uint32_t) { return result; };
    DiscoveryEngine engine(view, messages, language.Table(), settings);

    // Even with nothing to scan, StartScan returns 1 and starts the timer, and no message is shown
    // yet; completion is left to the first tick.
    EXPECT_EQ(engine.StartScan(), 1);
    EXPECT_TRUE(engine.Scanning());
    EXPECT_TRUE(view.timerRunning);
    EXPECT_TRUE(messages.Entries().empty());

    engine.OnTimer();
    EXPECT_FALSE(engine.Scanning());
    // One tick moves progress straight to 1000, the full scale. The status first shows the elapsed
    // time from the FIND_ENDTIME_FIND template ("0 min 00 s") and then the completion key, which
    // has no entry in the test language and so reads as itself.
    EXPECT_EQ(view.progress, std::vector<int>{1000});
    EXPECT_EQ(view.statuses, (std::vector<QString>{"0 min 00 s", "FIND_INFO_COMPLETE"}));
    // Finding nothing ends with the warning message, not the success one.
    discovery_test::ExpectCompletedWith(view, messages, "MSG_FIND_COMPLETE_ERROR", UserMessages::Icon::Warning);

    // The timer may still fire once after the scan completed.
    engine.OnTimer();
    // The late tick must not add a second completion message.
    EXPECT_EQ(messages.Entries().size(), 1u);
}

// The third argument names each instance after its case, e.g. ".../FailingSources".
INSTANTIATE_TEST_SUITE_P(Cases, EmptyMachine,
                         ::testing::Values(EmptyCase{"NoPortsNoAddresses", 0}, EmptyCase{"FailingSources", -1}),
                         [](const auto& param) { return std::string(param.param.name); });

// The scan-result fields to set and the row DiscoveryRow::FromResult should make from them.
struct RowCase
{
    uint16_t modelId;
    uint16_t version;
    uint16_t unit;
    const wchar_t* text;
    DiscoveryRow row;
};

TEST(DiscoveryRowText, ColumnsFromResult)
{
    discovery_test::TestLanguage language;
    // Model ids 27 and 28 give a device name with "v" and the version appended. Any other id, 0
    // included, fills FIND_UNKNOWN_DEVICE with that id. The unit column is the result's unit, and
    // the text passes through unchanged as the connection column.
    const RowCase cases[] = {
        {27, 20, 27, L"COM3 [19200-8-E-1 RTU]", {"27", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"}},
        {28, 7, 1, L"TCP [127.0.0.5:503]", {"1", "TK-320 v7", "TCP [127.0.0.5:503]"}},
        {5, 1, 247, L"TCP [127.0.0.6:502]", {"247", "Unknown device (ID 5)", "TCP [127.0.0.6:502]"}},
        {0, 0, 99, L"COM255 [1200-7-O-1 ASCII]", {"99", "Unknown device (ID 0)", "COM255 [1200-7-O-1 ASCII]"}},
    };
    for (const RowCase& c : cases) {
        ScanResult result;
        result.modelId = c.modelId;
        result.version = c.version;
        result.unit = c.unit;
        result.SetText(c.text);
        EXPECT_EQ(DiscoveryRow::FromResult(result, language.Table()), c.row);
    }
}

TEST(ScanResultText, LongTextIsCutToCapacity)
{
    const struct
    {
        std::size_t length;
        std::size_t kept;
    } cases[] = {{0, 0}, {63, 63}, {64, 63}, {200, 63}};
    for (const auto& c : cases) {
        ScanResult result;
        const std::wstring text(c.length, L'x');
        result.SetText(text);
        // Streams the length so a failure names its case.
        EXPECT_EQ(std::wstring(result.text), text.substr(0, c.kept)) << c.length;
    }
}

TEST(DiscoveryEngineStart, SecondStartWhileScanningChangesNothing)
{
    // A port number nobody linked: its job cannot open it and ends at once.
    discovery_test::ComFolder comFolder;
    discovery_test::TestLanguage language;
    RecordingView view;
    RecordingMessages messages;
    int listed = 0;
    DiscoverySettings settings;
    settings.addressSource = [](uint32_t*, uint32_t) { return 0; };
    // Counts calls to show that the second start does not list the ports again.
    settings.portSource = [&listed](uint8_t* list, uint32_t) {
        ++listed;
        // Port 200 is listed, and the empty folder from ComFolder holds no COM200 link.
        list[0] = 200;
        return 1;
    };
    DiscoveryEngine engine(view, messages, language.Table(), settings);

    engine.StartScan();
    // Keeps the first job's pointer to check that the second start neither replaces nor adds a
    // job.
    const SerialScanJob* job = engine.SerialJobs().at(0).get();
    EXPECT_EQ(engine.StartScan(), 1);
    EXPECT_EQ(listed, 1);
    ASSERT_EQ(engine.SerialJobs().size(), 1u);
    EXPECT_EQ(engine.SerialJobs()[0].get(), job);
    EXPECT_EQ(job->port, 200);

    // The job for the unlinked port ends, and the scan completes with nothing found well inside 10
    // s.
    ASSERT_TRUE(discovery_test::RunUntilComplete(engine, std::chrono::seconds(10)));
    discovery_test::ExpectCompletedWith(view, messages, "MSG_FIND_COMPLETE_ERROR", UserMessages::Icon::Warning);
}

}  // namespace
