#pragma once
// A daemon's scheduled activity: work the launcher runs when it falls due,
// starting the daemon for it when it is not running. Registered by identifier
// with criteria in code, or in check-in mode (no criteria: the launcher holds
// those of the job's "Activities" entry). The handler sees state 0 after every
// registration, with the criteria the launcher holds, and 2 when the activity
// runs; the daemon answers with `setState`: 3 defers it to its next due time,
// 4 keeps it running (the launcher does not end the daemon meanwhile), 5 ends
// the run (a repeating activity is scheduled again, a one-shot one forgotten).
// The launcher keeps a job's activities while its daemon comes and goes.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

enum PSScheduledActivityState : int64_t {
    PSScheduledActivityStateCheckIn = 0,
    PSScheduledActivityStateWait = 1,
    PSScheduledActivityStateRun = 2,
    PSScheduledActivityStateDefer = 3,
    PSScheduledActivityStateContinue = 4,
    PSScheduledActivityStateDone = 5,
};

// Criteria, as in a job's "Activities" entry. Times are seconds.
inline constexpr std::string_view PSScheduledActivityIntervalKey = "Interval";    // between runs
inline constexpr std::string_view PSScheduledActivityRepeatingKey = "Repeating";  // absent: whether there is an interval
inline constexpr std::string_view PSScheduledActivityDelayKey = "Delay";          // before the first run
inline constexpr std::string_view PSScheduledActivityGracePeriodKey = "GracePeriod";
inline constexpr std::string_view PSScheduledActivityPriorityKey = "Priority";
inline constexpr std::string_view PSScheduledActivityPriorityMaintenance = "Maintenance";
inline constexpr std::string_view PSScheduledActivityPriorityUtility = "Utility";
inline constexpr std::string_view PSScheduledActivityRequiresNetworkKey = "RequiresNetwork";
inline constexpr std::string_view PSScheduledActivityRequiresExternalPowerKey = "RequiresExternalPower";
// A deferred activity without an interval or a delay runs again after this long.
inline constexpr double PSScheduledActivityDefaultDeferral = 60;

class PSScheduledActivity : public OBObject {
public:
    using Handler = std::function<void(PSScheduledActivity* activity)>;

    // Null criteria register in check-in mode. The handler runs on the queue (a serial one of its own when null).
    // Registering an identifier again replaces the earlier registration.
    static Ref<PSScheduledActivity> registerActivity(std::string_view identifier, const OBValue& criteria,
                                                     OBDispatchQueue* queue, Handler handler);

    const std::string& identifier() const { return _identifier; }
    int64_t state() const;
    // Whether the move was taken: from 2 to 3, 4 or 5, from 4 to 5; anything else is refused.
    bool setState(int64_t state);
    OBValue copyCriteria() const;
    void unregister();

    // What the launcher said of the identifier (the launcher's link calls it).
    static void deliver(const std::string& identifier, int64_t state, const OBValue& criteria);
    static bool isAllowedMove(int64_t from, int64_t to);

    static void obRegister(OBRegistry&);

private:
    PSScheduledActivity(std::string_view identifier, Ref<OBDispatchQueue> queue, Handler handler);

    std::string _identifier;
    Ref<OBDispatchQueue> _queue;
    Handler _handler;
    mutable std::mutex _lock;
    int64_t _state = PSScheduledActivityStateWait;
    OBValue _criteria;
    bool _registered = true;
};
