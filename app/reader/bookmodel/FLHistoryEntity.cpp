/*
 * Keeps one history entry behind a single lock: the getters return copies taken under it, so a
 * caller never holds a reference into a field another thread may be changing.
 */
#include "app/reader/bookmodel/FLHistoryEntity.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLHistoryEntity);

Ref<FLHistoryEntity> FLHistoryEntity::make() { return adopt(new FLHistoryEntity()); }

Ref<FLHistoryEntity> FLHistoryEntity::makeWithLocation(Ref<FLLocation> location) {
    Ref<FLHistoryEntity> entity = make();
    // Needs no lock, as no other thread can know the new entity yet.
    entity->_location = std::move(location);
    return entity;
}

Ref<FLLocation> FLHistoryEntity::location() const {
    std::lock_guard hold(_lock);
    return _location;
}

void FLHistoryEntity::setLocation(Ref<FLLocation> location) {
    std::lock_guard hold(_lock);
    _location = std::move(location);
}

int64_t FLHistoryEntity::pageForLookupKey(const std::string& lookupKey) const {
    std::lock_guard hold(_lock);
    auto it = _pages.find(lookupKey);
    return it == _pages.end() ? FLNotFound : it->second;
}

void FLHistoryEntity::setPage_forLookupKey(int64_t page, const std::string& lookupKey) {
    // A refused page leaves an earlier one in place: after 12, recording 0 under the same key
    // still reads as 12. An accepted page replaces it.
    if (page == FLNotFound || page < 1 || lookupKey.empty()) return;
    std::lock_guard hold(_lock);
    _pages[lookupKey] = page;
}

std::string FLHistoryEntity::pageTitle() const {
    std::lock_guard hold(_lock);
    return _pageTitle;
}

void FLHistoryEntity::setPageTitle(const std::string& pageTitle) {
    std::lock_guard hold(_lock);
    _pageTitle = pageTitle;
}

std::string FLHistoryEntity::description() const {
    // Goes through the locking getter and so must not hold _lock itself, because std::mutex is not
    // recursive. The location's own description then runs outside the lock.
    Ref<FLLocation> location = this->location();
    return "<FLHistoryEntity: " + (location ? location->description() : std::string("no location")) + ">";
}

void FLHistoryEntity::obRegister(OBRegistry& r) {
    r.def<FLHistoryEntity, OBObject>("FLHistoryEntity")
        .property("location", &FLHistoryEntity::location, &FLHistoryEntity::setLocation)
        .property("pageTitle", &FLHistoryEntity::pageTitle, &FLHistoryEntity::setPageTitle)
        .exposed("pageForLookupKey:", &FLHistoryEntity::pageForLookupKey)
        .exposed("setPage:forLookupKey:", &FLHistoryEntity::setPage_forLookupKey);
}
