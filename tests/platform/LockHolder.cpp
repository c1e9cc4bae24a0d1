// Takes the single-instance lock, says so on standard output and keeps it until standard
// input closes, it is killed, or a bounded time passes.
#include "platform/SingleInstance.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kMaxHoldMs = 30000;
}

int main(int argc, char** argv) {
    platform::SingleInstanceLock lock(argc > 1
                                          ? QString::fromLocal8Bit(argv[1])
                                          : QString::fromLatin1(platform::kSingleInstanceName));
    const bool held = lock.acquire() == platform::InstanceLockResult::Acquired;
    std::printf("%s\n", held ? "locked" : "busy");
    std::fflush(stdout);
    if (!held)
        return 1;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    ::poll(&input, 1, kMaxHoldMs);
    return 0;
}
