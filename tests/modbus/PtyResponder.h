#pragma once

// A pseudo-terminal pair whose master side plays a Modbus device by script:
// the library under test opens the slave side like a serial port.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedFrames.h"

namespace mbus_test {

class PtyResponder
{
public:
    // Answers one parsed request; no replies means silence.
    using Script = std::function<std::vector<ScriptedReply>(const SeenRequest&)>;

    explicit PtyResponder(Script script);
    ~PtyResponder();
    PtyResponder(const PtyResponder&) = delete;
    PtyResponder& operator=(const PtyResponder&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // A descriptor of the slave side kept open by the responder (to read the
    // line settings the library chose).
    int SlaveFd() const { return slaveFd_; }

    void SetScript(Script script);
    std::vector<std::string> Requests() const;
    // Waits until `count` replies have been written in full.
    bool WaitForReplies(size_t count, std::chrono::milliseconds limit);

private:
    void Run();
    bool Pause(int ms);  // false when stopping
    void Write(const ScriptedReply& reply);

    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    Script script_;
    std::vector<std::string> requests_;
    size_t repliesWritten_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace mbus_test
