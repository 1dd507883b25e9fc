/*
 * Turns an interval into a pair of background jobs, and a wake of one of them back into a run of
 * the event block. start() fires at once when the stored last check time is overdue; otherwise it
 * replays early wakes and adds missing jobs. Later wakes come in through
 * _attemptFireForJob_withName and either fire or reschedule. A fire stores the time first and then
 * reschedules, because the next dates are computed from that stored time. _lock guards the two
 * blocks and the early wakes; the bag keys and defaults are plain unlocked fields, so set them
 * before start().
 */
#include "vendord/frame/URLBagTimer.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/Daemon.h"

#include <cfloat>

OB_REGISTERS(URLBagTimer);

namespace {

const std::string kClassName = "URLBagTimer";
// Seven days in seconds; the window of a timer with neither a window override nor a default
// window, such as the flush timer below.
constexpr double kDefaultWindowOfLastResort = 604800;

// Zero means "not set" throughout this file; a negative value or NaN fails the comparison too and
// counts as unset.
bool isSet(double seconds) { return seconds > DBL_EPSILON; }

bool isCellular(int64_t type) { return type >= VSNetworkType2G && type <= VSNetworkType9G; }

// Two domains: overrides are read from the store's, while the last check time is kept in the
// daemon's.
Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }
Ref<OBUserDefaults> daemonDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain)); }

bool endsWith(const std::string& s, std::string_view suffix) { return s.size() >= suffix.size() && s.ends_with(suffix); }

}  // namespace

Ref<URLBagTimer> URLBagTimer::initWithIdentifier(std::string identifier) {
    Ref<URLBagTimer> timer = adopt(new URLBagTimer(std::move(identifier)));
    // The observer block holds the timer weakly; a strong reference would keep the timer alive
    // through its own observer, and the destructor that removes it would not run.
    Weak<URLBagTimer> weak(timer.get());
    timer->_taskObserver = Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
        timer->_identifier, [weak](const std::string& name, const OBValue& job) {
            if (auto self = weak.lock()) self->_attemptFireForJob_withName(job, name);
        });
    return timer;
}

// Drops the observers but leaves the scheduled jobs in place, so they can still wake a later run;
// cancelling them is the work of invalidate().
URLBagTimer::~URLBagTimer() {
    if (_taskObserver) Daemon::daemon()->removeBackgroundTaskObserver(_taskObserver.get());
    stopObservingBagLoads();
}

// Polls once a day by default, with a twelve-hour window. No cellular bag key is set, so the
// cellular job follows the Wi-Fi interval unless it has its own override.
Ref<URLBagTimer> URLBagTimer::subscriptionRenewTimer() {
    Ref<URLBagTimer> timer = initWithIdentifier("com.orivane.vendord.subscription-poll");
    timer->_bagKey = "subscription-status-refresh-interval-in-seconds";
    timer->_defaultInterval = 86400;
    timer->_defaultWindow = 43200;
    return timer;
}

// Flushes every fifteen minutes by default. _defaultWindow stays 0, so the window falls back to
// kDefaultWindowOfLastResort.
Ref<URLBagTimer> URLBagTimer::playActivityFeedFlushTimer() {
    Ref<URLBagTimer> timer = initWithIdentifier("com.orivane.vendord.play-activity-feed-flush");
    timer->_bagKey = "play-activity-feed-post-frequency";
    timer->_defaultInterval = 900;
    return timer;
}

void URLBagTimer::setEventBlock(std::function<void()> block) {
    std::lock_guard lock(_lock);
    _eventBlock = std::move(block);
}

void URLBagTimer::setPreconditionsBlock(std::function<bool()> block) {
    std::lock_guard lock(_lock);
    _preconditionsBlock = std::move(block);
}

// Copies the block under the lock and calls it after the lock is released: the mutex is not
// recursive, so a block that set a new block on this timer would otherwise deadlock. No block
// means the preconditions hold.
bool URLBagTimer::preconditionsHold() const {
    std::function<bool()> preconditions;
    {
        std::lock_guard lock(_lock);
        preconditions = _preconditionsBlock;
    }
    return !preconditions || preconditions();
}

OBValue URLBagTimer::lastCheckTime() const { return daemonDefaults()->objectForKey(_userDefaultsKeyLastTimeCheck()); }

