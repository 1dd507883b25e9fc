#pragma once
// A daemon's side of the service launcher: process transactions (the launcher
// does not end a process that holds one open), the event streams it asked for,
// and — when the launcher runs on a manual clock for tests — this process's
// clock, which then moves only when the launcher's does. Without a launcher
// (systemd, a shell) transactions are only counted and no event arrives.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

class PSLaunchSession : public OBObject {
public:
    using EventHandler = std::function<void(const std::string& name, const OBValue& payload)>;

    static PSLaunchSession* shared();

    // Connects to the launcher named by the environment, once; call it first thing in main.
    void checkIn();
    bool isManaged() const;

    void beginTransaction();
    void endTransaction();  // an end without a begin is reported and ignored
    int64_t openTransactions() const;

    // Events of the stream go to the handler on the queue; events queued before the
    // daemon asked are delivered then.
    void setEventStreamHandler(std::string_view stream, OBDispatchQueue* queue, EventHandler handler);
    // Feeds an event as the launcher would (the launcher's link calls it; tests may too).
    void deliverEvent(const std::string& stream, const std::string& name, const OBValue& payload);

    // Scheduled activities (PSScheduledActivity): null criteria check in; the launcher's answers go to
    // PSScheduledActivity::deliver.
    void registerActivity(std::string_view identifier, const OBValue& criteria);
    void reportActivityState(std::string_view identifier, int64_t state);
    void unregisterActivity(std::string_view identifier);

    // The background-task agent's jobs on disk changed: the launcher looks at them again.
    void noteBackgroundJobsChanged();

    // The daemon asks the system to follow its activity (kept for the launcher's status).
    void trackActivity();
    bool tracksActivity() const;

    static void obRegister(OBRegistry&);

private:
    PSLaunchSession() = default;
    void send(const std::string& line);
    void received(const std::string& line);
    void readable();

    struct Stream {
        Ref<OBDispatchQueue> queue;
        EventHandler handler;
    };
    mutable std::mutex _lock;
    int _fd = -1;
    bool _checkedIn = false;
    bool _tracksActivity = false;
    int64_t _transactions = 0;
    std::map<std::string, Stream> _streams;
    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchSource> _source;
    std::string _buffer;
};
