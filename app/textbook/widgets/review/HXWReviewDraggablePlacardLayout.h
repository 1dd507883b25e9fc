#pragma once
// The layout of one answer placard of a drag-and-drop question: a line of
// text or a small picture in a bubble, sized and placed by the question layout
// (its delegate). In the drawer its text takes the drawer cell's width; placed
// on a target or being dragged it takes the text's own width, up to a limit.

#include "platform/core/OBRange.h"
#include "app/textbook/widgets/HXWContainerLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <string>

class HXWReviewChoice;
class HXWReviewDraggablePlacardLayoutDelegate;
class RVWPLayout;
class RVWPStorage;

class HXWReviewDraggablePlacardLayout : public HXWContainerLayout, public RVDLayoutGeometryProvider {
public:
    enum Placement : int32_t { kInDrawer = 0, kOnTarget = 1, kDragging = 2 };

    // "initWithIndex:choice:delegate:"; "init" is the not-found index with no choice and no delegate.
    static Ref<HXWReviewDraggablePlacardLayout> makeWithIndex_choice_delegate(uint64_t index, HXWReviewChoice* choice,
                                                                              HXWReviewDraggablePlacardLayoutDelegate* delegate);
    ~HXWReviewDraggablePlacardLayout() override;

    int32_t placement() const noexcept { return _placement; }
    void setPlacement(int32_t placement);
    void invalidatePlacement();
    HXWReviewChoice* choice() const noexcept { return _choice.get(); }
    uint64_t index() const noexcept { return _index; }
    HXWReviewDraggablePlacardLayoutDelegate* delegate() const noexcept { return _delegate; }
    RVWPStorage* contentStorage() const noexcept { return _contentStorage.get(); }
    RVUImage* contentImage() const noexcept { return _contentImage.get(); }
    void setContentStorage(RVWPStorage* storage);
    void setContentImage(RVUImage* image);
    RVWPLayout* contentTextLayout() const noexcept { return _textLayout.get(); }
    std::string contentImageAccessibilityDescription() const;

    // Where the text stands inside the placard, and the placard's size; the zero size without content.
    GFRect textFrame();
    GFSize placardSize();

    // The text layout's place (its parent places it).
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewDraggablePlacardLayout() = default;
    GFEdgeInsets insets();
    GFSize textSize();
    OBClass* impl_repClassOverride();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout() { return {}; }

    int32_t _placement = kInDrawer;
    Ref<HXWReviewChoice> _choice;
    uint64_t _index = OBNotFound;
    HXWReviewDraggablePlacardLayoutDelegate* _delegate = nullptr;  // the question layout, which owns this one
    Ref<RVWPStorage> _contentStorage;
    Ref<RVUImage> _contentImage;
    Ref<RVWPLayout> _textLayout;
};
