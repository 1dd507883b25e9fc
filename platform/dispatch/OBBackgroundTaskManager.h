#pragma once
// Background tasks: work that asks for time to finish once the program goes to
// the background. Each task gets an identifier and an expiry handler; when the
// background allowance runs out on the dispatch clock, the handlers of the
// tasks still open run on the main queue. The application object and the
// daemons tell the manager when they go to the background and come back.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBClock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class OBRegistry;

using OBBackgroundTaskIdentifier = uint64_t;
inline constexpr OBBackgroundTaskIdentifier OBBackgroundTaskInvalid = 0;
// The allowance a program gets when it goes to the background, in seconds.
inline constexpr double OBBackgroundTaskDefaultAllowance = 180;

class OBBackgroundTaskManager : public OBObject {
public:
    static OBBackgroundTaskManager* shared();
    static Ref<OBBackgroundTaskManager> make() { return adopt(new OBBackgroundTaskManager()); }

    OBBackgroundTaskIdentifier beginBackgroundTaskWithName_expirationHandler(std::string name,
                                                                            std::function<void()> handler);
    OBBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
        return beginBackgroundTaskWithName_expirationHandler({}, std::move(handler));
    }
    // Ending an unknown (or already ended) task is reported and ignored.
    void endBackgroundTask(OBBackgroundTaskIdentifier identifier);
    // Seconds left before the handlers run; the largest double while in the foreground.
    double backgroundTimeRemaining() const;
    size_t openTaskCount() const;

    void enterBackground(double allowance = OBBackgroundTaskDefaultAllowance);
    void enterForeground();
    bool isInBackground() const;

    static void obRegister(OBRegistry&);

private:
    OBBackgroundTaskManager() = default;
    void expire();

    struct Task {
        std::string name;
        std::function<void()> handler;
    };
    mutable std::mutex _lock;
    OBBackgroundTaskIdentifier _next = 1;
    std::map<OBBackgroundTaskIdentifier, Task> _tasks;
    bool _background = false;
    double _deadline = 0;
    OBClock::Token _expiry = 0;
};
