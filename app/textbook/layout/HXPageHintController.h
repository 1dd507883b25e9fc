#pragma once
// The page hints of one content node's paginated layout, one slot per page by
// its index in the node; a slot without a hint holds none. Every operation is
// atomic under the controller's own lock; hints are shared, not copied.
//
// Slots come from cache files and pagination results, so an index at or past
// kMaxPageCount (a node's page limit) is reported and stores nothing.

#include "app/textbook/layout/HXPageHint.h"

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <vector>

class OBRegistry;

class HXPageHintController : public OBObject {
public:
    static constexpr uint64_t kMaxPageCount = 100000;
    using PageHints = std::vector<Ref<HXPageHint>>;

    static Ref<HXPageHintController> make() { return adopt(new HXPageHintController()); }

    bool hasFullHintForRelativePageIndex(uint64_t index) const;
    void setHint_forRelativePageIndex(Ref<HXPageHint> hint, uint64_t index);
    void clearHintsOnRelativePageIndex(uint64_t index);
    // None for an empty slot and past the end alike.
    Ref<HXPageHint> hintForRelativePageIndex(uint64_t index) const;
    void removeAllHints();
    void clearHintsStartingAtRelativePageIndex(uint64_t index);
    // The slots, empty ones included (not the node's page count).
    uint64_t pageCount() const;
    PageHints pageHints() const;
    // At most kMaxPageCount slots are taken; more is reported and the rest dropped.
    void setPageHints(const PageHints& hints);

    static void obRegister(OBRegistry&);

private:
    HXPageHintController() = default;
    mutable std::recursive_mutex _lock;
    PageHints _hints;
};
