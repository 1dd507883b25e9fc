#pragma once
// One entry of the reader's jump history: where the reader was, the page it
// was on under each pagination (keyed by the pagination's lookup key), and the
// printed page title when the book has one.

#include "app/reader/bookmodel/FLLocation.h"

#include <map>
#include <mutex>
#include <string>

class FLHistoryEntity : public OBObject {
public:
    static Ref<FLHistoryEntity> make();
    static Ref<FLHistoryEntity> makeWithLocation(Ref<FLLocation> location);

    Ref<FLLocation> location() const;
    void setLocation(Ref<FLLocation> location);

    // "pageForLookupKey:": FLNotFound when nothing was recorded under the key.
    int64_t pageForLookupKey(const std::string& lookupKey) const;
    // "setPage:forLookupKey:": ignores FLNotFound, pages below 1 and an empty key.
    void setPage_forLookupKey(int64_t page, const std::string& lookupKey);

    std::string pageTitle() const;
    void setPageTitle(const std::string& pageTitle);

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLHistoryEntity() = default;

    // Pagination records pages from its worker while the reader reads them.
    mutable std::mutex _lock;
    Ref<FLLocation> _location;
    std::map<std::string, int64_t, std::less<>> _pages;
    std::string _pageTitle;
};
