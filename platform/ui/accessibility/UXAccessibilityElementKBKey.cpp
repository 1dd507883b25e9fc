/*
 * Answers the screen reader's questions for single keyboard keys and gives the host view its list
 * of them. A key element stores just its index and a weak container; title and frame are looked up
 * in the host's current layout at each question, so a new layout needs no update here. Values
 * stored in the attributes come before the computed ones. The host in turn keeps the elements,
 * which it builds through makeForKey when the list is first wanted.
 */
#include "platform/ui/accessibility/UXAccessibilityElementKBKey.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXInputSetHostView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <optional>

OB_REGISTERS(UXAccessibilityElementKBKey);

namespace {

using Attrs = UXAccessibilityAttributes;

// The caller's keep holds the strong reference behind the returned raw pointer, so it must live as
// long as the pointer is used. The answer is null when there are no attributes, the container is
// gone, or it is some other kind of object.
UXInputSetHostView* hostOf(OBObject* key, Ref<OBObject>& keep) {
    Attrs* a = Attrs::find(key);
    keep = a ? a->container.lock() : Ref<OBObject>();
    return dynamic_cast<UXInputSetHostView*>(keep.get());
}

// The key as the host lays it out now; none once the host is gone.
std::optional<UXInputSetHostView::Key> keyOf(OBObject* self, UXInputSetHostView** hostOut = nullptr) {
    Ref<OBObject> keep;
    UXInputSetHostView* host = hostOf(self, keep);
    if (!host) return std::nullopt;
    std::vector<UXInputSetHostView::Key> keys = host->keys();
    const size_t index = static_cast<UXAccessibilityElementKBKey*>(self)->keyIndex();
    // The layout may have shrunk since the element was made: index 30 in a layout of 30 keys
    // answers none instead of reading past the end.
    if (index >= keys.size()) return std::nullopt;
    if (hostOut) *hostOut = host;
    return keys[index];
}

std::string keyLabel(OBObject* self, OBSel) {
    std::optional<UXInputSetHostView::Key> key = keyOf(self);
    return Attrs::valueOr(self, &Attrs::label, key ? key->title : std::string());
}

uint64_t keyTraits(OBObject* self, OBSel) { return Attrs::valueOr(self, &Attrs::traits, UXAccessibilityTraitKeyboardKey); }

GFRect keyFrame(OBObject* self, OBSel) {
    // Keeps the host alive through the frame questions below; keyOf locks it again only for its
    // own duration.
    Ref<OBObject> keep;
    UXInputSetHostView* host = hostOf(self, keep);
    std::optional<UXInputSetHostView::Key> key = keyOf(self);
    GFRect onScreen = GFRectZero;
    if (key && host) {
        // Through the host's own frame on the screen: the host stands in no window.
        const GFRect hostFrame = UXAccessibility::frame(host), bounds = host->bounds();
        // A key at (5, 60) in a host shown at (0, 264) with zero bounds origin lands at (5, 324);
        // the size stays as it is. Subtracting the bounds origin allows for a host whose content
        // is scrolled.
        onScreen = key->frame;
        onScreen.origin.x += hostFrame.origin.x - bounds.origin.x;
        onScreen.origin.y += hostFrame.origin.y - bounds.origin.y;
    }
    return Attrs::valueOr(self, &Attrs::frame, onScreen);
}

// The host view's elements: one key element per key, made once and kept by the host.
const std::vector<Ref<OBObject>>& hostKeyElements(OBObject* self) {
    auto* host = static_cast<UXInputSetHostView*>(self);
    const size_t count = host->keys().size();
    // Rebuilds only when the number of keys differs, so the screen reader meets the same objects
    // between questions. A layout with equal count but other titles can keep its elements, as they
    // look up their key by index.
    if (host->keyElements().size() != count) {
        std::vector<Ref<OBObject>> made;
        made.reserve(count);
        for (size_t i = 0; i < count; ++i) made.emplace_back(UXAccessibilityElementKBKey::makeForKey(host, i));
        host->setKeyElements(std::move(made));
    }
    return host->keyElements();
}

std::vector<Ref<OBObject>> hostElements(OBObject* self, OBSel) {
    // A list set explicitly on the host replaces the key elements, even when it is empty.
    Attrs* a = Attrs::find(self);
    return a && a->elements ? *a->elements : hostKeyElements(self);
}
int64_t hostElementCount(OBObject* self, OBSel sel) { return int64_t(hostElements(self, sel).size()); }
Ref<OBObject> hostElementAt(OBObject* self, OBSel sel, int64_t index) {
    std::vector<Ref<OBObject>> all = hostElements(self, sel);
    // With three elements 0 to 2 answer; -1 and 3 give a null reference.
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : Ref<OBObject>();
}

}  // namespace

Ref<UXAccessibilityElementKBKey> UXAccessibilityElementKBKey::makeForKey(UXInputSetHostView* host, size_t index) {
    Ref<UXAccessibilityElementKBKey> key = ::make<UXAccessibilityElementKBKey>();
    // The element must not own its host: the host keeps the elements, and a strong reference back
    // would keep both alive for ever.
    Attrs::of(key.get())->container = static_cast<OBObject*>(host);
    key->_index = index;
    return key;
}

void UXAccessibilityElementKBKey::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityElementKBKey, UXAccessibilityElement>("UXAccessibilityElementKBKey")
        .function("accessibilityLabel", keyLabel)
        .function("accessibilityTraits", keyTraits)
        .function("accessibilityFrame", keyFrame);
    r.extend<UXInputSetHostView>()
        .function("accessibilityElements", hostElements)
        .function("accessibilityElementCount", hostElementCount)
        .function("accessibilityElementAtIndex:", hostElementAt);
}
