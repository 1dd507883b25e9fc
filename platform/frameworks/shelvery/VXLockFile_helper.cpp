// Another process for the lock tests.
//   shelvery-lock-peer try PATH ex|sh    prints "locked" or "busy" and exits
//   shelvery-lock-peer hold PATH ex|sh   takes the lock, prints "held" (or "busy"), and keeps it until ended
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLockFile.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 4) return 2;
    const bool hold = std::strcmp(argv[1], "hold") == 0;
    auto lock = VXLockFile::makeWithPath(argv[2]);
    const bool taken = lock->tryLock(std::strcmp(argv[3], "ex") == 0);
    std::printf("%s\n", taken ? (hold ? "held" : "locked") : "busy");
    std::fflush(stdout);
    if (hold && taken)
        for (;;) ::pause();  // until the test ends this process
    return 0;
}
