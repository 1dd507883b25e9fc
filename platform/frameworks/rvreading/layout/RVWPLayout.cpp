/*
 * Lays a storage's text out into a box target and answers with its columns, its size and the
 * places of its inline drawables. Callers go through layoutTextInSize, which skips work while
 * nothing changed; otherwise layOut measures the inline drawables, readies the manager and target,
 * and runs the text layout. WrapAdapter hands that layout the polygons of neighbouring drawables,
 * moved from root space into the text's own. The text gives each inline drawable a position
 * through its placement, and the layout then acts as geometry provider for those children.
 */
#include "RVWPLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/layout/RVWPInlineDrawablePlacement.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrap.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrapper.h"

#include <algorithm>
#include <array>

OB_REGISTERS(RVWPLayout);

namespace {

// The text layout's wrap input: the polygons the layout keeps clear of, taken once per column.
class WrapAdapter : public RVWPTextWrap {
public:
    explicit WrapAdapter(RVWPLayout* layout) : _layout(layout) {}

    Ref<OBObject> beginWrappingToColumn_target_hasWrapables(RVWPColumn*, RVWPLayoutTarget*, bool* hasWrapables) override {
        // The polygons come back in the text's coordinates, the space of the line rects that are
        // split against them below.
        _polygons = _layout->wrapPolygons();
        if (hasWrapables) *hasWrapables = !_polygons.empty();
        return nullptr;
    }

    uint64_t splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
        GFRect line, GFRect* segments, const std::vector<Ref<RVWPDrawableAttachment>>&, bool ignoreFloating,
        bool* floatingCausedWrap, double* skipHint, OBObject*) override {
        // The whole line starts out free, and each polygon in turn cuts up what the ones before it
        // left. With floating graphics ignored there are no polygons, and the line comes back
        // whole.
        std::vector<GFRect> free{line};
        bool caused = false;
        double skip = 0;
        for (const Ref<RVDWrapPolygon>& polygon : ignoreFloating ? std::vector<Ref<RVDWrapPolygon>>{} : _polygons) {
            double minX = 0, maxX = 0;
            // A polygon with nothing between the line's top and bottom leaves it alone. Otherwise
            // minX and maxX are how far it reaches sideways within that band.
            if (!RVWPTextWrapper::extentInBand(polygon->points(), GFRectGetMinY(line), GFRectGetMaxY(line), &minX, &maxX))
                continue;
            caused = true;
            std::vector<GFRect> next;
            for (const GFRect& part : free) {
                std::array<GFRect, RVWPTextWrapper::kMaxSegments> buffer;
                double hint = 0;
                const uint64_t n = RVWPTextWrapper::splitLine_lineSegmentRects_polygon_type_skipHint(
                    part, buffer.data(), polygon->points(), polygon->type(), &hint);
                for (uint64_t i = 0; i < n; ++i) {
                    // One side only: the text keeps to the side the wrap's direction names.
                    const bool left = GFRectGetMaxX(buffer[i]) <= minX + 1e-6, right = GFRectGetMinX(buffer[i]) >= maxX - 1e-6;
                    // If the polygon reaches from 100 to 200 in the band and a line from 0 to 300
                    // splits into 0 to 100 and 200 to 300, direction left keeps just the first
                    // part and direction right just the second. The small tolerance allows for
                    // rounding at the edges.
                    if (polygon->direction() == RVDExteriorTextWrap::RVDWrapDirectionLeft && !left) continue;
                    if (polygon->direction() == RVDExteriorTextWrap::RVDWrapDirectionRight && !right) continue;
                    next.push_back(buffer[i]);
                }
                // Zero means no hint yet; after that the smallest one wins, so the text does not
                // skip past room that opens up sooner. Parts dropped for their direction add no
                // hint.
                if (n == 0) skip = skip == 0 ? hint : std::min(skip, hint);
            }
            free = std::move(next);
            // Polygons only take room away, so once nothing is free the rest cannot change the
            // result.
            if (free.empty()) break;
        }
        if (floatingCausedWrap) *floatingCausedWrap = caused;
        // Sorted before the cut below, so that the leftmost segments are the ones kept; the
        // caller's array needs room for RVWPTextWrapMaxSegments of them.
        std::sort(free.begin(), free.end(), [](const GFRect& a, const GFRect& b) { return a.origin.x < b.origin.x; });
        const uint64_t count = std::min<uint64_t>(free.size(), RVWPTextWrapMaxSegments);
        std::copy_n(free.begin(), count, segments);
        // With no hint found, 1 is given instead of zero, so that a caller moving down by the hint
        // still gets ahead.
        if (count == 0 && skipHint) *skipHint = skip > 0 ? skip : 1;
        return count;
    }

private:
    // Not owning: the layout holds this adapter in _wrapper, so a counted reference back would
    // keep the layout alive by itself.
    RVWPLayout* _layout;
    std::vector<Ref<RVDWrapPolygon>> _polygons;
};

}  // namespace

