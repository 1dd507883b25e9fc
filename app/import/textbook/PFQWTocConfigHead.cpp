/*
 * Gives the contents page its single page when the `head` element ends. The size comes from the
 * first page master, or from the book's paginated presentation when the sheets yield no usable
 * size. The new page joins the node body and receives the body storage at once, ahead of the
 * drawables that the body reader adds later.
 */
#include "app/import/textbook/PFQWTocConfigHead.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/textbook/PFQWDocOrientationState.h"
#include "app/import/textbook/PFQWHead.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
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
    // A missing cache or page master is passed on as a null page, and its size then fails the
    // check below.
    GFSize size = sizeOfPage_readerState(cache ? cache->pageWithIndex(0) : nullptr, state);
    // A contents page whose sheets size no page is the book's paginated page, so its text has room.
    if (!(size.width > 0 && size.height > 0)) {
        // Width and height are replaced together: sheets giving 600 by 0 lose the 600 as well. If
        // the root, its properties or the presentation is missing, the size stays as it was and
        // the page is still made.
        HXDocumentRoot* root = state->hxDocumentRoot();
        Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
        const Ref<HXPresentationType>& book = properties ? properties->paginatedPresentationType() : Ref<HXPresentationType>();
        if (book) size = book->pageSize();
    }
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(state->rvpContext());
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, size));
    body->addPageInfo(page);
    if (Ref<HXWPStorage> storage = body->bodyStorage()) page->drawablesZOrder()->addDrawable(storage);
}

void PFQWTocConfigHead::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    // Done at the end tag, since the page masters come from style sheets read inside the element;
    // at the start tag they would not be there yet.
    createPagesWithContentState(dynamic_cast<PFQWTocConfigState*>(state));
}

void PFQWTocConfigHead::obRegister(OBRegistry& r) {
    r.def<PFQWTocConfigHead, PFXElementReader>("PFQWTocConfigHead").factory([] { return Ref<OBObject>(make()); });
}
