#pragma once
// A port that hears when services appear: "HWServiceFirstMatch" for a class
// answers the services matching now, and later hands every service shown
// afterwards to the handler, on the thread whose run loop runs the port's
// source. A service shown after the registration but before the source is in
// a run loop waits for the next showing.

#include "platform/core/OBObject.h"
#include "platform/system/drivers/HWDriver.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class HWIterator;
class OBDispatchQueue;
class OBRegistry;
class OBRunLoopSource;

class HWNotificationPort : public OBObject {
public:
    using Handler = std::function<void(HWIterator*)>;

    static Ref<HWNotificationPort> make();
    ~HWNotificationPort() override;

    OBRunLoopSource* runLoopSource() const noexcept { return _source.get(); }
    // Only kHWServiceFirstMatchNotification is known; the iterator holds the services matching now.
    HWReturn addMatchingNotification(std::string_view notification, std::string_view className, Handler handler,
                                     Ref<HWIterator>* outIterator);
    // Stops every notification of the port.
    void destroy();

    static void obRegister(OBRegistry&);

    struct Shared;

private:
    HWNotificationPort() = default;
    std::shared_ptr<Shared> _shared;
    Ref<OBRunLoopSource> _source;
    Ref<OBDispatchQueue> _queue;
    std::vector<int> _tokens;
};
