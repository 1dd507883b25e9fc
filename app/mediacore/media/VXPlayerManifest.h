#pragma once
// The items a VXMediaPlayer plays, in order, with the current one. A manifest
// always holds at least one item: one made from none is none.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class VXPlayerManifest : public OBObject {
public:
    using Items = std::vector<Ref<OBObject>>;
    // None without items.
    static Ref<VXPlayerManifest> initWithItems(Items items);
    static Ref<VXPlayerManifest> manifestWithItems(Items items) { return initWithItems(std::move(items)); }

    Ref<OBObject> currentItem() const;
    // The first equal item becomes current; an item not held changes nothing.
    void setCurrentItem(const Ref<OBObject>& item);
    // An index past the items is reported and the old one kept.
    void setCurrentIndex(uint64_t index);
    Ref<OBObject> nextItem();
    Ref<OBObject> nextItemUserDriven(bool userDriven);
    Ref<OBObject> previousItem();
    uint64_t count() const noexcept { return _items.size(); }
    uint64_t indexOfObject(const OBObject* object) const;
    Ref<OBObject> objectAtIndex(uint64_t index) const;
    // What fast enumeration yields: the items from the current one to the end.
    Items enumeratedItems() const;
    uint64_t currentIndex() const noexcept { return _currentIndex; }
    const Items& items() const noexcept { return _items; }
    // Without items the manifest keeps the ones it has.
    void setItems(Items items);

    size_t hash() const override;
    bool isEqual(const OBObject* other) const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit VXPlayerManifest(Items items) : _items(std::move(items)) {}
    uint64_t _currentIndex = 0;
    Items _items;
};
