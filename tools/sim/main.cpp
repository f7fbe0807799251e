// tk3x0-sim: simulated TK-310/TK-320 devices for developing, demonstrating and
// testing the configurator without hardware. Run-time commands come from
// standard input; SIGINT and SIGTERM end it cleanly.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "tools/sim/CommandLine.h"
#include "tools/sim/Console.h"
#include "tools/sim/Simulator.h"

int main(int argc, char** argv)
{
    using namespace tk3x0sim;
    std::string error;
    bool help = false;
    const auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error, help);
    if (help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (!options) {
        std::cerr << "tk3x0-sim: " << error << "\n" << CommandLine::Usage();
        return 2;
    }

    // Signals are taken from a descriptor in the main loop; every thread the
    // simulator starts inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    sigdelset(&signals, SIGPIPE);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    Simulator simulator(*options);
    if (!simulator.Start(&error)) {
        std::cerr << "tk3x0-sim: " << error << "\n";
        return 1;
    }
    for (const auto& line : simulator.Endpoints())
        std::cout << line << "\n";
    std::cout << "Type 'help' for commands." << std::endl;

    Console console(simulator);
    bool quit = false;
    bool input = true;
    std::string pending;
    while (!quit) {
        pollfd p[2] = {{signalFd, POLLIN, 0}, {input ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(p, 2, -1) < 0)
            continue;
        if (p[0].revents & POLLIN)
            break;
        if (!(p[1].revents & (POLLIN | POLLHUP)))
            continue;
        char block[256];
        const ssize_t n = read(STDIN_FILENO, block, sizeof block);
        if (n <= 0) {
            input = false;  // no more commands; run until a signal
            continue;
        }
        pending.append(block, static_cast<std::size_t>(n));
        for (auto eol = pending.find('\n'); eol != std::string::npos && !quit; eol = pending.find('\n')) {
            std::cout << console.Execute(pending.substr(0, eol), quit) << std::flush;
            pending.erase(0, eol + 1);
        }
    }
    simulator.Stop();
    close(signalFd);
    return 0;
}
