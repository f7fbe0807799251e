#pragma once

#include <netinet/in.h>

namespace mbus_test {

// A TCP socket bound to 127.0.0.1 on a free port (not listening yet); the
// bound address is written to address. -1 on failure.
int BindLoopback(sockaddr_in& address);

}  // namespace mbus_test
