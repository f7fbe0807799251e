/*
 * The real exit calls std::_Exit, so neither destructors nor atexit handlers run.
 */
#include "app/ProcessExit.h"

#include <cstdlib>

namespace {

class SystemProcessExit : public ProcessExit
{
public:
    void Exit(int status) override { std::_Exit(status); }
};

}  // namespace

ProcessExit& ProcessExit::System()
{
    static SystemProcessExit instance;
    return instance;
}
