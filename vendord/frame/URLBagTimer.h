#pragma once
// Periodic store work (the subscription poll, the play-activity flush) at an
// interval the URL bag sets, with overrides in the store's preferences and a
// built-in default. No timer lives in the process: two background-task jobs,
// "<identifier>.wifi" and "<identifier>.cell", each with a window, wake the
// daemon for the work; a wake on the right network whose preconditions hold
// runs the event block, stores the time and schedules the next jobs.
//
// The last check time is read and written in the daemon's preference domain
// only, so a start after a run does not run again. A daemon started fresh
// keeps the jobs an earlier run scheduled (it may not have the bag that set
// their interval yet), and a wake that came before the start is handled by it.
// A job it schedules by the default interval because no bag is loaded yet is
// moved to the bag's interval when the daemon's first bag arrives.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

class URLBagTimer : public OBObject {
public:
    // Registers for the wakes of its jobs at once.
    static Ref<URLBagTimer> initWithIdentifier(std::string identifier);
    static Ref<URLBagTimer> subscriptionRenewTimer();
    static Ref<URLBagTimer> playActivityFeedFlushTimer();
    ~URLBagTimer() override;

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& bagKey() const noexcept { return _bagKey; }
    void setBagKey(std::string key) { _bagKey = std::move(key); }
    const std::optional<std::string>& cellularBagKey() const noexcept { return _cellularBagKey; }
    void setCellularBagKey(std::optional<std::string> key) { _cellularBagKey = std::move(key); }
    double defaultInterval() const { return _defaultInterval; }
    void setDefaultInterval(double seconds) { _defaultInterval = seconds; }
    double defaultWindow() const { return _defaultWindow; }
    void setDefaultWindow(double seconds) { _defaultWindow = seconds; }
    void setEventBlock(std::function<void()> block);
    void setPreconditionsBlock(std::function<bool()> block);

    void start();
    void reset();
    void invalidate();
    bool isStarted() const { return _started; }

    // The wake of one of its jobs.
    void _attemptFireForJob_withName(const OBValue& job, const std::string& name);
    void _fireTimer();
    void _resetBackgroundTaskJobs();
    void _resetBackgroundTaskJob(bool allowsCellular);
    std::string _jobName(bool allowsCellular) const { return _identifier + (allowsCellular ? ".cell" : ".wifi"); }
    void _addJobWithDate_window_allowsCellular(OBDate date, double window, bool allowsCellular);
    OBDate _nextFireDateWithInterval(double interval);
    double _readTimeIntervalFromUserDefaultsKey(const std::string& key) const;
    void _setLastFireDate(OBDate date);
    double _timerInterval() const;
    double _timerIntervalWithBagKey_userDefaultsKey(const std::optional<std::string>& bagKey,
                                                    const std::optional<std::string>& userDefaultsKey) const;
    double _windowWithUserDefaultsKey(const std::string& key) const;
    // A bag has loaded: a job scheduled by the default interval takes the bag's.
    void _bagDidLoad();
    std::string _userDefaultsKeyCellularOverride() const { return _identifier + ":CellularOverride"; }
    std::string _userDefaultsKeyLastTimeCheck() const { return _identifier + ":LastCheckTime"; }
    std::string _userDefaultsKeyWiFiOverride() const { return _identifier + ":WiFiOverride"; }
    std::string _userDefaultsKeyWindowOverride() const { return _identifier + ":WindowOverride"; }

    static void obRegister(OBRegistry&);

private:
    explicit URLBagTimer(std::string identifier) : _identifier(std::move(identifier)) {}
    OBValue lastCheckTime() const;
    bool preconditionsHold() const;
    // The interval of one network's job; *byDefault when neither an override nor the bag set it.
    double jobInterval(bool allowsCellular, bool* byDefault) const;
    void observeBagLoads();
    void stopObservingBagLoads();

    const std::string _identifier;
    std::string _bagKey;
    std::optional<std::string> _cellularBagKey;
    double _defaultInterval = 0;
    double _defaultWindow = 0;
    mutable std::mutex _lock;
    std::function<void()> _eventBlock;
    std::function<bool()> _preconditionsBlock;
    std::atomic<bool> _started{false};
    // Wakes of its jobs before the start, by job name (a fresh daemon hears its due job at once).
    std::map<std::string, OBValue> _wakesBeforeStart;
    Ref<OBObject> _taskObserver;
    // Per network (Wi-Fi, cellular): the job this run scheduled waits for the bag's interval.
    std::atomic<bool> _awaitingBag[2] = {false, false};
    std::mutex _bagObserverLock;
    Ref<OBObject> _bagObserver;
};
