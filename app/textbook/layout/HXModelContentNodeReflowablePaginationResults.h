#pragma once
// What one pagination pass learnt about one content node in one presentation type:
// its page count, a page hint per page, the page on which each storage inside a
// widget or table starts, and (once the book is numbered) its first absolute page.
// Records come back from the cache file, which is outside data: `isWellFormed`
// checks a decoded record before anything adopts it, and
// `hintsLieWithinStorageLength` and `fitsStorageLength` check it against the body it is for.

#include "app/textbook/layout/HXPageHint.h"
#include "app/textbook/layout/HXPageHintController.h"
#include "app/textbook/model/HXPresentationType.h"

#include "platform/core/OBCoding.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HXModelStorageAnchor;
class OBRegistry;

class HXModelContentNodeReflowablePaginationResults : public OBObject, public OBCoding {
public:
    // A node's page limit: no record holds more pages, whatever a file says.
    static constexpr uint64_t kMaximumPageCount = HXPageHintController::kMaxPageCount;
    using PageHints = std::vector<Ref<HXPageHint>>;  // in page order

    static Ref<HXModelContentNodeReflowablePaginationResults> make() {
        return adopt(new HXModelContentNodeReflowablePaginationResults());
    }

    // The first hint whose range shares a character with the range; not-found when none does.
    uint64_t firstPageIndexIntersectingRange(OBRange range) const;
    uint64_t relativePageIndexForStorageAnchor(HXModelStorageAnchor* anchor) const;
    void assignRelativePageIndex_toStorageUID(uint64_t pageIndex, const std::string& storageUID);
    // The hint's range; the empty range at 0 past the last hint.
    OBRange hintRangeForRelativePageIndex(uint64_t pageIndex) const;

    // Counts within the page limit, a hint per page at most, every hint a page hint with
    // ranges that do not wrap and filled bodies among its bodies, every storage's page
    // below the count, and nothing of the wrong kind in the archive.
    bool isWellFormed() const;
    // Every hint's characters lie within a body storage of the length.
    bool hintsLieWithinStorageLength(uint64_t length) const;
    // Well formed, its hints within the length, and no more pages than a body of that length fills
    // (each page holds a character; an empty body has one page): a record claiming more is refused
    // before anything is built for it.
    bool fitsStorageLength(uint64_t length) const;

    const std::string& nodeGUID() const noexcept { return _nodeGUID; }
    void setNodeGUID(std::string guid) { _nodeGUID = std::move(guid); }
    uint64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(uint64_t count) { _pageCount = count; }
    const PageHints& pageHints() const noexcept { return _pageHints; }
    PageHints& mutablePageHints() noexcept { return _pageHints; }
    void setPageHints(PageHints hints) { _pageHints = std::move(hints); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    void setPresentationType(Ref<HXPresentationType> type) { _presentationType = std::move(type); }
    const std::string& bodyStorageUID() const noexcept { return _bodyStorageUID; }
    void setBodyStorageUID(std::string uid) { _bodyStorageUID = std::move(uid); }
    uint64_t firstPageIndex() const noexcept { return _firstPageIndex; }
    void setFirstPageIndex(uint64_t index) { _firstPageIndex = index; }
    const std::map<std::string, uint64_t>& storageUIDToPageIndex() const noexcept { return _storageUIDToPageIndex; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    HXModelContentNodeReflowablePaginationResults() = default;

    std::string _nodeGUID;
    uint64_t _pageCount = 0;
    PageHints _pageHints;
    Ref<HXPresentationType> _presentationType;
    std::string _bodyStorageUID;
    uint64_t _firstPageIndex = OBNotFound;
    std::map<std::string, uint64_t> _storageUIDToPageIndex;
    bool _decodedIntact = true;  // false once a decoded value was of the wrong kind or out of range
};
