#pragma once
// The notification centre of one process: observers by target and selector
// (held weakly) or by closure, for one name or any (an empty name), from one
// object or any (null). Posting delivers on the posting thread, in the order
// observers registered; a closure given a queue is added to that operation
// queue instead and the post goes on without waiting. Observers may be removed,
// or remove others, during a delivery: a removed observer hears nothing more.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBNotification;
class OBRegistry;

class OBNotificationCenter : public OBObject {
public:
    using Block = std::function<void(OBNotification*)>;

    static OBNotificationCenter* defaultCenter();
    static Ref<OBNotificationCenter> make();
    ~OBNotificationCenter() override;

    // The selector takes the notification. The observer is not retained.
    void addObserver_selector_name_object(OBObject* observer, OBSel selector, std::string_view name, OBObject* object);
    // Answers the token that stands for the observer; the centre keeps it until
    // it is removed. `queue` is an operation queue (anything that answers
    // "addOperationWithBlock:"), or null to deliver on the posting thread.
    Ref<OBObject> addObserverForName_object_queue_usingBlock(std::string_view name, OBObject* object, OBObject* queue,
                                                             Block block);
    // Removes every registration of the observer (or token).
    void removeObserver(OBObject* observer);
    // Removes those for that name (empty: any) and object (null: any).
    void removeObserver_name_object(OBObject* observer, std::string_view name, OBObject* object);

    // Whether a post of that name from that object would reach anyone, so a
    // poster can skip building a large user info nobody would read.
    bool hasObserversForName_object(std::string_view name, const OBObject* object) const;

    void postNotification(OBNotification* notification);
    void postNotificationName_object(std::string_view name, OBObject* object);
    void postNotificationName_object_userInfo(std::string_view name, OBObject* object, OBDictionary userInfo);

    static void obRegister(OBRegistry&);

    struct Observer;

private:
    OBNotificationCenter() = default;
    using List = std::vector<std::shared_ptr<Observer>>;
    using ListRef = std::shared_ptr<const List>;
    void add(std::shared_ptr<Observer> observer);
    void removeMatching(const std::function<bool(const Observer&)>& match);
    void deliver(const Observer& observer, OBNotification* notification);

    mutable std::mutex _lock;
    uint64_t _sequence = 0;
    // Copied on change, so a post reads them without holding the lock.
    std::unordered_map<std::string, ListRef> _byName;
    ListRef _anyName;
};
