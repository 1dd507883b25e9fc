/*
 * Carries a controller's saved state between memory and a property list. Reading refuses the whole
 * list when its type or one of its strings is malformed, while writing leaves empty strings out,
 * so both directions agree on what a missing key means. The controller itself is made through the
 * dispatched copyViewController, which a subclass can answer with its own kind.
 */
#include "platform/frameworks/storeui/VUViewControllerContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUViewController.h"

OB_REGISTERS(VUViewControllerContext);

namespace {

// A saved context is outside data: its strings are bounded.
constexpr size_t MaximumStringBytes = 8 * 1024;

// A missing key succeeds and leaves the target as it was, here empty. A value that is no string,
// or is longer than 8192 bytes, fails; exactly 8192 bytes still passes.
bool readString(const OBDictionary& plist, const char* key, std::string& into) {
    const OBValue* found = plist.find(key);
    if (!found) return true;
    if (!found->isString() || found->string().size() > MaximumStringBytes) return false;
    into = found->string();
    return true;
}

}  // namespace

Ref<VUViewControllerContext> VUViewControllerContext::make(int64_t type) { return adopt(new VUViewControllerContext(type)); }

Ref<VUViewControllerContext> VUViewControllerContext::initWithPropertyList(const OBValue& plist) {
    if (!plist.isDictionary() || !plist["type"].isInteger()) return nullptr;
    Ref<VUViewControllerContext> context = make(plist["type"].longLongValue());
    const OBDictionary& values = plist.dictionary();
    // One bad string gives up the half-filled context, so callers get a complete context or null.
    if (!readString(values, "title", context->_title) || !readString(values, "url", context->_URLString) ||
        !readString(values, "urlBagKey", context->_URLBagKey))
        return nullptr;
    return context;
}

OBDictionary VUViewControllerContext::copyPropertyList() const {
    OBDictionary plist{{"type", _type}};
    if (!_title.empty()) plist.set("title", _title);
    if (!_URLString.empty()) plist.set("url", _URLString);
    if (!_URLBagKey.empty()) plist.set("urlBagKey", _URLBagKey);
    return plist;
}

Ref<UXViewController> VUViewControllerContext::copyViewController() {
    return obSend<Ref<UXViewController>>(this, OB_SEL("copyViewController"));
}

Ref<UXViewController> VUViewControllerContext::impl_copyViewController() { return VUViewController::initWithSection(nullptr); }

void VUViewControllerContext::obRegister(OBRegistry& r) {
    r.def<VUViewControllerContext, OBObject>("VUViewControllerContext")
        .classMethod("initWithPropertyList:", &VUViewControllerContext::initWithPropertyList)
        .exposed("copyPropertyList", &VUViewControllerContext::copyPropertyList)
        .exposed("type", &VUViewControllerContext::type)
        .exposed("title", &VUViewControllerContext::title)
        .dispatched("copyViewController", &VUViewControllerContext::impl_copyViewController);
}
