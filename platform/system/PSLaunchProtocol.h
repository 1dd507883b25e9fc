#pragma once
// What the service launcher and the programs it starts say to each other, on
// the launcher's socket in the run folder. Lines of blank-separated words; a
// payload travels as the hexadecimal digits of a binary property list.
//
// A daemon it started (its label in $VYN_LAUNCH_LABEL):
//   "HELLO label pid"         checks in (taken from that process only)
//   "T count"                 open process transactions
//   "STREAM name"             asks for an event stream's events (queued ones come at once)
//   "ACK id"                  a clock advance is done
//   "AREG name hex|-"         registers a scheduled activity with criteria, or "-" to check in
//   "ASTATE name state"       the daemon moved the activity (3, 4 or 5)
//   "AUNREG name"             forgets the activity
//   "JOBS-CHANGED"            the background-task agent's jobs on disk changed
// The launcher to a daemon:
//   "EVENT stream name hex"   an event of a stream        "ADVANCE id seconds"  move the manual clock
//   "ACT name state hex"      an activity's state (0 after registering, 2 to run) and its criteria
// A control client (vyn-launcherctl, tests), each answered by one line "OK …" or "ERR reason":
//   "STATUS label"            → "OK running pid transactions launches lastExitStatus"
//   "EVENT label stream name [hex]"   queue an event, starting the daemon when it is not running
//   "ACTIVITY label name"     run a scheduled activity now
//   "WAITING label"           → "OK hex" an array of {"Stream", "Name"}: events the daemon has not asked for yet
//   "ACTIVITIES label"        → "OK hex" an array of {"Name", "State", "Criteria", "Due", "NextDue"}
//   "JOBS service"            → "OK hex" an array of {"Name", "Job", "Woken", "Due", "NextCheck"}
//   "CONDITION what value"    sets a device condition (PSDeviceConditions) on the launcher's clock
//   "ADVANCE seconds"         manual clock: the launcher's and every daemon's (answered once all are done)
//   "WAIT-EXIT label"         answered once the job is not running
//   "STOP"                    ends every job and the launcher

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view PSLaunchSocketEnvironmentKey = "VYN_LAUNCHER_SOCKET";
inline constexpr std::string_view PSLaunchLabelEnvironmentKey = "VYN_LAUNCH_LABEL";
// Set when the launcher runs on a manual clock: its time at the daemon's start.
inline constexpr std::string_view PSLaunchManualClockEnvironmentKey = "VYN_LAUNCH_MANUAL_CLOCK";

class PSLaunchProtocol {
public:
    // "<run folder>/vyn-launcher.sock" of the current device root.
    static std::string socketPath();
    static std::string encodePayload(const OBValue& value);
    static OBValue decodePayload(std::string_view hex);
    static std::vector<std::string> split(std::string_view line);

    // Accumulates what a socket read and hands back whole lines.
    class LineBuffer {
    public:
        void append(const char* bytes, size_t length) { _pending.append(bytes, length); }
        std::optional<std::string> nextLine();
        // A line longer than this is refused: the peer is talking nonsense.
        bool overflowed() const { return _pending.size() > (size_t(4) << 20); }

    private:
        std::string _pending;
    };
};
