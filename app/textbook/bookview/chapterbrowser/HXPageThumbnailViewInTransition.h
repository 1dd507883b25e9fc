#pragma once
// One thumbnail taking part in opening a page: the thumbnail (not held) and
// where it sat in the strip before it left to grow, so that it goes back there.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXPageThumbnailView;
class OBRegistry;

class HXPageThumbnailViewInTransition : public OBObject {
public:
    static Ref<HXPageThumbnailViewInTransition> make();
    static Ref<HXPageThumbnailViewInTransition> makeWithThumbnailView_originalThumbnailFrame(HXPageThumbnailView* thumbnail,
                                                                                             GFRect frame);

    HXPageThumbnailView* thumbnailView() const;
    void setThumbnailView(HXPageThumbnailView* thumbnail);
    GFRect originalThumbnailFrame() const noexcept { return _originalThumbnailFrame; }
    void setOriginalThumbnailFrame(GFRect frame) { _originalThumbnailFrame = frame; }

    static void obRegister(OBRegistry&);

private:
    HXPageThumbnailViewInTransition() = default;

    Weak<HXPageThumbnailView> _thumbnailView;
    GFRect _originalThumbnailFrame = GFRectNull;
};
