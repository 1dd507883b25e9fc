/*
 * Finds the view controller that is showing a given document root. It asks the shared plug-in for
 * the open book, then walks by selector from the book to its document view controller and on to
 * the root shown there. The same function is registered as a method on HXDocumentRoot, so it can
 * be called directly or by selector.
 */
#include "HXDocumentRoot+Vyn.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS_FN(hxRegisterRootVyn);

namespace {

// Boxed, so a getter may hand out its object held or not.
Ref<OBObject> ask(OBObject* target, const char* selector) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel).object() : nullptr;
}

}  // namespace

Ref<OBObject> viewController(HXDocumentRoot* root) {
    Ref<OBObject> book = HXOrivanePubAssetPlugin::sharedPlugin()->currentBook();
    Ref<OBObject> controller = ask(book.get(), "documentViewController");
    // No open book, or a book without a document view controller, ends here without a report.
    if (!controller) return nullptr;
    Ref<OBObject> shown = ask(controller.get(), "documentRoot");
    // Identity decides: a different root object does not match, whatever it contains.
    if (shown.get() == static_cast<OBObject*>(root)) return controller;
    RVU_ASSERT_FAILURE("-[HXDocumentRoot(Vyn) viewController]", "There should never be more than one documentRoot");
    return nullptr;
}

void hxRegisterRootVyn(OBRegistry& r) {
    r.extend<HXDocumentRoot>().method("viewController", std::function<Ref<OBObject>(OBObject*)>([](OBObject* self) {
        return viewController(dynamic_cast<HXDocumentRoot*>(self));
    }));
}
