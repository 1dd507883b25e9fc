/*
 * Chooses the audio widget's children and gives the poster child its geometry. Both the child
 * update and the geometry request read the poster from the movie info anew, so no copy of it is
 * stored here that could go stale. Without a poster, both fall back to the movie layout base.
 */
#include "app/textbook/widgets/media/HXWAudioLayout.h"

#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWAudioLayout);

Ref<HXWAudioLayout> HXWAudioLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWAudioLayout> layout = adopt(new HXWAudioLayout());
    layout->initWithInfo(info);
    return layout;
}

RVDLayout* HXWAudioLayout::posterLayout() const {
    const HXWMovieInfo* movie = movieInfo();
    RVDImageInfo* poster = movie ? movie->posterImageInfo() : nullptr;
    if (!poster) return nullptr;
    // Matches on the identity of the info, so a child made for a different poster is not taken for
    // this one.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->info() == poster) return layout;
    return nullptr;
}

void HXWAudioLayout::impl_updateChildrenFromInfo() {
    const HXWMovieInfo* movie = movieInfo();
    RVDImageInfo* poster = movie ? movie->posterImageInfo() : nullptr;
    if (!poster) return updateMovieChildren();
    // The current child comes first, then the layout controller's, then a new layout, so repeated
    // updates keep the same child. If none can be had, the old children stay.
    Ref<RVDLayout> child(posterLayout());
    if (!child && layoutController()) child = Ref<RVDLayout>(layoutController()->layoutForInfo_childOfLayout(poster, this));
    if (!child) child = RVDLayout::newLayoutForInfo(poster);
    if (!child) return;
    setChildren({child});
    child->updateChildrenFromInfo();
    invalidate();
}

Ref<RVDLayoutGeometry> HXWAudioLayout::layoutGeometryForLayout(RVDLayout* layout) {
    const HXWMovieInfo* movie = movieInfo();
    RVDImageInfo* poster = movie ? movie->posterImageInfo() : nullptr;
    // The null check on the poster matters: without it, a layout whose info is null would match a
    // missing poster.
    if (layout && poster && layout->info() == poster) {
        const GFSize size = poster->geometry() ? poster->geometry()->size() : GFSizeZero;
        return RVDLayoutGeometry::makeWithSize_transform(size, GFAffineTransformIdentity);
    }
    return HXWMovieLayout::layoutGeometryForLayout(layout);
}

void HXWAudioLayout::obRegister(OBRegistry& r) {
    using C = HXWAudioLayout;
    r.def<C, HXWMovieLayout>("HXWAudioLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWAudioLayout())); })
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo);
}
