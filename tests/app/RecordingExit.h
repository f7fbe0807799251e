#pragma once

#include "app/ProcessExit.h"

#include <vector>

// Records the exit statuses the code asked for instead of ending the test.
class RecordingExit : public ProcessExit
{
public:
    void Exit(int status) override { statuses.push_back(status); }

    std::vector<int> statuses;
};
