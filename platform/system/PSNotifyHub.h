#pragma once
// The hub of system-wide notifications: one process per device root, on a
// Unix-domain socket in the run folder, that every program posts to and
// observes through. Each name may carry a 64-bit state. Clients speak lines:
//   "R name"  register interest      "U name"  unregister
//   "P name"  post                   "S name state"  set the state
//   "PI name" post, to be delivered even to a suspended observer
//   "G id name"  ask for the state, answered "V id state"
// and the hub tells each registered client "N name" for every post ("NI name" for "PI").

#include <string>
#include <string_view>

class PSNotifyHub {
public:
    // The socket and the lock that makes one hub per device root.
    static std::string socketPath(const std::string& root);
    static std::string lockPath(const std::string& root);
    // A name clients may use: printable, no blanks, at most 512 bytes.
    static bool isValidName(std::string_view name);

    // Serves the root until no client has been connected for idleSeconds; answers false at
    // once when another hub already serves it.
    static bool serve(const std::string& root, double idleSeconds);
};
