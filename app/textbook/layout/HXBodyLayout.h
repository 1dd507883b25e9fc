#pragma once
// The layout of one body text box of a page: the part of the node's body text
// that flows through the box on this page, and the text engine's target for
// it. Inflated it holds its columns; deflated it holds none and the page's hint
// says what it holds, from which the page controller inflates it again without
// laying out the pages before it.

#include "app/textbook/layout/HXAttachmentPlacement.h"
#include "app/textbook/layout/HXPageController.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <string_view>
#include <vector>

class HXModelBodyTextInfo;
class HXPageLayout;
class OBRegistry;
class RVWPSearchReference;

class HXBodyLayout : public RVDLayout, public RVWPLayoutTarget, public RVDLayoutGeometryProvider {
public:
    static Ref<HXBodyLayout> make() { return adopt(new HXBodyLayout()); }

    HXModelBodyTextInfo* bodyInfo() const;
    HXPageLayout* pageLayout() const;
    HXPageController* pageController() const;
    uint64_t bodyIndexInPageLayout() const;
    uint64_t relativePageIndex() const;

    // Deflated: no columns at all (an empty list is inflated).
    bool needsInflation() const noexcept { return !_hasColumns; }
    virtual bool usesInflation() const { return true; }
    void createColumns();
    void killColumns();
    // Ends the last column where the page's hint ends, after the next page pulled lines down.
    void processWidowAndInflation();
    OBRange columnRange() const;
    uint64_t firstCharacterIndexOverlappingPageRect(GFRect rect) const;
    // In page coordinates: the character's selection rectangle's origin plus the box's.
    GFPoint pageOriginOfCharacterIndex(uint64_t index) const;
    GFRect rectForSelection(OBRange selection) const;
    bool allowsDescendersToClip() const;
    GFPoint capturedInfoPositionForAttachment() const { return {}; }
    // The hits of a search of this box's text (and of a match that starts in it and runs on to the next
    // page), each with its point in root coordinates; nothing without columns.
    using SearchHitBlock = std::function<void(RVWPSearchReference* hit, GFPoint point)>;
    void layoutSearchForString_options_hitBlock(std::string_view needle, uint64_t options, const SearchHitBlock& block);
    // The root point of an empty selection at the hit's start; the zero point without columns.
    GFPoint calculatePointFromSearchReference(RVWPSearchReference* hit);

    // RVWPLayoutTarget.
    RVWPColumnMetrics* columnMetricsForCharIndex_outRange(uint64_t index, OBRange* outRange) override;
    std::vector<Ref<RVWPColumn>> columns() override { return _columns; }
    void setColumns(std::vector<Ref<RVWPColumn>> columns) override;
    GFSize minSize() override;
    GFSize maxSize() override;
    GFSize currentSize() override;
    GFPoint position() override;
    bool isLastTarget() override { return false; }
    uint64_t pageNumber() override { return relativePageIndex(); }
    uint64_t pageCount() override;
    bool layoutIsValid() override { return !_columns.empty(); }
    bool isLayoutOffscreen() override;
    RVWPOffscreenColumn* previousTargetLastColumn() override;
    RVWPTopicNumberHints* previousTargetTopicNumbers() override;
    RVWPOffscreenColumn* nextTargetFirstColumn() override;
    RVWPTopicNumberHints* nextTargetTopicNumbers() override;
    OBObject* nextTargetFirstChildHint() override;
    void setNeedsDisplayInTargetRect(GFRect rect) override { (void)rect; }
    GFRect targetRectForCanvasRect(GFRect rect) override;
    std::vector<Ref<OBObject>> anchoredDrawablesForRelayout() override { return _anchoredForRelayout; }
    void setAnchoredDrawablesForRelayout(std::vector<Ref<OBObject>> drawables) override {
        _anchoredForRelayout = std::move(drawables);
    }
    // Drawables attached to the text: an inline one's layout is this body's child, an anchored one's the
    // page's; each is made once and kept while the body lives.
    RVWPAttachmentLayout* layoutForInlineDrawable(RVWPDrawableAttachment* drawable) override;
    RVWPAttachmentLayout* validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) override;
    std::vector<Ref<OBObject>> currentInlineDrawableLayouts() override { return attachedLayoutsIn(this, false); }
    std::vector<Ref<OBObject>> currentAnchoredDrawableLayouts() override;
    void addAttachmentLayout(OBObject* layout) override;
    OBObject* parentLayoutForInlineAttachments() override { return this; }
    // Where the text put an anchored drawable's layout, in page coordinates; false when it is not this
    // body's or not placed.
    bool pageFrameOfAnchoredLayout(const RVDLayout* layout, GFRect* frame) const;

    // RVDLayoutGeometryProvider: an inline drawable stands where the text put it.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXBodyLayout() = default;

private:
    void impl_validate();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    // An inline drawable is no larger than the first column; others as the engine says.
    GFSize impl_maximumFrameSizeForChild(RVDLayout* child);
    // The inline drawables' infos, so updating the children keeps their layouts.
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    void impl_willBeRemovedFromLayoutController(RVDLayoutController* controller);
    GFRect bodyRect() const;
    HXAttachmentPlacement* placementFor(RVWPDrawableAttachment* drawable, bool anchored);
    std::vector<Ref<OBObject>> attachedLayoutsIn(RVDAbstractLayout* container, bool anchored) const;
    HXAttachmentPlacement* placementOfLayout(const RVDAbstractLayout* layout) const;
    void removeAttachedLayouts();

    std::vector<Ref<RVWPColumn>> _columns;
    bool _hasColumns = false;
    Ref<RVWPColumnStyleMetrics> _metrics;
    std::vector<Ref<OBObject>> _anchoredForRelayout;
    // Every layout made for a drawable attached to the text, by attachment; the attachment is held with it,
    // so its address is not reused while it is a key.
    struct Attached {
        Ref<RVWPDrawableAttachment> attachment;
        Ref<HXAttachmentPlacement> placement;
    };
    std::map<const RVWPDrawableAttachment*, Attached> _attached;
    // The same placements by their layout, so a child's placement is found at once however many there are.
    std::unordered_map<const RVDAbstractLayout*, HXAttachmentPlacement*> _placementByLayout;
};
