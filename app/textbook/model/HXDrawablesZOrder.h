#pragma once
// The stacking order of a page's drawables, back (0) to front. A drawable's
// z-order is its index; ZOrderFront stands for the front. Moves, removals and
// swaps of absent drawables or indexes outside the list do nothing.

#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>
#include <optional>
#include <vector>

class OBRegistry;

class HXDrawablesZOrder : public RVPObject {
public:
    static constexpr uint64_t ZOrderFront = 4294967295u;  // the 32-bit all-ones value

    // "initWithContext:"
    static Ref<HXDrawablesZOrder> makeWithContext(RVPObjectContext* context) { return adopt(new HXDrawablesZOrder(context)); }

    uint64_t drawableCount() const noexcept { return _drawables.size(); }
    Ref<OBObject> drawableAtZOrder(uint64_t zOrder) const;
    uint64_t zOrderOfDrawable(const OBObject* drawable) const;
    uint64_t addDrawable(const Ref<OBObject>& drawable) { return insertDrawable_atZOrder(drawable, ZOrderFront); }
    uint64_t insertDrawable_atZOrder(const Ref<OBObject>& drawable, uint64_t zOrder);
    void removeDrawableAtZOrder(uint64_t zOrder);
    void removeDrawable(const OBObject* drawable) { removeDrawableAtZOrder(zOrderOfDrawable(drawable)); }
    void moveDrawableAtZOrder_toZOrder(uint64_t from, uint64_t to);
    void moveDrawable_toZOrder(const OBObject* drawable, uint64_t to);
    void moveDrawables_toZOrder(const std::vector<Ref<OBObject>>& drawables, uint64_t to);
    void swapDrawableAtZOrder_withDrawableAtZOrder(uint64_t a, uint64_t b);
    // The drawables of the collection that are in the list, back to front; none (not an empty list)
    // when none of them is.
    std::optional<std::vector<Ref<OBObject>>> orderedDrawables(const std::vector<Ref<OBObject>>* drawables) const;
    void removeAllDrawables();

    static void obRegister(OBRegistry&);

private:
    explicit HXDrawablesZOrder(RVPObjectContext* context) : RVPObject(context) {}
    std::vector<Ref<OBObject>> _drawables;
};
