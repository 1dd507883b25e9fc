#pragma once
// A daemon's check-in with whoever started it on demand: the listening sockets
// handed over by the LISTEN_FDS convention (descriptors from 3 on, meant for
// this process when LISTEN_PID names it, named by LISTEN_FDNAMES), so the same
// daemon runs under our service launcher and under systemd socket activation.

#include <string>
#include <string_view>
#include <vector>

class PSLaunchCheckIn {
public:
    struct Socket {
        int descriptor;
        std::string name;  // LISTEN_FDNAMES' entry, or "" when unnamed
    };

    // The handed-over sockets; each is taken once (close-on-exec set, the variables cleared
    // so children do not take them too).
    static std::vector<Socket> takeListeningSockets();
    // The one named so (or the only one when the name is empty); -1 when none.
    static int takeListeningSocket(std::string_view name = {});
};
