/*
 * Asserts the end state that a scan finishing by itself leaves on the recording view and message
 * recorder. The serial and TCP scan tests share it, each passing its expected message text and
 * icon.
 */
#include "ScanCompletion.h"

#include <gtest/gtest.h>

namespace discovery_test {

void ExpectCompletedWith(const RecordingView& view, const RecordingMessages& messages, const QString& message,
                         UserMessages::Icon icon)
{
    EXPECT_FALSE(view.timerRunning);
    // The ASSERTs stop the check before back() or entries[0] could read an empty vector.
    ASSERT_FALSE(view.progress.empty());
    EXPECT_EQ(view.progress.back(), 1000);
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.back(), "FIND_INFO_COMPLETE");
    EXPECT_EQ(view.startText, "IDC_FIND_FBEGIN_BUTTON_START");
    EXPECT_EQ(view.startIcon, 140);
    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, message);
    EXPECT_EQ(entries[0].caption, "MSG_TITLE_FIND_DEV");
    EXPECT_EQ(entries[0].icon, icon);
}

}  // namespace discovery_test
