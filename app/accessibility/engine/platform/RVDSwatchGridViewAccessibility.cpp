// A swatch grid is no element itself: once in a window it lists one button
// element per labelled swatch, row by row, framed where the swatch is drawn,
// the selected swatch with the selected trait.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVDSwatchAccessibilityElement.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <algorithm>

namespace {

// Set at registration; setSelectedItem needs it to reach the grid's own setter.
OBClass* category = nullptr;
// Only the address matters: it is the key under which a grid's element list is stored.
const char kElements = 0;
// Rows and columns past these are not walked: a grid this large is no swatch picker.
constexpr int64_t kMaxRows = 256, kMaxColumns = 256;

// Makes a fresh element list from the grid's current items, size and selection. The result is
// empty when the view has no window, the items are not an array, or a dimension is zero or
// negative.
std::vector<Ref<OBObject>> build(OBObject* self) {
    std::vector<Ref<OBObject>> out;
    auto* view = dynamic_cast<UXView*>(self);
    if (!view || !view->window()) return out;
    const OBValue items = rvaxValueForKey(self, "mItems");
    if (!items.isArray()) return out;
    const int64_t rows = std::clamp<int64_t>(rvaxIntegerValueForKey(self, "mRowCount"), 0, kMaxRows);
    const int64_t columns = std::clamp<int64_t>(rvaxIntegerValueForKey(self, "mItemsPerRow"), 0, kMaxColumns);
    // Only swatch size 3 groups several items under one swatch. With a count of 2, swatches stand
    // for items 0, 2, 4 and so on. The minimum of 1 keeps the index advancing when the count is
    // zero or negative.
    const int64_t perSwatch =
        rvaxIntegerValueForKey(self, "mSwatchSize") == 3 ? std::max<int64_t>(1, rvaxIntegerValueForKey(self, "itemCountPerSwatch")) : 1;
    // Must come before the cell size is worked out, which divides by both numbers.
    if (rows == 0 || columns == 0) return out;
    Ref<OBObject> selected = rvaxValueForKey(self, "selectedItem").object();
    const GFRect b = view->bounds();
    const GFSize cell{b.size.width / GFFloat(columns), b.size.height / GFFloat(rows)};
    static const OBSel label = obSel("accessibilityLabel");
    for (int64_t row = 0; row < rows; ++row)
        for (int64_t column = 0; column < columns; ++column) {
            // With 2 columns and 2 items per swatch, row 1, column 0 gives (1 * 2 + 0) * 2 = 4.
            const uint64_t index = uint64_t((row * columns + column) * perSwatch);
            // The index only grows along the walk, so the first one past the end finishes the
            // whole grid, even in the middle of a row.
            if (index >= items.array().size()) return out;
            Ref<OBObject> item = items.array()[index].object();
            const std::string name = item && obRespondsToSelector(item.get(), label) ? obSend<std::string>(item.get(), label) : std::string();
            // An unlabelled or null item gets no element, but its cell stays empty: later frames
            // come from row and column, not from the number of elements made.
            if (name.empty()) continue;
            Ref<RVDSwatchAccessibilityElement> e = RVDSwatchAccessibilityElement::makeWithGrid_item(self, item);
            obSend<void>(e.get(), obSel("setAccessibilityLabel:"), name);
            // The selection is matched by object identity, so an equal but separate item would not
            // count as selected.
            obSend<void>(e.get(), obSel("setAccessibilityTraits:"),
                         uint64_t(UXAccessibilityTraitButton | (item == selected ? UXAccessibilityTraitSelected : 0)));
            // In a 200 by 100 grid of 2 rows and 2 columns a cell is 100 by 50, so row 1, column 1
            // starts at (100, 50).
            const GFRect swatch{{b.origin.x + cell.width * GFFloat(column), b.origin.y + cell.height * GFFloat(row)}, cell};
            obSend<void>(e.get(), obSel("setAccessibilityFrame:"), view->convertRect_toView(swatch, nullptr));
            out.push_back(e);
        }
    return out;
}

// Returns the stored list if there is one, else builds and stores it. Repeated calls therefore
// hand out the same element objects until the list is invalidated; changes to items or layout do
// not show before that.
std::vector<Ref<OBObject>> elements(OBObject* self, OBSel) {
    const OBValue kept = __RVAccessibilityGetAssociatedValue(self, &kElements);
    if (kept.isArray()) {
        std::vector<Ref<OBObject>> out;
        for (const OBValue& v : kept.array()) out.push_back(v.object());
        return out;
    }
    std::vector<Ref<OBObject>> made = build(self);
    if (made.empty()) return made;  // not in a window yet, or nothing labelled: asked again next time
    OBArray keep;
    for (const Ref<OBObject>& e : made) keep.emplace_back(e);
    __RVAccessibilitySetAssociatedCopiedObject(self, &kElements, OBValue(keep));
    return made;
}

void setSelectedItem(OBObject* self, OBSel sel, OBObject* item) {
    // The grid's own setter goes first, because a list built below reads selectedItem from the
    // grid.
    RVAccessibilitySuper<void>(category, self, sel, item);
    // Updates existing elements in place, so a screen reader holding one sees its new traits. A
    // null item clears the selected trait from all of them, since no element holds a null item.
    for (const Ref<OBObject>& e : elements(self, {})) {
        // The cast relies on build() putting nothing but this element type in the list.
        auto* swatch = static_cast<RVDSwatchAccessibilityElement*>(e.get());
        const uint64_t traits = UXAccessibilityTraitButton | (swatch->swatchElement().get() == item ? UXAccessibilityTraitSelected : 0);
        obSend<void>(e.get(), obSel("setAccessibilityTraits:"), traits);
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDSwatchGridViewAccessibility);

void obRegisterRVDSwatchGridViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDSwatchGridViewAccessibility", "RVDSwatchGridView");
    rvaxKitListElements<&elements>(d);
    // The grid itself must not be an element, so that its swatches are the ones to be reached.
    // Invalidating stores an empty value, which is not an array, so the next request builds the
    // list again.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("setSelectedItem:", &setSelectedItem)
        .method("rvaxInvalidateSwatchElements", +[](OBObject* self, OBSel) { __RVAccessibilitySetAssociatedCopiedObject(self, &kElements, OBValue()); });
    category = d.categoryClass();
}
