// vyn-notifyd: the hub of system-wide notifications for one device root.
//   vyn-notifyd [--root PATH] [--idle SECONDS] [--daemonize]
// Programs start it on demand; it exits when no program has used it for a while.
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSNotifyHub.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string root = OBDeviceRoot::path();
    double idle = 30;
    bool daemonize = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) root = argv[++i];
        else if (arg == "--idle" && i + 1 < argc) idle = std::atof(argv[++i]);
        else if (arg == "--daemonize") daemonize = true;
        else {
            std::fprintf(stderr, "usage: vyn-notifyd [--root PATH] [--idle SECONDS] [--daemonize]\n");
            return 2;
        }
    }
    if (daemonize) {
        // Single-threaded here, so forking is safe; the starter reaps the first process.
        pid_t child = ::fork();
        if (child < 0) return 1;
        if (child > 0) return 0;
        ::setsid();
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
    }
    return PSNotifyHub::serve(root, idle) ? 0 : 1;
}
