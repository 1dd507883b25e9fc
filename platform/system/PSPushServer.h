#pragma once
// The push service of one device root (vyn-pushd): a process on
// "<run folder>/pushd.sock" that plays the push server's side for every
// program of the root. Each (environment, delegate port) has a random 32-byte
// token kept across runs; each port has the topics it enabled, kept after its
// connection ends, and belongs to the user that first used it (its socket's
// peer credentials): another user's CONNECT, TOKEN or ROTATE of it is refused,
// and a user may make only so many ports. A message goes to every port of its
// environment that enabled its topic: to the port's live connection, else it
// is held for the port (at most 100, the oldest dropped) and
// "com.orivane.push.waiting.<port>" is posted, and it comes at the port's next
// connection, the held ones sent as the connection takes them.
//
// Clients speak lines (at most 64 KiB):
//   "CONNECT env port"  claim the port → "OK <token hex>" or "NO <reason>"; held messages follow
//   "TOPICS t1,t2"      the claimed port's enabled topics ("TOPICS" alone: none)
//   "SEND env topic json" → "RESULT delivered|held|dropped"
//   "TOKEN env port" → "OK <hex>"        "ROTATE env port" → "OK <hex>", and "T <hex>" to the live connection
//                      (either "NO <reason>" for a port the client may not use)
//   "PORTS" → "PORT port env live|idle held N topics t1,t2" lines, then "END"
// and the live connection of a port gets "M topic json" for each message. A
// client whose unsent answers pass 256 KiB does not read them and is dropped.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view PSPushEnvironmentProduction = "production";
inline constexpr std::string_view PSPushEnvironmentDevelopment = "development";
inline constexpr std::string_view PSPushWaitingNotificationPrefix = "com.orivane.push.waiting.";

class PSPushServer {
public:
    static constexpr size_t MaximumHeldMessages = 100;
    static constexpr size_t MaximumLine = 64 * 1024;
    static constexpr size_t MaximumTopics = 64;
    static constexpr size_t MaximumQueuedOutput = 256 * 1024;
    static constexpr size_t MaximumPortsPerUser = 128;

    static std::string socketPath();
    static std::string lockPath();
    // The state kept across runs (mode 0600): tokens, topics, owners and held messages.
    static std::string statePath();
    // The whole-file state of earlier runs, taken into the store once.
    static std::string earlierStatePath();

    static bool isValidEnvironment(std::string_view environment);
    // Ports and topics travel as words and name notifications: printable, no blanks or commas,
    // at most 256 bytes.
    static bool isValidName(std::string_view name);

    // Serves the current device root until no client has been connected for idleSeconds;
    // false at once when another server already serves it.
    static bool serve(double idleSeconds);
};
