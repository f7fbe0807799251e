#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While alive, the calling thread, and every thread it starts meanwhile, is
// held to ordinary file permissions even when it runs as root (as the suite
// does inside its user namespace), so that a read-only folder is really
// read-only. Without those rights to begin with it changes nothing.
class OrdinaryFileRights
{
public:
    OrdinaryFileRights()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed = ::syscall(SYS_capset, &header, reduced) == 0;
    }

    ~OrdinaryFileRights()
    {
        if (changed)
            ::syscall(SYS_capset, &header, saved);
    }

    OrdinaryFileRights(const OrdinaryFileRights&) = delete;
    OrdinaryFileRights& operator=(const OrdinaryFileRights&) = delete;

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
};