// The target exists from the start, so columns() and range() can be asked before any text is laid
// out. The adapter just stores the pointer here, as the layout is still being built.
RVWPLayout::RVWPLayout() : _target(RVWPBoxTarget::makeWithSize({0, 0})), _wrapper(std::make_unique<WrapAdapter>(this)) {}
RVWPLayout::~RVWPLayout() = default;

Ref<RVWPLayout> RVWPLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVWPLayout> layout = adopt(new RVWPLayout());
    layout->initWithInfo(info);
    return layout;
}

Ref<RVWPLayout> RVWPLayout::makeWithInfo_storage(RVDInfo* info, RVWPStorage* storage) {
    Ref<RVWPLayout> layout = makeWithInfo(info);
    // A storage set here goes before the info's own in impl_storage. Table cells need this, as
    // their info is the table and not a text box.
    layout->_storage = Ref<RVWPStorage>(storage);
    return layout;
}

Ref<RVWPLayout> RVWPLayout::makeForContainedStorageOfInfo(RVDInfo* info) {
    auto* box = dynamic_cast<RVWPShapeInfo*>(info);
    RVWPStorage* text = box ? box->containedStorage() : nullptr;
    OBClass* named = text ? obClassNamed(text->layoutClass()) : nullptr;
    // The name comes from the storage, so it is used only if it is a registered class derived from
    // RVWPLayout. An unknown name, an unrelated class or RVWPLayout itself leads to the plain
    // layout below.
    if (named && named != obClassOf<RVWPLayout>() && named->isSubclassOf(obClassOf<RVWPLayout>()))
        if (Ref<RVWPLayout> layout(dynamic_cast<RVWPLayout*>(named->makeInstance().get())); layout) {
            layout->initWithInfo(info);
            return layout;
        }
    return makeWithInfo(info);
}

// Sent as a message so that a registered subclass can answer with its own text; calling
// impl_storage directly would pass such a subclass by.
RVWPStorage* RVWPLayout::storage() { return obSend<RVWPStorage*>(this, OB_SEL("storage")); }
RVWPStorage* RVWPLayout::impl_storage() {
    if (_storage) return _storage.get();
    auto* box = dynamic_cast<RVWPShapeInfo*>(info());
    return box ? box->containedStorage() : nullptr;
}

// The info is the text's holder (a text box, a table); the text itself is drawn by a text rep, of the class the
// storage names when that is a kind of text rep (a book's own).
OBClass* RVWPLayout::impl_repClassOverride() {
    OBClass* engine = obClassNamed("RVWPRep");
    RVWPStorage* text = storage();
    OBClass* named = text ? obClassNamed(text->repClass()) : nullptr;
    return named && engine && named->isSubclassOf(engine) ? named : engine;
}

std::vector<Ref<RVWPColumn>> RVWPLayout::columns() const { return _target->columns(); }
OBRange RVWPLayout::range() const { return _target->columnRange(); }

