#include "platform/core/OBNotificationCenter.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <atomic>

OB_REGISTERS(OBNotificationCenter);

namespace {

// The token of a closure observer.
class OBNotificationObserverToken : public OBObject {
public:
    static void obRegister(OBRegistry& r) {
        r.def<OBNotificationObserverToken, OBObject>("OBNotificationObserverToken").factory({});
    }
};

}  // namespace

OB_REGISTERS_FN(obRegisterNotificationObserverToken);
void obRegisterNotificationObserverToken(OBRegistry& r) { OBNotificationObserverToken::obRegister(r); }

struct OBNotificationCenter::Observer {
    uint64_t sequence = 0;
    std::string name;                   // empty: any
    const OBObject* objectIdentity = nullptr;
    Weak<OBObject> object;              // the sender filter, when given
    const OBObject* observerIdentity = nullptr;
    Weak<OBObject> observer;            // target/selector observers
    OBSel selector;
    Block block;
    Ref<OBObject> queue;
    Ref<OBObject> token;                // closure observers: kept until removed
    std::atomic<bool> removed{false};

    bool matchesObject(const OBObject* sender) const {
        return !objectIdentity || (sender == objectIdentity && object.refersTo(sender));
    }
};

OBNotificationCenter* OBNotificationCenter::defaultCenter() {
    static OBNotificationCenter* center = make().leak();
    return center;
}

Ref<OBNotificationCenter> OBNotificationCenter::make() { return adopt(new OBNotificationCenter()); }

OBNotificationCenter::~OBNotificationCenter() = default;

void OBNotificationCenter::add(std::shared_ptr<Observer> observer) {
    std::lock_guard g(_lock);
    observer->sequence = _sequence++;
    ListRef& slot = observer->name.empty() ? _anyName : _byName[observer->name];
    auto copy = slot ? std::make_shared<List>(*slot) : std::make_shared<List>();
    copy->push_back(std::move(observer));
    slot = std::move(copy);
}

void OBNotificationCenter::addObserver_selector_name_object(OBObject* observer, OBSel selector, std::string_view name,
                                                            OBObject* object) {
    if (!observer || !selector) return;
    auto entry = std::make_shared<Observer>();
    entry->name = std::string(name);
    entry->objectIdentity = object;
    entry->object = Weak<OBObject>(object);
    entry->observerIdentity = observer;
    entry->observer = Weak<OBObject>(observer);
    entry->selector = selector;
    add(std::move(entry));
}

Ref<OBObject> OBNotificationCenter::addObserverForName_object_queue_usingBlock(std::string_view name, OBObject* object,
                                                                               OBObject* queue, Block block) {
    if (!block) return nullptr;
    Ref<OBObject> token = adopt(new OBNotificationObserverToken());
    auto entry = std::make_shared<Observer>();
    entry->name = std::string(name);
    entry->objectIdentity = object;
    entry->object = Weak<OBObject>(object);
    entry->observerIdentity = token.get();
    entry->block = std::move(block);
    entry->queue = queue;
    entry->token = token;
    add(std::move(entry));
    return token;
}

void OBNotificationCenter::removeMatching(const std::function<bool(const Observer&)>& match) {
    std::vector<std::shared_ptr<Observer>> removed;  // let go of outside the lock
    std::lock_guard g(_lock);
    auto filter = [&](ListRef& slot) {
        if (!slot || std::none_of(slot->begin(), slot->end(), [&](const auto& o) { return match(*o); })) return;
        auto copy = std::make_shared<List>();
        for (const auto& o : *slot) {
            if (match(*o)) {
                o->removed = true;
                removed.push_back(o);
            } else {
                copy->push_back(o);
            }
        }
        slot = copy->empty() ? nullptr : ListRef(std::move(copy));
    };
    filter(_anyName);
    for (auto it = _byName.begin(); it != _byName.end();) {
        filter(it->second);
        it = it->second ? std::next(it) : _byName.erase(it);
    }
}

void OBNotificationCenter::removeObserver(OBObject* observer) {
    if (!observer) return;
    removeMatching([&](const Observer& o) { return o.observerIdentity == observer; });
}

void OBNotificationCenter::removeObserver_name_object(OBObject* observer, std::string_view name, OBObject* object) {
    if (!observer) return;
    removeMatching([&](const Observer& o) {
        return o.observerIdentity == observer && (name.empty() || o.name == name) &&
               (!object || o.objectIdentity == object);
    });
}

void OBNotificationCenter::deliver(const Observer& o, OBNotification* notification) {
    if (o.block) {
        if (!o.queue) {
            o.block(notification);
            return;
        }
        static const OBSel add = obSel("addOperationWithBlock:");
        Ref<OBNotification> note(notification);
        Block block = o.block;
        obSend<void>(o.queue.get(), add, std::function<void()>([block, note] { block(note.get()); }));
        return;
    }
    Ref<OBObject> target = o.observer.lock();
    if (target) obPerformSelector(target.get(), o.selector, OBValue(Ref<OBNotification>(notification)));
}

void OBNotificationCenter::postNotification(OBNotification* notification) {
    if (!notification) return;
    ListRef named, any;
    {
        std::lock_guard g(_lock);
        auto it = _byName.find(notification->name());
        if (it != _byName.end()) named = it->second;
        any = _anyName;
    }
    if (!named && !any) return;
    Ref<OBNotification> keep(notification);
    const OBObject* sender = notification->object();
    // Both lists are in registration order; walk them together.
    static const List empty;
    const List& a = named ? *named : empty;
    const List& b = any ? *any : empty;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const auto& o = (j >= b.size() || (i < a.size() && a[i]->sequence < b[j]->sequence)) ? a[i++] : b[j++];
        if (o->removed.load(std::memory_order_acquire) || !o->matchesObject(sender)) continue;
        deliver(*o, notification);
    }
}

bool OBNotificationCenter::hasObserversForName_object(std::string_view name, const OBObject* object) const {
    ListRef named, any;
    {
        std::lock_guard g(_lock);
        auto it = _byName.find(std::string(name));
        if (it != _byName.end()) named = it->second;
        any = _anyName;
    }
    for (const ListRef& list : {named, any})
        if (list)
            for (const auto& o : *list)
                if (!o->removed.load(std::memory_order_acquire) && o->matchesObject(object)) return true;
    return false;
}

void OBNotificationCenter::postNotificationName_object(std::string_view name, OBObject* object) {
    postNotification(OBNotification::notificationWithName_object_userInfo(name, object).get());
}

void OBNotificationCenter::postNotificationName_object_userInfo(std::string_view name, OBObject* object,
                                                                OBDictionary userInfo) {
    postNotification(OBNotification::notificationWithName_object_userInfo(name, object, std::move(userInfo)).get());
}

namespace {
OBNotificationCenter* classDefaultCenter() { return OBNotificationCenter::defaultCenter(); }
}  // namespace

void OBNotificationCenter::obRegister(OBRegistry& r) {
    r.def<OBNotificationCenter, OBObject>("OBNotificationCenter")
        .exposed("addObserver:selector:name:object:", &OBNotificationCenter::addObserver_selector_name_object)
        .exposed("removeObserver:", &OBNotificationCenter::removeObserver)
        .exposed("postNotification:", &OBNotificationCenter::postNotification)
        .exposed("postNotificationName:object:", &OBNotificationCenter::postNotificationName_object)
        .classMethod("defaultCenter", &classDefaultCenter)
        .factory({});
}