// Accepts a number or its text, so 60 and "60" both give 60. Text that does not begin with a
// number gives 0 from strtod, which callers treat as unset, like a missing value.
double URLBagTimer::_readTimeIntervalFromUserDefaultsKey(const std::string& key) const {
    OBValue value = storeDefaults()->objectForKey(key);
    if (value.isNumber()) return value.doubleValue();
    if (value.isString()) return std::strtod(value.string().c_str(), nullptr);
    return 0;
}

// An override wins over the bag: an override of 60 with a bag value of 300 gives 60, and the bag
// is not even looked up. Returns 0 when neither has a value or no bag is cached, leaving the
// default to the caller.
double URLBagTimer::_timerIntervalWithBagKey_userDefaultsKey(const std::optional<std::string>& bagKey,
                                                             const std::optional<std::string>& userDefaultsKey) const {
    double interval = userDefaultsKey ? _readTimeIntervalFromUserDefaultsKey(*userDefaultsKey) : 0;
    if (isSet(interval) || !bagKey) return interval;
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    return bag ? bag->valueForKey(*bagKey).doubleValue() : 0;
}

// The interval for the network in use now, which start() needs for its overdue test; the jobs use
// jobInterval() instead, since each is tied to its own network. With neither Wi-Fi nor cellular
// the default applies.
double URLBagTimer::_timerInterval() const {
    int64_t type = VINetworkObserver::sharedObserver()->networkType();
    double interval = 0;
    if (type == VSNetworkTypeWiFi) interval = _timerIntervalWithBagKey_userDefaultsKey(_bagKey, _userDefaultsKeyWiFiOverride());
    else if (isCellular(type))
        interval = _timerIntervalWithBagKey_userDefaultsKey(_cellularBagKey ? _cellularBagKey : _bagKey,
                                                            _userDefaultsKeyCellularOverride());
    return isSet(interval) ? interval : _defaultInterval;
}

double URLBagTimer::_windowWithUserDefaultsKey(const std::string& key) const {
    double window = _readTimeIntervalFromUserDefaultsKey(key);
    if (isSet(window)) return window;
    return isSet(_defaultWindow) ? _defaultWindow : kDefaultWindowOfLastResort;
}

// Counts from the last check, not from now, so rescheduling does not push a job on. With a last
// check at 1000000 and an interval of 900, a call at 1000100 gives 1000900; a call at 1002000
// finds that date past and gives 1002900. Without a stored time it counts from now and stores
// nothing.
OBDate URLBagTimer::_nextFireDateWithInterval(double interval) {
    double now = OBClock::shared().now();
    OBValue last = lastCheckTime();
    double base = now;
    if (last.isDate() && last.date().timeIntervalSinceReferenceDate() <= now + DBL_EPSILON) {
        base = last.date().timeIntervalSinceReferenceDate();
    } else if (!last.isNull()) {
        _setLastFireDate(OBDate::withTimeIntervalSinceReferenceDate(now));  // a time in the future, or no date
    }
    double next = base + interval;
    if (next <= now) next = now + interval;
    return OBDate::withTimeIntervalSinceReferenceDate(next);
}

void URLBagTimer::_setLastFireDate(OBDate date) {
    Ref<OBUserDefaults> defaults = daemonDefaults();
    defaults->setObject(OBValue(date), _userDefaultsKeyLastTimeCheck());
    defaults->synchronize();
}

void URLBagTimer::_addJobWithDate_window_allowsCellular(OBDate date, double window, bool allowsCellular) {
    double start = date.timeIntervalSinceReferenceDate();
    // The window opens at the fire date and ends window seconds later: a start of 1086400 with a
    // window of 43200 ends at 1129600.
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(
        OBDictionary{{std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(allowsCellular)},
                     {std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(start)},
                     {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(start + window)},
                     {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)}});
    // The wake comes back under this name, and its ending is how _attemptFireForJob_withName tells
    // which network the job was for.
    request->setRequestIdentifier(_jobName(allowsCellular));
    VSDebugLog(2, "%@: Schedule timer: %@ to fire at: %@", kClassName, request->requestIdentifier(), OBValue(date));
    Daemon::daemon()->addBackgroundTaskWithRequest(request.get());
}