void RVWPLayout::layoutManagerNeedsLayout(RVWPLayoutManager*) {
    // The flag alone makes the next layoutTextInSize work again at an unchanged size. The parent
    // is invalidated as well because its own layout may depend on the text's.
    _textChanged = true;
    if (auto* shape = dynamic_cast<RVDLayout*>(parent())) shape->invalidate();
    // The text may have gained or lost inline drawables.
    invalidateChildren();
}

RVWPTextWrap* RVWPLayout::textWrapper() { return _wrapper.get(); }

std::vector<Ref<RVDWrapPolygon>> RVWPLayout::wrapPolygons() {
    std::vector<Ref<RVDWrapPolygon>> out;
    // The nearest layout (this one or an ancestor) that wraps around its siblings asks its parent.
    RVDLayout* wrapping = this;
    while (wrapping && !wrapping->wrapsAroundSiblings()) wrapping = dynamic_cast<RVDLayout*>(wrapping->parent());
    // The parent is asked about the layout that does the wrapping, which may be an ancestor of
    // this one. If none wraps, or its parent holds no wrappables, the text has nothing to keep
    // clear of.
    auto* parent = wrapping ? dynamic_cast<RVDWrappableParent*>(wrapping->parent()) : nullptr;
    if (!parent) return out;
    const GFAffineTransform toRoot = transformInRoot();
    // The polygons are in root coordinates. If this layout stands at (100,50) unscaled, a root
    // point (150,60) becomes (50,10) in the text; a transform without an inverse offers no way
    // back, so the text is then not wrapped.
    if (!GFAffineTransformIsInvertible(toRoot)) return out;
    const GFAffineTransform fromRoot = GFAffineTransformInvert(toRoot);
    for (const Ref<RVDLayout>& wrappable : parent->wrappablesForChildLayout(wrapping))
        if (Ref<RVDWrapPolygon> polygon = wrappable->wrapPolygon())
            out.push_back(polygon->polygonByApplyingTransform(fromRoot));
    return out;
}

namespace {
// The drawable of an attachment that stands inline in the text, when it is an info.
RVDInfo* inlineDrawable(RVWPAttachment* attachment) {
    auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
    // Anchored drawables give null here, so they neither become children of the text nor get a
    // placement.
    return drawable && !drawable->isAnchored() ? dynamic_cast<RVDInfo*>(drawable->drawable().get()) : nullptr;
}
}  // namespace

std::vector<Ref<RVDInfo>> RVWPLayout::impl_childInfosForLayout() {
    std::vector<Ref<RVDInfo>> out;
    RVWPStorage* text = storage();
    if (!text || text->attachmentCount() == 0) return out;
    text->enumerateAttachmentsInTextRange_usingBlock(text->range(), [&](RVWPAttachment* attachment, uint64_t) {
        if (RVDInfo* info = inlineDrawable(attachment)) out.emplace_back(info);
    });
    return out;
}

GFSize RVWPLayout::impl_maximumFrameSizeForChild(RVDLayout*) {
    // An inline drawable has the text's room.
    if (RVDIsSaneSize(_requestedSize) && _requestedSize.width > 0 && _requestedSize.height > 0) return _requestedSize;
    // Until a usable size has been asked for, the drawable is held only to the general limit.
    return {RVDMaximumDrawableDimension, RVDMaximumDrawableDimension};
}

Ref<RVDLayoutGeometry> RVWPLayout::layoutGeometryForLayout(RVDLayout* child) {
    // While measuring, a child must not be given its place from the last layout, or that would be
    // taken for its natural geometry. A drawable the text has not placed yet also gets null, from
    // placedGeometry.
    if (_measuring || !child) return nullptr;
    for (const Ref<RVWPInlineDrawablePlacement>& placement : _inlinePlacements)
        if (placement->layout() == child) return placement->placedGeometry();
    return nullptr;
}

