#include "vendord/frame/KeyValueObserver.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>

OB_REGISTERS(KeyValueObserver);

KeyValueObserver::KeyValueObserver() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.KeyValueObserver")) {}

Ref<KeyValueObserver> KeyValueObserver::make() { return adopt(new KeyValueObserver()); }

KeyValueObserver::~KeyValueObserver() {
    for (const auto& item : _observers)
        if (Ref<OBObject> object = item->object()) obRemoveObserver(object.get(), this, item->keyPath(), item.get());
}

Ref<KeyValueObserverItem> KeyValueObserver::observeObject_keyPath_options_usingBlock(OBObject* object, std::string keyPath,
                                                                                     unsigned options,
                                                                                     KeyValueObserverItem::Block block) {
    Ref<KeyValueObserverItem> item = KeyValueObserverItem::make(object, keyPath, std::move(block));
    obDispatchSync(_dispatchQueue.get(), [&] { _observers.push_back(item); });
    if (object) obAddObserver(object, this, keyPath, options, item.get());
    return item;
}

void KeyValueObserver::removeObserver(KeyValueObserverItem* item) {
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto found = std::find_if(_observers.begin(), _observers.end(), [&](const auto& i) { return i.get() == item; });
        if (found == _observers.end()) return;
        // An object that has gone took its registrations with it.
        if (Ref<OBObject> object = item->object()) obRemoveObserver(object.get(), this, item->keyPath(), item);
        _observers.erase(found);
    });
}

void KeyValueObserver::impl_observe(const std::string&, OBObject*, const OBDictionary& change, void* context) {
    Ref<KeyValueObserverItem> item(static_cast<KeyValueObserverItem*>(context));
    if (item && item->block() && item->object()) item->block()(change);
}

void KeyValueObserver::obRegister(OBRegistry& r) {
    r.def<KeyValueObserver, OBObject>("KeyValueObserver")
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &KeyValueObserver::impl_observe);
}
