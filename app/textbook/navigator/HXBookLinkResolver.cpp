/*
 * Turns a model link into an anchor by asking a document resolver first and a glossary resolver
 * last, stopping at the first answer. The document resolver gets two tries, one for custom links
 * and one for absolute links, and relative links drop out between them. Both resolvers are held by
 * reference and can be replaced after construction. The registration at the end offers the same
 * operations by selector name.
 */
#include "HXBookLinkResolver.h"

#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXBookLinkResolver);

// Accepts null for either resolver; a missing one is reported only when a link is resolved.
Ref<HXBookLinkResolver> HXBookLinkResolver::makeWithDocumentLinkResolver_glossaryLinkResolver(Ref<HXDocumentLinkResolver> document,
                                                                                           Ref<OBObject> glossary) {
    Ref<HXBookLinkResolver> resolver = adopt(new HXBookLinkResolver());
    resolver->mDocumentLinkResolver = std::move(document);
    resolver->mGlossaryLinkResolver = std::move(glossary);
    return resolver;
}

Ref<OBObject> HXBookLinkResolver::anchorFromAbsoluteLink_presentationType(HXModelLink* link, HXPresentationType* type) {
    static const char* method = "-[HXBookLinkResolver anchorFromAbsoluteLink:presentationType:]";
    // Both checks come before the null test on link, so a missing resolver is reported even when
    // there is nothing to resolve. The steps below test each resolver again and go on with the one
    // that is present.
    if (!mDocumentLinkResolver)
        RVU_ASSERT_FAILURE(method, "Book link resolver lacks document link resolver; initialization sequence error?");
    if (!mGlossaryLinkResolver)
        RVU_ASSERT_FAILURE(method, "Book link resolver lacks glossary link resolver; initialization sequence error?");
    if (!link) return nullptr;
    // Has to precede the relative test, since a relative link may still be answered as a custom
    // one.
    Ref<OBObject> anchor = mDocumentLinkResolver ? mDocumentLinkResolver->anchorFromCustomLink_presentationType(link, type) : nullptr;
    if (anchor) return anchor;
    // A relative link without a custom answer ends here and never reaches the glossary.
    if (link->isRelative()) return nullptr;
    if (mDocumentLinkResolver) anchor = mDocumentLinkResolver->anchorFromAbsoluteLink_presentationType(link, type);
    if (anchor) return anchor;
    static const OBSel glossary = obSel("anchorFromAbsoluteLink:");
    // The glossary resolver is held as a plain object, so it is asked by name and only if it
    // responds. It is not given the presentation type.
    if (mGlossaryLinkResolver && obRespondsToSelector(mGlossaryLinkResolver.get(), glossary))
        return obSend<Ref<OBObject>>(mGlossaryLinkResolver.get(), glossary, static_cast<OBObject*>(link));
    return nullptr;
}

void HXBookLinkResolver::obRegister(OBRegistry& r) {
    using C = HXBookLinkResolver;
    r.def<C, OBObject>("HXBookLinkResolver")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mDocumentLinkResolver", &C::mDocumentLinkResolver)
        .ivar("mGlossaryLinkResolver", &C::mGlossaryLinkResolver)
        .function("initWithDocumentLinkResolver:glossaryLinkResolver:",
                  +[](OBObject* self, OBSel, Ref<OBObject> document, Ref<OBObject> glossary) {
                      // Fills in an object the factory has already made with both resolvers empty.
                      auto* resolver = static_cast<C*>(self);
                      resolver->mDocumentLinkResolver = obCast<HXDocumentLinkResolver>(document);
                      resolver->mGlossaryLinkResolver = std::move(glossary);
                  })
        .function("documentLinkResolver", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->documentLinkResolver(); })
        .function("setDocumentLinkResolver:", +[](OBObject* self, OBSel, OBObject* resolver) {
            // An object of another class becomes null here, which clears the resolver and leads to
            // a report at the next lookup.
            static_cast<C*>(self)->setDocumentLinkResolver(Ref<HXDocumentLinkResolver>(dynamic_cast<HXDocumentLinkResolver*>(resolver)));
        })
        .function("glossaryLinkResolver", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->glossaryLinkResolver(); })
        .function("setGlossaryLinkResolver:",
                  +[](OBObject* self, OBSel, OBObject* resolver) { static_cast<C*>(self)->setGlossaryLinkResolver(Ref<OBObject>(resolver)); })
        .function("anchorFromAbsoluteLink:presentationType:", +[](OBObject* self, OBSel, OBObject* link, OBObject* type) -> Ref<OBObject> {
            // A link of another class arrives as null and gives no anchor; a presentation type of
            // another class is passed on as null.
            return static_cast<C*>(self)->anchorFromAbsoluteLink_presentationType(dynamic_cast<HXModelLink*>(link),
                                                                                 dynamic_cast<HXPresentationType*>(type));
        });
}