// Each inline drawable measures itself (its children made first) before the text gives it room.
void RVWPLayout::measureInlineDrawables(RVWPStorage* text) {
    // Placements still in use are gathered here, and the old list stays in _inlinePlacements until
    // the end because the loop searches it. Drawables that left the text drop out with the swap.
    std::vector<Ref<RVWPInlineDrawablePlacement>> kept;
    // A text box lays its text out before this layout is validated: the drawables' layouts are made now.
    if (text->attachmentCount() > 0) updateChildrenFromInfo();
    if (text->attachmentCount() > 0)
        text->enumerateAttachmentsInTextRange_usingBlock(text->range(), [&](RVWPAttachment* attachment, uint64_t) {
            RVDInfo* info = inlineDrawable(attachment);
            if (!info) return;
            RVDLayout* child = nullptr;
            for (const Ref<RVDAbstractLayout>& c : children())
                if (auto* l = dynamic_cast<RVDLayout*>(c.get()); l && l->info() == info) child = l;
            // A drawable without a child layout is passed over and gets no placement.
            if (!child) return;
            Ref<RVWPInlineDrawablePlacement> placement;
            // A placement is used again for the same child so that it remembers its position; a
            // new one would count its first position as a move and invalidate the child after each
            // text layout.
            for (const Ref<RVWPInlineDrawablePlacement>& p : _inlinePlacements)
                if (p->layout() == child) placement = p;
            if (!placement) placement = RVWPInlineDrawablePlacement::makeWithLayout(child);
            child->updateChildrenFromInfo();
            // The flag covers just this one call, during which layoutGeometryForLayout answers
            // null.
            _measuring = true;
            placement->setNaturalGeometry(child->computeLayoutGeometry());
            _measuring = false;
            // The cast holds because inlineDrawable gave an info, which it does only for an
            // attachment of this type.
            _target->setLayoutForDrawable(static_cast<RVWPDrawableAttachment*>(attachment), placement.get());
            kept.push_back(std::move(placement));
        });
    _inlinePlacements = std::move(kept);
}

void RVWPLayout::layOut(GFSize size, bool autosizeHeight) {
    RVWPStorage* text = storage();
    // Set before the early return, so without text, or with an unusable size, the size asked for
    // is the one reported. The columns are emptied first for the same reason: no old text stays
    // behind.
    _laidSize = size;
    _target->setColumns({});
    if (!text || !RVDIsSaneSize(size)) return;
    // Must come before the manager runs, since the text takes each drawable's room from its
    // placement.
    measureInlineDrawables(text);
    // The manager is tied to one storage, so it is kept while that stays the same. A new one knows
    // nothing of the style provider and has to be given it again.
    if (!_manager || _manager->storage() != text) {
        _manager = RVWPLayoutManager::makeWithStorage_owner(text, this);
        if (_styleProvider) _manager->setStyleProvider(_styleProvider.get());
    }
    auto* shape = dynamic_cast<RVDShapeInfo*>(info());
    Ref<RVWPColumnStyleMetrics> metrics =
        RVWPColumnStyleMetrics::makeWithStyle(shape && shape->shapeStyle() ? shape->shapeStyle() : nullptr);
    // Zero sets no limit here and leaves the metrics as the style made them.
    if (_maximumLines > 0) metrics->setMaximumLines(_maximumLines);
    _target->setColumnMetrics(metrics.get());
    _target->setIsLastTarget(true);
    const GFSize max{size.width, autosizeHeight ? RVDMaximumDrawableDimension : size.height};
    // At 300 by 200 with a fixed height, the smallest and largest sizes are both 300 by 200. With
    // autosizing the width stays 300 while the height may run from 0 to
    // RVDMaximumDrawableDimension.
    _target->setMinSize({size.width, autosizeHeight ? 0 : size.height});
    _target->setMaxSize(max);
    _target->setAutosizeFlags(autosizeHeight ? uint32_t(RVWPAutosizeHeight) : 0u);
    _manager->layoutIntoTarget_withLayoutState_outSync(_target.get(), nullptr, nullptr);
    if (autosizeHeight) {
        // The height is the lowest column bottom plus the bottom margin: text ending at 180 with a
        // margin of 4 gives 184. Columns with null bounds do not count, and the result is capped
        // at the largest drawable dimension.
        double bottom = 0;
        for (const Ref<RVWPColumn>& column : _target->columns()) {
            const GFRect bounds = column->typographicBounds();
            if (!GFRectIsNull(bounds)) bottom = std::max<double>(bottom, GFRectGetMaxY(bounds));
        }
        _laidSize.height = std::min<double>(bottom + metrics->layoutMargins().bottom, RVDMaximumDrawableDimension);
    }
}

