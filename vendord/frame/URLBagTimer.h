#pragma once
// A timer of the store's periodic work whose period the URL bag sets. This is
// the part the daemon's start needs: the subscription-renew timer with its
// event and preconditions blocks, started and invalidated; a start schedules a
// background-task job named after the timer, and its satisfied wake runs the
// event block when the preconditions hold.

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>

class OBRegistry;

class URLBagTimer : public OBObject {
public:
    static Ref<URLBagTimer> subscriptionRenewTimer();
    static Ref<URLBagTimer> makeWithIdentifier(std::string identifier, double defaultInterval);

    const std::string& identifier() const noexcept { return _identifier; }
    void setEventBlock(std::function<void()> block);
    void setPreconditionsBlock(std::function<bool()> block);
    void start();
    void invalidate();
    bool isStarted() const;
    // A wake of the timer's job: runs the event block when started and the preconditions hold.
    void fire();

    static void obRegister(OBRegistry&);

private:
    URLBagTimer(std::string identifier, double interval) : _identifier(std::move(identifier)), _interval(interval) {}
    const std::string _identifier;
    const double _interval;
    mutable std::mutex _lock;
    std::function<void()> _event;
    std::function<bool()> _preconditions;
    bool _started = false;
    Ref<OBObject> _observer;
};
