#include "app/import/textbook/PFQWTocConfigHead.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/textbook/PFQWDocOrientationState.h"
#include "app/import/textbook/PFQWHead.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWTocConfigHead);

GFSize PFQWTocConfigHead::sizeOfPage_readerState(const PFSPage* page, PFQWTocConfigState* state) {
    return PFQWHead::sizeOfPage_readerState(page, state);
}

void PFQWTocConfigHead::createPagesWithContentState(PFQWTocConfigState* state) {
    PFQWDocOrientationState* paginated = state ? state->paginatedState() : nullptr;
    HXModelContentNodeBody* body = paginated ? paginated->contentNodeBody() : nullptr;
    if (!body) return;
    auto* cache = dynamic_cast<PFSPageCache*>(paginated->pageCache().get());
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(state->rvpContext());
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, sizeOfPage_readerState(cache ? cache->pageWithIndex(0) : nullptr, state)));
    body->addPageInfo(page);
    if (Ref<HXWPStorage> storage = body->bodyStorage()) page->drawablesZOrder()->addDrawable(storage);
}

void PFQWTocConfigHead::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    createPagesWithContentState(dynamic_cast<PFQWTocConfigState*>(state));
}

void PFQWTocConfigHead::obRegister(OBRegistry& r) {
    r.def<PFQWTocConfigHead, PFXElementReader>("PFQWTocConfigHead").factory([] { return Ref<OBObject>(make()); });
}