void RVWPLayout::setStyleProvider(OBObject* provider) {
    if (provider == _styleProvider.get()) return;
    _styleProvider = Ref<OBObject>(provider);
    // Nothing is laid out here; the flag makes the next layoutTextInSize do it.
    _textChanged = true;
    // The manager keeps the storage's own styles unless given others: without a provider it is made again.
    if (_manager && provider) _manager->setStyleProvider(provider);
    else _manager = nullptr;
}

void RVWPLayout::setMaximumLines(uint64_t lines) {
    if (lines == _maximumLines) return;
    _maximumLines = lines;
    _textChanged = true;
}

GFSize RVWPLayout::layoutTextInSize(GFSize size, bool autosizeHeight) {
    // Laid out again only when the room, the text or what it wraps around changed.
    if (_textChanged || needsValidation() || !GFSizeEqualToSize(size, _requestedSize) || autosizeHeight != _requestedAutosize) {
        // Recorded before layOut because impl_maximumFrameSizeForChild reads the requested size
        // while the inline drawables are measured. The change flag is cleared first too, so a
        // change reported during the layout still counts for the next call.
        _requestedSize = size;
        _requestedAutosize = autosizeHeight;
        _textChanged = false;
        layOut(size, autosizeHeight);
    }
    return _laidSize;
}

Ref<RVDLayoutGeometry> RVWPLayout::impl_computeLayoutGeometry() {
    // A parent that places its children gives the room; inside a text box the box laid the text
    // out; alone, the info's frame is the room.
    if (auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(i_layoutGeometryProvider())) {
        Ref<RVDLayoutGeometry> placed = provider->layoutGeometryForLayout(this);
        if (placed) {
            // The placed size is fixed, so text that needs more height does not make the frame
            // grow.
            layoutTextInSize(placed->size(), false);
            return placed;
        }
    }
    // A negative requested width is treated like having no parent layout: the info's frame is used
    // instead of a size the box has laid out.
    if (!dynamic_cast<RVDLayout*>(parent()) || _requestedSize.width < 0) {
        Ref<RVDLayoutGeometry> own = layoutGeometryFromInfo();
        layoutTextInSize(own->size(), false);
        return own;
    }
    // Nothing is laid out on this path: it reports the size from the last layoutTextInSize, at the
    // box's origin.
    return RVDLayoutGeometry::makeWithSize_transform(_laidSize, GFAffineTransformIdentity);
}

void RVWPLayout::obRegister(OBRegistry& r) {
    // The spelling of these selectors matters: storage() sends "storage" by name and relies on the
    // entry below. The factory gives a layout without an info, so whoever makes one by class must
    // call initWithInfo, as makeForContainedStorageOfInfo does.
    r.def<RVWPLayout, RVDLayout>("RVWPLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVWPLayout())); })
        .dispatched("storage", &RVWPLayout::impl_storage)
        .dispatched("repClassOverride", &RVWPLayout::impl_repClassOverride)
        .exposed("columns", &RVWPLayout::columns)
        .exposed("range", &RVWPLayout::range)
        .dispatched("computeLayoutGeometry", &RVWPLayout::impl_computeLayoutGeometry)
        .dispatched("childInfosForLayout", &RVWPLayout::impl_childInfosForLayout)
        .dispatched("maximumFrameSizeForChild:", &RVWPLayout::impl_maximumFrameSizeForChild)
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &RVWPLayout::layoutGeometryForLayout);
}
