#include "vendord/frame/KeyValueObserver.h"

#include "platform/core/OBKeyValueObservation.h"

#include <gtest/gtest.h>

TEST(KeyValueObserver, BlocksHearChangesUntilRemovedAndAGoneObjectIsSkipped) {
    Ref<KeyValueObserver> observer = KeyValueObserver::make();
    Ref<OBObject> object = adopt(new OBObject());
    int heard = 0;
    Ref<KeyValueObserverItem> item =
        observer->observeObject_keyPath_options_usingBlock(object.get(), "state", 0, [&](const OBDictionary&) { ++heard; });
    obWillChangeValueForKey(object.get(), "state");
    obDidChangeValueForKey(object.get(), "state");
    EXPECT_EQ(heard, 1);
    observer->removeObserver(item.get());
    obWillChangeValueForKey(object.get(), "state");
    obDidChangeValueForKey(object.get(), "state");
    EXPECT_EQ(heard, 1);
    // The item does not keep its object: once it has gone, removal and the observer's end skip it.
    Ref<KeyValueObserverItem> orphan =
        observer->observeObject_keyPath_options_usingBlock(object.get(), "state", 0, [&](const OBDictionary&) { ++heard; });
    object = nullptr;
    EXPECT_FALSE(orphan->object());
    observer->removeObserver(orphan.get());
    observer->observeObject_keyPath_options_usingBlock(adopt(new OBObject()).get(), "state", 0, nullptr);
    observer = nullptr;
    EXPECT_EQ(heard, 1);
}
