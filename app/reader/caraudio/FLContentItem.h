#pragma once
// One entry of the car's browse tree of audiobooks: a book, one of its chapters, its resume entry, or a section
// of books. Book, chapter and resume entries carry the book's asset ID; the chapter index is the chapter's place
// in the book's chapter list (0 for a book). Entries are not changed once published, except for their artwork,
// filled in when their parent is opened.

#include "platform/media/OBContentItem.h"
#include "platform/media/OBMediaQuery.h"

#include <atomic>
#include <string>
#include <vector>

class FLContentItem : public OBContentItem {
public:
    static Ref<FLContentItem> initWithIdentifier(std::string identifier);

    std::string fl_assetID;
    std::vector<Ref<FLContentItem>> fl_subContentItems;
    int64_t fl_chapterIndex = 0;
    bool fl_resumePrevious = false;
    Ref<OBObject> fl_bookCoverSource;  // adopts FLBookCoverSource
    Ref<OBMediaQuery> fl_mediaQuery;
    std::atomic<bool> fl_artworkLoaded{false};

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit FLContentItem(std::string identifier) : OBContentItem(std::move(identifier)) {}
};
