// The document manager's grid reuses its cells as they scroll off; while the
// screen reader runs it keeps one cell a document instead (reuse off, the
// reusable cells and placeholder views dropped, every missing cell loaded after
// a layout or a scroll), so each document stays an element to move to. An
// accessibility scroll to a frame first puts the grid in its intermediate state.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>

namespace {

OBClass* category = nullptr;
// Bounds the cells one pass loads for a grid claiming more documents.
constexpr int64_t kMaximumLoadedCells = 10000;

void setKey(OBObject* self, std::string_view key, const OBValue& value) {
    __RVAccessibilityPerformSafeBlock([&] { obSetValueForKey(self, value, key); });
}

// The views the key holds leave their superview and the key is emptied.
void dropViews(OBObject* self, std::string_view key) {
    const OBValue views = rvaxValueForKey(self, key);
    if (!views.isArray() || views.array().empty()) return;
    for (const OBValue& v : views.array())
        if (auto* view = dynamic_cast<UXView*>(v.object().get())) view->removeFromSuperview();
    setKey(self, key, OBValue(OBArray{}));
}

void keepEveryCell(OBObject* self) {
    if (!UXAccessibilityStatus::isScreenReaderRunning()) return;
    if (rvaxBoolValueForKey(self, "_shouldReuseCells")) setKey(self, "_shouldReuseCells", OBValue(false));
    dropViews(self, "_reusableCells");
    dropViews(self, "_placeholderViews");
    static const OBSel load = obSel("_loadCellAtIndex:");
    auto* assigned = dynamic_cast<RVUIntegerKeyDictionary*>(rvaxValueForKey(self, "_assignedCells").object().get());
    if (!assigned || !obRespondsToSelector(self, load)) return;
    const int64_t count = std::min(rvaxIntegerValueForKey(self, "_itemCount"), kMaximumLoadedCells);
    for (int64_t i = 0; i < count; ++i)
        if (!assigned->objectForKey(uint64_t(i))) obSend<void>(self, load, uint64_t(i));
}

template <class... A>
void thenKeepEveryCell(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
    keepEveryCell(self);
}

bool scrollToFrame(OBObject* self, OBSel sel, GFRect frame, OBObject* view) {
    static const OBSel enter = obSel("_enterIntermediateState");
    if (obRespondsToSelector(self, enter)) obSend<void>(self, enter);
    return RVAccessibilitySuperOr<bool>(false, category, self, sel, frame, view);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADocumentManagerViewAccessibility);

void obRegisterRVADocumentManagerViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVADocumentManagerViewAccessibility", "RVADocumentManagerView");
    d.method("layoutSubviews", +[](OBObject* self, OBSel sel) { thenKeepEveryCell(self, sel); })
        .method("setContentOffset:", +[](OBObject* self, OBSel sel, GFPoint offset) { thenKeepEveryCell(self, sel, offset); })
        .method("_accessibilityScrollToFrame:forView:", &scrollToFrame);
    category = d.categoryClass();
}