void URLBagTimer::_resetBackgroundTaskJobs() {
    _resetBackgroundTaskJob(false);
    _resetBackgroundTaskJob(true);
}

// Works out the Wi-Fi interval first because the cellular job borrows it when it has neither an
// override nor a bag key. With a cellular bag key but no value for it, the result is 0 and
// *byDefault is true: no cellular job is added until a bag brings the value.
double URLBagTimer::jobInterval(bool allowsCellular, bool* byDefault) const {
    double wifi = _timerIntervalWithBagKey_userDefaultsKey(_bagKey, _userDefaultsKeyWiFiOverride());
    const bool wifiByDefault = !isSet(wifi);
    if (wifiByDefault) wifi = _defaultInterval;
    if (!allowsCellular) {
        *byDefault = wifiByDefault;
        return wifi;
    }
    double cell = _timerIntervalWithBagKey_userDefaultsKey(_cellularBagKey, _userDefaultsKeyCellularOverride());
    *byDefault = !isSet(cell) && (_cellularBagKey || wifiByDefault);
    return isSet(cell) || _cellularBagKey ? cell : wifi;
}

void URLBagTimer::_resetBackgroundTaskJob(bool allowsCellular) {
    // Keeps a bag load or a reset() on a timer that is not started from scheduling jobs.
    if (!_started) return;
    double window = _windowWithUserDefaultsKey(_userDefaultsKeyWindowOverride());
    bool byDefault = false;
    double interval = jobInterval(allowsCellular, &byDefault);
    // Index 0 is Wi-Fi and 1 is cellular. The flag is recomputed on each reschedule, so it clears
    // once an override or the bag supplies the interval.
    _awaitingBag[allowsCellular] = byDefault && !_bagKey.empty();
    if (isSet(interval)) _addJobWithDate_window_allowsCellular(_nextFireDateWithInterval(interval), window, allowsCellular);
}

// Example: the flush fired at T without a bag, so its job stands at T + 900. A bag with 300
// arrives, and the job moves to T + 300, still counted from the fire. The flag is then clear, and
// later bags leave the job alone.
void URLBagTimer::_bagDidLoad() {
    if (!_started) return;
    for (bool cellular : {false, true}) {
        if (!_awaitingBag[cellular]) continue;
        bool byDefault = false;
        jobInterval(cellular, &byDefault);
        // Still no interval from the bag: the job keeps its date (moving it could push a due job on).
        if (!byDefault) _resetBackgroundTaskJob(cellular);
    }
}

void URLBagTimer::observeBagLoads() {
    Weak<URLBagTimer> weak(this);
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIURLBagDidLoadNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (auto self = weak.lock()) self->_bagDidLoad();
        });
    std::lock_guard lock(_bagObserverLock);
    _bagObserver = std::move(observer);
}

