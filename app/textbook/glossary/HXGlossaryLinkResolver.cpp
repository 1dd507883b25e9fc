/*
 * Resolves a link in one pass: the link's document-relative path becomes a glossary path, the
 * controller looks up the entry, and the entry is wrapped in an anchor. The controller is held
 * weakly, so a resolver that outlives it answers none.
 */
#include "app/textbook/glossary/HXGlossaryLinkResolver.h"

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(HXGlossaryLinkResolver);

Ref<HXGlossaryLinkResolver> HXGlossaryLinkResolver::glossaryLinkResolverWithGlossaryController(HXGlossaryController* controller) {
    Ref<HXGlossaryLinkResolver> resolver = adopt(new HXGlossaryLinkResolver());
    resolver->setGlossaryController(controller);
    return resolver;
}

Ref<HXGlossaryController> HXGlossaryLinkResolver::glossaryController() const { return mGlossaryController.lock(); }

// Null is allowed and detaches the resolver.
void HXGlossaryLinkResolver::setGlossaryController(HXGlossaryController* controller) {
    mGlossaryController = Weak<HXGlossaryController>(controller);
}

Ref<OBObject> HXGlossaryLinkResolver::anchorFromAbsoluteLink(const HXModelLink* link) const {
    const std::optional<std::string> path = link ? link->docRelativePath() : std::nullopt;
    // This strong reference keeps the controller alive until the look-up is done.
    Ref<HXGlossaryController> controller = glossaryController();
    // No link, a link without a document-relative path and a missing controller all end here with
    // none.
    if (!path || !controller) return nullptr;
    // The importer registers each entry under its package path from the root.
    Ref<HXModelGlossaryEntry> entry = controller->entryForPath("/" + *path);
    // For example, the path "OPS/cell.xhtml" is looked up as "/OPS/cell.xhtml"; an unknown path
    // gives no anchor.
    return entry ? Ref<OBObject>(HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(entry.get())) : nullptr;
}

void HXGlossaryLinkResolver::obRegister(OBRegistry& r) {
    using C = HXGlossaryLinkResolver;
    r.def<C, OBObject>("HXGlossaryLinkResolver")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithGlossaryController:", +[](OBObject* self, OBSel, HXGlossaryController* controller) {
            // A resolver made by name has no controller until this is sent, and resolves nothing
            // before that.
            static_cast<C*>(self)->setGlossaryController(controller);
        })
        .classMethod("glossaryLinkResolverWithGlossaryController:", &C::glossaryLinkResolverWithGlossaryController)
        .property("glossaryController", &C::glossaryController, &C::setGlossaryController)
        // Senders by name hold the link as an object.
        .function("anchorFromAbsoluteLink:", +[](OBObject* self, OBSel, OBObject* link) {
            // An object of another class becomes null in the cast and so answers none.
            return static_cast<C*>(self)->anchorFromAbsoluteLink(dynamic_cast<HXModelLink*>(link));
        });
}
