#include "vendord/frame/KeyValueObserverItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(KeyValueObserverItem);

Ref<KeyValueObserverItem> KeyValueObserverItem::make(OBObject* object, std::string keyPath, Block block) {
    Ref<KeyValueObserverItem> item = adopt(new KeyValueObserverItem());
    item->_object = Weak<OBObject>(object);
    item->_keyPath = std::move(keyPath);
    item->_block = std::move(block);
    return item;
}

void KeyValueObserverItem::obRegister(OBRegistry& r) {
    r.def<KeyValueObserverItem, OBObject>("KeyValueObserverItem").exposed("keyPath", &KeyValueObserverItem::keyPath);
}