void URLBagTimer::stopObservingBagLoads() {
    Ref<OBObject> observer;
    {
        std::lock_guard lock(_bagObserverLock);
        // Taking the observer out under the lock means two concurrent calls, such as invalidate()
        // and the destructor's, cannot both remove it.
        observer = std::exchange(_bagObserver, nullptr);
    }
    if (observer) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

void URLBagTimer::start() {
    std::map<std::string, OBValue> early;
    {
        // Setting _started and taking the early wakes form one step under _lock. A wake on another
        // thread is therefore either in early or sees the timer started, and cannot be lost
        // between the two.
        std::lock_guard lock(_lock);
        if (_started.exchange(true)) return;
        early.swap(_wakesBeforeStart);
    }
    observeBagLoads();
    OBValue last = lastCheckTime();
    double interval = _timerInterval();
    // No stored date counts as overdue. The comparison is strict: with a last check at 1000000 and
    // an interval of 86400, a start at 1086400 is not overdue and one at 1086401 is.
    bool overdue = !last.isDate() ||
                   (isSet(interval) && last.date().timeIntervalSinceReferenceDate() < OBClock::shared().now() - interval);
    // Firing reschedules both jobs, so the early wakes need no replay. If the preconditions fail,
    // the start goes on below and the jobs are kept or added instead.
    if (overdue && preconditionsHold()) {
        VSDebugLog(2, "%@: Firing timer for start: %@", kClassName, _identifier);
        _fireTimer();
        return;
    }
    // Replayed after _started is set; before that, the call would only store the wake again. A job
    // handled here has already been rescheduled and is skipped below.
    for (const auto& [name, job] : early) _attemptFireForJob_withName(job, name);
    // A job an earlier run left was set by its bag's interval, which this run may not have loaded yet.
    for (bool cellular : {false, true})
        if (!early.count(_jobName(cellular)) && !Daemon::daemon()->hasBackgroundTaskWithIdentifier(_jobName(cellular)))
            _resetBackgroundTaskJob(cellular);
}

void URLBagTimer::_attemptFireForJob_withName(const OBValue& job, const std::string& name) {
    {
        std::lock_guard lock(_lock);
        if (!_started) {
            // One wake is kept per job name, the latest; other names that share the identifier
            // prefix are dropped.
            if (name == _jobName(false) || name == _jobName(true)) _wakesBeforeStart[name] = job;
            return;
        }
    }
    int64_t type = VINetworkObserver::sharedObserver()->networkType();
    // A cell job fits only a cellular network and a wifi job only Wi-Fi; a name with neither
    // ending does not fire.
    bool networkFits = endsWith(name, "cell") ? isCellular(type) : endsWith(name, "wifi") && type == VSNetworkTypeWiFi;
    if (job[PSBackgroundTaskAgentJobStatusKey].longLongValue() == PSBackgroundTaskAgentJobSatisfied && networkFits &&
        preconditionsHold()) {
        VSDebugLog(2, "%@: Firing background timer: %@", kClassName, name);
        _fireTimer();
    } else {
        // Only the job that woke: the other network's job, due as well, would be pushed a whole interval on.
        _resetBackgroundTaskJob(endsWith(name, "cell"));
    }
}

void URLBagTimer::_fireTimer() {
    std::function<void()> event;
    {
        std::lock_guard lock(_lock);
        event = _eventBlock;
    }
    // The work runs on a global queue, so the next interval counts from the dispatch and not from
    // the end of the work.
    if (event) obDispatchAsync(obDispatchGetGlobalQueue(), event);
    // Must come before the reschedule. If a fire comes at 1050000 after a check at 1000000, with
    // an interval of 86400, the old time would give 1086400 instead of 1136400.
    _setLastFireDate(OBClock::shared().date());
    _resetBackgroundTaskJobs();
}

// Counts as a check without running the event block: both jobs move a whole interval on. Before
// start() only the time is stored.
void URLBagTimer::reset() {
    _setLastFireDate(OBClock::shared().date());
    _resetBackgroundTaskJobs();
}

// Treat this as final: the wake observer is registered only in initWithIdentifier, so a timer
// started again afterwards would schedule jobs without hearing them.
void URLBagTimer::invalidate() {
    if (_taskObserver) Daemon::daemon()->removeBackgroundTaskObserver(_taskObserver.get());
    _taskObserver = nullptr;
    stopObservingBagLoads();
    {
        std::lock_guard lock(_lock);
        _wakesBeforeStart.clear();
    }
    // A timer that was not started stops here, so the jobs an earlier run left stay scheduled.
    if (!_started.exchange(false)) return;
    if (_identifier.empty()) {
        VSDebugLog(2, "%@: Unable to invalidate due to lack of identifier: %@", kClassName, description());
        return;
    }
    Daemon::daemon()->cancelBackgroundTaskWithIdentifier(_jobName(true));
    Daemon::daemon()->cancelBackgroundTaskWithIdentifier(_jobName(false));
}

void URLBagTimer::obRegister(OBRegistry& r) {
    r.def<URLBagTimer, OBObject>("URLBagTimer")
        .classMethod("subscriptionRenewTimer", &URLBagTimer::subscriptionRenewTimer)
        .classMethod("playActivityFeedFlushTimer", &URLBagTimer::playActivityFeedFlushTimer)
        .exposed("start", &URLBagTimer::start)
        .exposed("reset", &URLBagTimer::reset)
        .exposed("invalidate", &URLBagTimer::invalidate)
        .exposed("identifier", &URLBagTimer::identifier);
}
