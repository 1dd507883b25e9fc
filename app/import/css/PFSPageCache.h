#pragma once
// The pages of one document layout as its style sheets describe them: named
// masters, and the numbered pages in the order of their rules. Lookups of a slot
// across the numbered pages move forward only.

#include "app/import/css/PFSPage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class OBRegistry;

class PFSPageCache : public OBObject {
public:
    static Ref<PFSPageCache> make();

    // A new master under the name, replacing an earlier one; the cache owns it.
    PFSPage* addMasterPageWithName(const std::string& name);
    PFSPage* masterPageWithName(std::string_view name) const;
    // The first master (in name order) holding a slot with the id.
    PFSSlot* findMasterSlotWithId(std::string_view slotId) const;
    PFSPage* addPage();
    PFSPage* pageWithIndex(uint64_t index) const;
    uint64_t pageCount() const noexcept { return mPages.size(); }
    PFSPage* latestPage() const { return mPages.empty() ? nullptr : mPages.back().get(); }
    // From page `index` on, the first page holding the slot; `index` moves to it, or to
    // the page count when none does (an index already past the pages stays).
    PFSSlot* findSlotWithId_pageIndex(std::string_view slotId, uint64_t& index) const;

    const std::map<std::string, Ref<PFSPage>, std::less<>>& masterPages() const noexcept { return mMasterPages; }
    // How many masters and pages were ever added: a parse that changes it described pages.
    uint64_t pagesAdded() const noexcept { return mPagesAdded; }

    static void obRegister(OBRegistry&);

private:
    PFSPageCache() = default;
    std::map<std::string, Ref<PFSPage>, std::less<>> mMasterPages;
    std::vector<Ref<PFSPage>> mPages;
    uint64_t mPagesAdded = 0;
};
