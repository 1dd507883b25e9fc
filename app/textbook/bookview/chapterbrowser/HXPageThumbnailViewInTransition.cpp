/*
 * Builds the record that pairs a thumbnail, held weakly, with its original frame, and registers
 * both with the runtime by name, the factory giving an empty record to be filled through the
 * setters.
 */
#include "HXPageThumbnailViewInTransition.h"

#include "HXPageThumbnailView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXPageThumbnailViewInTransition);

using C = HXPageThumbnailViewInTransition;

Ref<C> C::make() { return adopt(new C()); }

Ref<C> C::makeWithThumbnailView_originalThumbnailFrame(HXPageThumbnailView* thumbnail, GFRect frame) {
    Ref<C> record = make();
    record->setThumbnailView(thumbnail);
    record->setOriginalThumbnailFrame(frame);
    return record;
}

// Null once the thumbnail is freed; the lock ends with this call, so a caller keeps the thumbnail
// alive itself.
HXPageThumbnailView* C::thumbnailView() const { return _thumbnailView.lock().get(); }

void C::setThumbnailView(HXPageThumbnailView* thumbnail) { _thumbnailView = Weak<HXPageThumbnailView>(thumbnail); }

void C::obRegister(OBRegistry& r) {
    r.def<C, OBObject>("HXPageThumbnailViewInTransition")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_thumbnailView", &C::_thumbnailView)
        .ivar("_originalThumbnailFrame", &C::_originalThumbnailFrame)
        .property("thumbnailView", &C::thumbnailView, &C::setThumbnailView)
        .property("originalThumbnailFrame", &C::originalThumbnailFrame, &C::setOriginalThumbnailFrame);
}
