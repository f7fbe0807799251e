#pragma once

#include "app/SingleInstanceMarker.h"

#include <QByteArray>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The process id of the copy of the program that holds its single-instance
// marker, 0 when none does. Asked without claiming the marker, so the probe
// never makes a program think another copy runs.
inline pid_t MarkerHolder()
{
    const QByteArray name = SingleInstanceMarker::DefaultName().toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    pid_t holder = 0;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                             socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
            holder = peer.pid;
    }
    if (fd >= 0)
        ::close(fd);
    return holder;
}
