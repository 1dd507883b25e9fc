#include "platform/system/PSUserAlert.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSProcessIdentity.h"

#include <algorithm>
#include <unistd.h>

OB_REGISTERS(PSUserAlert);

struct PSUserAlert::Watch {
    int token = 0;
    Ref<OBDispatchQueue> queue;
    ~Watch() {
        if (token) PSNotifyCenter::shared()->cancel(token);
    }
};

namespace {

std::string alertsPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/UserAlerts/Alerts.plist"); }

std::string keyOf(int64_t identifier) { return std::to_string(identifier); }

bool ownerRuns(const OBValue& alert) {
    return PSProcessIdentity::isRunning(pid_t(alert["Owner"].longLongValue()),
                                        uint64_t(alert["OwnerStart"].longLongValue()));
}

// Edits the alerts under the lock, dropping those whose program has ended; only a change is
// written and told to every program (each program's listing would otherwise wake all owners).
bool editAlerts(const std::function<bool(OBDictionary& alerts, OBDictionary& all)>& edit) {
    bool answer = false;
    bool changed = false;
    PSLockedPropertyList::update(alertsPath(), [&](OBDictionary& all) {
        const OBDictionary before = all;
        OBDictionary alerts = all["Alerts"].dictionary();
        OBDictionary answers = all["Answers"].dictionary();
        for (auto* kept : {&alerts, &answers})
            for (const auto& key : kept->keys())
                if (!ownerRuns((*kept)[key])) kept->erase(key);
        all.set("Answers", std::move(answers));
        answer = edit(alerts, all);
        all.set("Alerts", std::move(alerts));
        changed = !(all == before);
        return changed;
    });
    if (changed) PSNotifyCenter::shared()->post(PSUserAlertsDidChangeNotification);
    return answer;
}

bool showsSomething(const OBDictionary& d) {
    return d[PSUserAlertHeaderKey].isString() || d[PSUserAlertMessageKey].isString();
}

}  // namespace

Ref<PSUserAlert> PSUserAlert::make(double timeout, uint64_t options, const OBDictionary& dictionary) {
    if (!showsSomething(dictionary)) return nullptr;
    Ref<PSUserAlert> alert = adopt(new PSUserAlert());
    // Listening before the alert is written: an answer given the moment it shows is heard.
    alert->_watch = std::make_shared<Watch>();
    alert->_watch->queue = obDispatchQueueCreate("com.orivane.useralerts.owner");
    Weak<PSUserAlert> weak(alert);
    PSNotifyCenter::shared()->registerDispatch(PSUserAlertsDidChangeNotification, &alert->_watch->token,
                                               alert->_watch->queue.get(), [weak](int) {
                                                   if (auto strong = weak.lock()) strong->heard();
                                               });
    pid_t self = ::getpid();
    editAlerts([&](OBDictionary& alerts, OBDictionary& all) {
        const int64_t identifier = all["Next"].longLongValue() + 1;
        alert->_identifier = identifier;
        all.set("Next", identifier);
        alerts.set(keyOf(identifier),
                   OBDictionary{{"Dictionary", dictionary},
                                {"Options", int64_t(options)},
                                {"Owner", int64_t(self)},
                                {"OwnerStart", int64_t(PSProcessIdentity::startTimeOf(self))}});
        return true;
    });
    // A change heard before the identifier was known read nothing: look once now that it is.
    obDispatchAsync(alert->_watch->queue.get(), [weak] {
        if (auto strong = weak.lock()) strong->heard();
    });
    if (timeout > 0)
        obDispatchAfterSeconds(timeout, alert->_watch->queue.get(), [weak] {
            if (auto strong = weak.lock()) strong->cancel();
        });
    return alert;
}

PSUserAlert::~PSUserAlert() {
    if (!_finished) cancel();
}

