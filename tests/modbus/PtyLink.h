#pragma once

// Two pseudo-terminals joined back to back, like two serial ports with a
// null-modem cable between them: whatever is written to one slave side
// comes out of the other. Lets two programs that both open ports by path
// (our library and another Modbus implementation) talk to each other.

#include <atomic>
#include <string>
#include <thread>

namespace mbus_test {

class PtyLink
{
public:
    PtyLink();
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    const std::string& PathA() const { return ends_[0].slavePath; }
    const std::string& PathB() const { return ends_[1].slavePath; }

private:
    struct End
    {
        int master = -1;
        int keeper = -1;  // slave held open so the master never sees a hang-up
        std::string slavePath;
    };
    void Run();

    End ends_[2];
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace mbus_test
