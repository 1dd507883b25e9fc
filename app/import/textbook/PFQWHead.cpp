/*
 * Turns the paginated layout's page descriptions into model pages once a content document's head
 * has ended. It waits for the end because the style sheets linked in the head have to be read
 * before the page cache is consulted. The cache and the target body both come from the paginated
 * state, and pages are added in cache order.
 */
#include "app/import/textbook/PFQWHead.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(PFQWHead);

namespace {

double pageLength(const PFSPage* page, std::string_view property, PFXHtmlReaderState* state) {
    const PFSValueListRef* found = page ? page->valueForProperty(property) : nullptr;
    const double length = found && *found ? PFXStyleUtilities::pointLengthInArray_readerState(*found, state) : 0;
    // Infinity would pass the comparison with zero, so finiteness is tested as well.
    return std::isfinite(length) && length > 0 ? length : 0;
}

}  // namespace

GFSize PFQWHead::sizeOfPage_readerState(const PFSPage* page, PFXHtmlReaderState* state) {
    return {pageLength(page, "width", state), pageLength(page, "height", state)};
}

GFSize PFQWHead::sizeOfPage_contentState(const PFSPage* page, PFQWContentState* state) {
    return sizeOfPage_readerState(page, state);
}

uint64_t PFQWHead::createPagesWithContentState(PFQWContentState* state) {
    PFQWDocOrientationState* paginated = state ? state->paginatedState() : nullptr;
    auto* cache = paginated ? dynamic_cast<PFSPageCache*>(paginated->pageCache().get()) : nullptr;
    HXModelContentNodeBody* body = paginated ? paginated->contentNodeBody() : nullptr;
    // A null state, a missing body or a page cache of another class makes no pages and answers 0.
    if (!cache || !body) return 0;
    // A document describing 12,000 pages gets 10,000; the log then names both the limit and the
    // full count.
    const uint64_t count = std::min(cache->pageCount(), kMaximumPages);
    if (count < cache->pageCount()) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
        log->error("Pages of '%s' past %llu dropped: the document describes %llu", state->entryURI(),
                   (unsigned long long)kMaximumPages, (unsigned long long)cache->pageCount());
    }
    Ref<HXWPStorage> storage = body->bodyStorage();
    for (uint64_t i = 0; i < count; ++i) {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(state->rvpContext());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, sizeOfPage_contentState(cache->pageWithIndex(i), state)));
        body->addPageInfo(page);
        // Each page refers to the same body storage; the text is not divided among them here.
        if (storage) page->drawablesZOrder()->addDrawable(storage);
    }
    return count;
}

void PFQWHead::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWContentState*>(streamState);
    if (!state) return;
    createPagesWithContentState(state);
    // Line-hint positions count the text from here.
    state->resetTotalTextRead();
}

void PFQWHead::obRegister(OBRegistry& r) {
    r.def<PFQWHead, PFXElementReader>("PFQWHead")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("createPagesWithContentState:", +[](OBObject* state) {
            // An object that is not a content state casts to null, which gives 0 pages.
            return int64_t(createPagesWithContentState(dynamic_cast<PFQWContentState*>(state)));
        });
}