Ref<OBRunLoopSource> PSUserAlert::runLoopSourceWithCallback(Callback callback) {
    std::lock_guard<std::mutex> hold(_lock);
    _callback = std::move(callback);
    Weak<PSUserAlert> weak(this);
    _source = OBRunLoopSource::make([weak] {
        auto strong = weak.lock();
        if (!strong) return;
        Callback callback;
        uint64_t flags = 0;
        {
            std::lock_guard<std::mutex> hold(strong->_lock);
            callback = std::exchange(strong->_callback, nullptr);
            flags = strong->_response;
        }
        if (callback) callback(strong.get(), flags);
    });
    if (_finished) _source->signal();
    return _source;
}

void PSUserAlert::heard() {
    OBDictionary answered = PSLockedPropertyList::read(alertsPath())["Answers"][keyOf(_identifier)].dictionary();
    if (answered.empty()) return;
    std::vector<std::string> values;
    for (const auto& v : answered["TextValues"].array()) values.push_back(v.string());
    editAlerts([&](OBDictionary&, OBDictionary& all) {
        OBDictionary answers = all["Answers"].dictionary();
        answers.erase(keyOf(_identifier));
        all.set("Answers", std::move(answers));
        return true;
    });
    finish(uint64_t(answered["Response"].longLongValue()), std::move(values));
}

void PSUserAlert::finish(uint64_t flags, std::vector<std::string> values) {
    Ref<OBRunLoopSource> source;
    {
        std::lock_guard<std::mutex> hold(_lock);
        if (_finished) return;
        _finished = true;
        _response = flags;
        _textValues = std::move(values);
        source = _source;
    }
    if (source) source->signal();
}

std::vector<std::string> PSUserAlert::textValues() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _textValues;
}

bool PSUserAlert::update(double, uint64_t options, const OBDictionary& dictionary) {
    if (!showsSomething(dictionary)) return false;
    return editAlerts([&](OBDictionary& alerts, OBDictionary&) {
        if (!alerts[keyOf(_identifier)].isDictionary()) return false;
        OBDictionary alert = alerts[keyOf(_identifier)].dictionary();
        alert.set("Dictionary", dictionary);
        alert.set("Options", int64_t(options));
        alerts.set(keyOf(_identifier), std::move(alert));
        return true;
    });
}

bool PSUserAlert::cancel() {
    bool waiting = editAlerts([&](OBDictionary& alerts, OBDictionary&) { return alerts.erase(keyOf(_identifier)); });
    finish(PSUserAlertResponseCancel, {});
    return waiting;
}

std::vector<PSUserAlert::Pending> PSUserAlert::pendingAlerts() {
    std::vector<Pending> pending;
    OBDictionary alerts;
    editAlerts([&](OBDictionary& current, OBDictionary&) {
        alerts = current;
        return true;
    });
    for (const auto& key : alerts.keys()) {
        const OBValue& a = alerts[key];
        pending.push_back({std::stoll(key), a["Dictionary"].dictionary(), uint64_t(a["Options"].longLongValue()),
                           pid_t(a["Owner"].longLongValue())});
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.identifier < b.identifier; });
    return pending;
}

bool PSUserAlert::respondToAlert(int64_t identifier, uint64_t responseFlags, const std::vector<std::string>& textValues) {
    if (responseFlags > PSUserAlertResponseCancel) return false;
    return editAlerts([&](OBDictionary& alerts, OBDictionary& all) {
        if (!alerts[keyOf(identifier)].isDictionary()) return false;
        OBDictionary answer = alerts[keyOf(identifier)].dictionary();
        alerts.erase(keyOf(identifier));
        OBArray values;
        for (const auto& v : textValues) values.emplace_back(v);
        answer.set("Response", int64_t(responseFlags));
        answer.set("TextValues", std::move(values));
        OBDictionary answers = all["Answers"].dictionary();
        answers.set(keyOf(identifier), std::move(answer));
        all.set("Answers", std::move(answers));
        return true;
    });
}

void PSUserAlert::obRegister(OBRegistry& r) {
    r.def<PSUserAlert, OBObject>("PSUserAlert").factory(nullptr).exposed("cancel", &PSUserAlert::cancel);
}
