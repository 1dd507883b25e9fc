#pragma once
// A gallery widget's model: its pictures in display order, whether the author
// asked for a thumbnail strip, the adornment (title, caption, background), the
// widget style, the stage's frame and corner radius, and the padding round
// stage and controls on the page.

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <string>
#include <vector>

class HXWGalleryItem;
class OBRegistry;

class HXWGalleryInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // "initWithContext:geometry:style:stageGeometry:"
    static Ref<HXWGalleryInfo> makeWithContext_geometry_style_stageGeometry(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVWWidgetStyle> style,
                                                                          Ref<HXWStageGeometry> stageGeometry);
    ~HXWGalleryInfo() override;

    // "addItem:": an absent item is ignored; the item's image and caption get this info as parent.
    void addItem(Ref<HXWGalleryItem> item);
    const std::vector<Ref<HXWGalleryItem>>& items() const noexcept { return _items; }  // "items"
    uint64_t itemCount() const noexcept { return _items.size(); }
    std::vector<Ref<OBObject>> itemObjects() const { return {_items.begin(), _items.end()}; }
    uint64_t indexOfItem(const HXWGalleryItem* item) const;  // "indexOfItem:", OBNotFound when absent
    HXWGalleryItem* itemAtIndex(uint64_t index) const;       // "itemAtIndex:", none out of range

    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override;
    RVWWidgetStyle* style() const noexcept { return _style.get(); }                    // "style"
    HXWStageGeometry* stageGeometry() const noexcept { return _stageGeometry.get(); }  // "stageGeometry"
    bool thumbnailsVisible() const noexcept { return _thumbnailsVisible; }             // "thumbnailsVisible"
    void setThumbnailsVisible(bool visible) { _thumbnailsVisible = visible; }
    double contentPadding() const noexcept { return _contentPadding; }  // "contentPadding", 0 when not finite
    void setContentPadding(double padding);

    GFPoint captionPosition() const;  // "captionPosition": where the adornment's caption stands
    std::string titleString() const;  // "titleString": the title's plain text

    // "childEnumerator": the items, then the adornment. "childInfos": what the page lays out of the
    // info itself, the adornment's pieces.
    std::vector<Ref<OBObject>> childEnumerator() const;
    std::vector<Ref<OBObject>> childInfos() override;
    std::vector<Ref<OBObject>> childModelObjects() const override { return childEnumerator(); }

    static void obRegister(OBRegistry&);

private:
    HXWGalleryInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    OBClass* impl_layoutClass() { return classNamed("HXWGalleryLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWGalleryRep"); }

    std::vector<Ref<HXWGalleryItem>> _items;
    bool _thumbnailsVisible = false;
    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<RVWWidgetStyle> _style;
    Ref<HXWStageGeometry> _stageGeometry;
    double _contentPadding = 0;
};
