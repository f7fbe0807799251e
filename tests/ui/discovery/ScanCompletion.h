#pragma once

#include <QString>

#include "DiscoveryTestSupport.h"
#include "app/UserMessages.h"
#include "tests/support/RecordingMessages.h"

namespace discovery_test {

// Checks what a scan that completed by itself leaves behind: timer off,
// progress full, the start button back, the status "FIND_INFO_COMPLETE" and
// one completion message with the given text.
void ExpectCompletedWith(const RecordingView& view, const RecordingMessages& messages, const QString& message,
                         UserMessages::Icon icon);

}  // namespace discovery_test
