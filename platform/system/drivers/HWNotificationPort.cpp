#include "platform/system/drivers/HWNotificationPort.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWIterator.h"
#include "platform/system/drivers/HWService.h"

#include <mutex>

OB_REGISTERS(HWNotificationPort);

struct HWNotificationPort::Shared {
    struct Registration {
        std::string className;
        Handler handler;
    };
    std::mutex lock;
    std::vector<Registration> registrations;
    std::vector<std::pair<size_t, std::vector<Ref<HWService>>>> pending;  // registration, services
};

Ref<HWNotificationPort> HWNotificationPort::make() {
    Ref<HWNotificationPort> port = adopt(new HWNotificationPort());
    port->_shared = std::make_shared<Shared>();
    port->_queue = obDispatchQueueCreate("com.orivane.hwservice.notifications");
    std::weak_ptr<Shared> weak = port->_shared;
    // Handlers run where the source is performed: the run loop's thread.
    port->_source = OBRunLoopSource::make([weak] {
        auto shared = weak.lock();
        if (!shared) return;
        std::vector<std::pair<Handler, Ref<HWIterator>>> due;
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            for (auto& [index, services] : shared->pending)
                due.emplace_back(shared->registrations[index].handler, HWIterator::make(std::move(services)));
            shared->pending.clear();
        }
        for (auto& [handler, iterator] : due) handler(iterator.get());
    });
    return port;
}

HWNotificationPort::~HWNotificationPort() { destroy(); }

HWReturn HWNotificationPort::addMatchingNotification(std::string_view notification, std::string_view className,
                                                     Handler handler, Ref<HWIterator>* outIterator) {
    if (notification != kHWServiceFirstMatchNotification || !handler || !outIterator || !_shared)
        return kHWReturnBadArgument;
    size_t index;
    {
        std::lock_guard<std::mutex> guard(_shared->lock);
        index = _shared->registrations.size();
        _shared->registrations.push_back({std::string(className), std::move(handler)});
    }
    std::weak_ptr<Shared> weak = _shared;
    Weak<OBRunLoopSource> source(_source);
    std::string name(className);
    int token = 0;
    uint32_t status = PSNotifyCenter::shared()->registerDispatch(
        HWServicePublishedNotification, &token, _queue.get(), [weak, source, index, name](int) {
            auto shared = weak.lock();
            std::vector<Ref<HWService>> shown = HWService::servicesMatching(name);
            if (!shared || shown.empty()) return;
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                shared->pending.emplace_back(index, std::move(shown));
            }
            if (Ref<OBRunLoopSource> s = source.lock()) s->signal();
        });
    if (status != PSNotifyStatusOK) return kHWReturnError;
    _tokens.push_back(token);
    *outIterator = HWIterator::make(HWService::servicesMatching(className));
    return kHWReturnSuccess;
}

void HWNotificationPort::destroy() {
    for (int token : _tokens) PSNotifyCenter::shared()->cancel(token);
    _tokens.clear();
    if (_source) _source->invalidate();
    if (_shared) {
        std::lock_guard<std::mutex> guard(_shared->lock);
        _shared->pending.clear();
    }
}

void HWNotificationPort::obRegister(OBRegistry& r) {
    r.def<HWNotificationPort, OBObject>("HWNotificationPort").factory({});
}
