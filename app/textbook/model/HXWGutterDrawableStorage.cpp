/*
 * Keeps gutter drawables in an inner storage and their positionings in a map beside it, keyed by
 * the drawable's address. Adding a drawable writes to both. Ordering sorts a copy of the inner
 * storage's list, either by the drawables' own comparison or by the positionings in the map, and
 * leaves the stored order as it was.
 */
#include "HXWGutterDrawableStorage.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <utility>
#include <optional>

OB_REGISTERS(HXWGutterDrawableStorage);

namespace {

// The gutter widget's info sits above the model; it is found by name.
bool isGutterInfo(const OBObject* object) {
    OBClass* gutterInfo = obClassNamed("HXWGutterInfo");
    // Without that class no object counts as a gutter info, so drawables at the same index tie.
    return gutterInfo && obIsKindOfClass(object, gutterInfo);
}

std::optional<GFPoint> associatedPosition(const OBObject* gutterInfo) {
    static const OBSel associatedInfo = obSel("associatedInfo");
    if (!obRespondsToSelector(gutterInfo, associatedInfo)) return std::nullopt;
    RVDInfo* info = obSend<RVDInfo*>(gutterInfo, associatedInfo);
    // No geometry means no place to compare; textOrderBefore then treats the pair as tied.
    if (!info || !info->geometry()) return std::nullopt;
    return info->geometry()->position();
}

// A stable insertion sort: the comparisons need not be a strict weak order
// (drawables that are not gutter infos tie with everything at their index), and
// a sort that assumes one may misbehave.
template <class Before>
void insertionSort(std::vector<Ref<OBObject>>& list, Before before) {
    // An element moves left only past neighbours it must strictly precede, so indexes 20, 20, 3
    // become 3, 20, 20 and the two 20s keep their order. The inner loop is bounded by j, so it
    // ends whatever the comparison answers.
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

}  // namespace

void HXWGutterDrawableStorage::addDrawable_positioning_insertContext(const Ref<OBObject>& drawable,
                                                                     Ref<HXWGutterObjectPositioning> positioning,
                                                                     OBObject* insertContext) {
    willModify();
    _drawableStorage->addDrawable_insertContext(drawable, insertContext);
    // Adding a drawable again replaces its positioning. A null positioning is stored too: ordering
    // reads it as index 0, and asking for it is reported.
    if (drawable) _drawablePositionings[drawable.get()] = std::move(positioning);
}

Ref<HXWGutterObjectPositioning> HXWGutterDrawableStorage::positioningOfDrawable(const OBObject* drawable) const {
    auto it = drawable ? _drawablePositionings.find(drawable) : _drawablePositionings.end();
    if (it == _drawablePositionings.end() || !it->second) {
        RVU_ASSERT_FAILURE("-[HXWGutterDrawableStorage positioningOfDrawable:]", "invalid nil value for '%s'",
                           "positioning");
        return {};
    }
    return it->second;
}

void HXWGutterDrawableStorage::setDrawableStorage(Ref<HXDrawableStorage> storage) {
    willModify();
    // A null argument is replaced by a new storage, because the other methods use the pointer
    // without checking it.
    _drawableStorage = storage ? std::move(storage) : HXDrawableStorage::makeWithContext(context());
}

bool HXWGutterDrawableStorage::textOrderBefore(const Ref<OBObject>& a, const Ref<OBObject>& b) const {
    auto indexOf = [&](const OBObject* d) {
        // Looked up directly and not through positioningOfDrawable, so a drawable without a
        // positioning sorts at index 0 and nothing is reported.
        auto it = _drawablePositionings.find(d);
        return it == _drawablePositionings.end() || !it->second ? uint64_t(0) : it->second->bodyCharIndex();
    };
    const uint64_t ia = indexOf(a.get()), ib = indexOf(b.get());
    if (ia != ib) return ia < ib;
    if (!isGutterInfo(a.get()) || !isGutterInfo(b.get())) return false;
    auto pa = associatedPosition(a.get()), pb = associatedPosition(b.get());
    if (!pa || !pb) return false;
    // At the same body character the smaller y comes first, so y 10 goes before y 50; x decides
    // only when the y values are equal.
    if (pa->y != pb->y) return pa->y < pb->y;
    return pa->x < pb->x;
}

std::vector<Ref<OBObject>> HXWGutterDrawableStorage::orderedDrawables() const {
    std::vector<Ref<OBObject>> ordered = drawables();
    if (_shouldUseGutterOrder) {
        static const OBSel compare = obSel("gutterOrderCompare:");
        insertionSort(ordered, [&](const Ref<OBObject>& a, const Ref<OBObject>& b) {
            // A drawable that doesn't answer the comparison is not moved ahead of its left
            // neighbour, though a later one that does answer may still pass it.
            return obRespondsToSelector(a.get(), compare) && obSend<int64_t>(a.get(), compare, b.get()) < 0;
        });
    } else {
        insertionSort(ordered, [&](const Ref<OBObject>& a, const Ref<OBObject>& b) { return textOrderBefore(a, b); });
    }
    return ordered;
}

void HXWGutterDrawableStorage::obRegister(OBRegistry& r) {
    r.def<HXWGutterDrawableStorage, RVPObject>("HXWGutterDrawableStorage")
        .adopts("RVKDocumentObject")
        .ivar("_shouldUseGutterOrder", &HXWGutterDrawableStorage::_shouldUseGutterOrder)
        .exposed("shouldUseGutterOrder", &HXWGutterDrawableStorage::shouldUseGutterOrder)
        .exposed("willBeAddedToDocumentRoot:", &HXWGutterDrawableStorage::willBeAddedToDocumentRoot)
        .exposed("wasAddedToDocumentRoot:", &HXWGutterDrawableStorage::wasAddedToDocumentRoot)
        .exposed("willBeRemovedFromDocumentRoot:", &HXWGutterDrawableStorage::willBeRemovedFromDocumentRoot)
        .exposed("wasRemovedFromDocumentRoot:", &HXWGutterDrawableStorage::wasRemovedFromDocumentRoot);
}
