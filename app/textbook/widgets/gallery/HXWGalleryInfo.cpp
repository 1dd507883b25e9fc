/*
 * Holds what a gallery is made of and answers the layout, rep and accessibility side from it.
 * Items enter through addItem, which makes this info the parent of their images, and the
 * destructor takes that link back. Caption, title and the page's child infos are all read through
 * the adornment, so each of them has an empty answer while none is set.
 */
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"

#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGalleryInfo);

HXWGalleryInfo::HXWGalleryInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

Ref<HXWGalleryInfo> HXWGalleryInfo::makeWithContext_geometry_style_stageGeometry(RVPObjectContext* context,
                                                                                 Ref<RVDInfoGeometry> geometry,
                                                                                 Ref<RVWWidgetStyle> style,
                                                                                 Ref<HXWStageGeometry> stageGeometry) {
    // Both geometries get a stand-by when absent, an empty frame with square corners for the
    // stage, while a null style is kept as null.
    Ref<HXWGalleryInfo> info =
        adopt(new HXWGalleryInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_style = std::move(style);
    info->_stageGeometry = stageGeometry ? std::move(stageGeometry) : HXWStageGeometry::makeWithFrame_cornerRadius(GFRectZero, 0);
    return info;
}

// Items are reference counted and may outlive the gallery, so their images must not go on naming
// it as parent. An image that has since been given another parent is left alone.
HXWGalleryInfo::~HXWGalleryInfo() {
    for (const Ref<HXWGalleryItem>& item : _items)
        if (item->imageInfo() && item->imageInfo()->parentInfo() == this) item->imageInfo()->setParentInfo(nullptr);
}

// Nothing checks for duplicates: an item added twice is listed twice, and indexOfItem answers its
// first place.
void HXWGalleryInfo::addItem(Ref<HXWGalleryItem> item) {
    if (!item) return;
    // Has to come before the push, which moves the item out and leaves this reference empty.
    if (item->imageInfo()) item->imageInfo()->setParentInfo(this);
    _items.push_back(std::move(item));
}

uint64_t HXWGalleryInfo::indexOfItem(const HXWGalleryItem* item) const {
    // Items are matched by identity, not by content. As null is never stored, looking for it finds
    // nothing.
    auto it = std::find_if(_items.begin(), _items.end(), [item](const Ref<HXWGalleryItem>& i) { return i.get() == item; });
    return it == _items.end() ? OBNotFound : uint64_t(it - _items.begin());
}

HXWGalleryItem* HXWGalleryInfo::itemAtIndex(uint64_t index) const { return index < _items.size() ? _items[index].get() : nullptr; }

void HXWGalleryInfo::setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) {
    _adornmentInfo = std::move(adornment);
    // The parent is set after the move, through the member, as the argument no longer holds the
    // adornment.
    if (_adornmentInfo) _adornmentInfo->updateParentInfo(this);
}

void HXWGalleryInfo::setContentPadding(double padding) { _contentPadding = std::isfinite(padding) ? padding : 0; }

// A missing adornment, caption or geometry gives the origin, which a caller cannot tell from a
// caption really placed at {0, 0}.
GFPoint HXWGalleryInfo::captionPosition() const {
    const RVWPShapeInfo* caption = _adornmentInfo ? _adornmentInfo->caption() : nullptr;
    return caption && caption->geometry() ? caption->geometry()->position() : GFPoint{0, 0};
}

std::string HXWGalleryInfo::titleString() const {
    RVWPStorage* title = _adornmentInfo ? _adornmentInfo->titleStorage() : nullptr;
    return title ? title->string() : std::string();
}

// The order matters to callers that index the list: with two items the adornment is at 2. It also
// serves as childModelObjects.
std::vector<Ref<OBObject>> HXWGalleryInfo::childEnumerator() const {
    std::vector<Ref<OBObject>> out(_items.begin(), _items.end());
    if (_adornmentInfo) out.emplace_back(_adornmentInfo);
    return out;
}

// The empty list means that no infos of the gallery's own are woven in between the adornment's
// pieces; the items are left out, unlike in childEnumerator.
std::vector<Ref<OBObject>> HXWGalleryInfo::childInfos() {
    return _adornmentInfo ? _adornmentInfo->interleavedInfosWithInfos({}) : std::vector<Ref<OBObject>>{};
}

void HXWGalleryInfo::obRegister(OBRegistry& r) {
    using C = HXWGalleryInfo;
    // The layout and rep classes are looked up by name at run time, so the model needs neither of
    // their headers.
    r.def<C, RVDDrawableInfo>("HXWGalleryInfo")
        .adopts("RVDContainerInfo")
        .adopts("HXWWidgetInfo")
        .classMethod("initWithContext:geometry:style:stageGeometry:", &C::makeWithContext_geometry_style_stageGeometry)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("addItem:", &C::addItem)
        .exposed("items", &C::itemObjects)
        .exposed("indexOfItem:", &C::indexOfItem)
        .exposed("itemAtIndex:", &C::itemAtIndex)
        .exposed("adornmentInfo", &C::adornmentInfo)
        .exposed("setAdornmentInfo:", &C::setAdornmentInfo)
        .exposed("style", &C::style)
        .exposed("stageGeometry", &C::stageGeometry)
        .exposed("thumbnailsVisible", &C::thumbnailsVisible)
        .exposed("setThumbnailsVisible:", &C::setThumbnailsVisible)
        .exposed("contentPadding", &C::contentPadding)
        .exposed("setContentPadding:", &C::setContentPadding)
        .exposed("captionPosition", &C::captionPosition)
        .exposed("titleString", &C::titleString)
        .exposed("childEnumerator", &C::childEnumerator)
        .exposed("childInfos", &C::childInfos);
}
