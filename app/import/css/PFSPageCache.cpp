/*
 * Stores the master pages by name and the numbered pages by position, and finds slots in both.
 * Pages are handed out as plain pointers while the cache keeps the references.
 */
#include "app/import/css/PFSPageCache.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSPageCache);

Ref<PFSPageCache> PFSPageCache::make() { return Ref<PFSPageCache>::adopt(new PFSPageCache()); }

PFSPage* PFSPageCache::addMasterPageWithName(const std::string& name) {
    Ref<PFSPage> page = PFSPage::make();
    PFSPage* raw = page.get();
    mMasterPages.insert_or_assign(name, std::move(page));
    // Replacing a master counts too, so this can exceed the number of pages held.
    ++mPagesAdded;
    return raw;
}

PFSPage* PFSPageCache::masterPageWithName(std::string_view name) const {
    auto it = mMasterPages.find(name);
    return it == mMasterPages.end() ? nullptr : it->second.get();
}

PFSSlot* PFSPageCache::findMasterSlotWithId(std::string_view slotId) const {
    for (const auto& [name, page] : mMasterPages)
        if (PFSSlot* slot = page->slotWithId(slotId)) return slot;
    return nullptr;
}

PFSPage* PFSPageCache::addPage() {
    mPages.push_back(PFSPage::make());
    ++mPagesAdded;
    return mPages.back().get();
}

PFSPage* PFSPageCache::pageWithIndex(uint64_t index) const { return index < mPages.size() ? mPages[index].get() : nullptr; }

// The index is both start and result. With three pages and the slot only on page 1, a search from
// 0 leaves 1, while one from 2 finds nothing and leaves 3. To look for a further match, the caller
// must step past the index itself.
PFSSlot* PFSPageCache::findSlotWithId_pageIndex(std::string_view slotId, uint64_t& index) const {
    if (index >= mPages.size()) return nullptr;
    for (uint64_t i = index; i < mPages.size(); ++i) {
        if (PFSSlot* slot = mPages[i]->slotWithId(slotId)) {
            index = i;
            return slot;
        }
    }
    index = mPages.size();
    return nullptr;
}

void PFSPageCache::obRegister(OBRegistry& r) {
    r.def<PFSPageCache, OBObject>("PFSPageCache")
        .exposed("pageCount", &PFSPageCache::pageCount)
        .factory([] { return make(); });
}
