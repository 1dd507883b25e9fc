#pragma once
// The book view's link resolver: a link's anchor from the document's resolver
// (the app's page and chapter links first, then package links), else a
// glossary entry's from the glossary's resolver (reached by name).

#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "platform/core/OBObject.h"

class HXModelLink;
class HXPresentationType;
class OBRegistry;

class HXBookLinkResolver : public OBObject {
public:
    // "initWithDocumentLinkResolver:glossaryLinkResolver:"
    static Ref<HXBookLinkResolver> makeWithDocumentLinkResolver_glossaryLinkResolver(Ref<HXDocumentLinkResolver> document,
                                                                                     Ref<OBObject> glossary);
    HXDocumentLinkResolver* documentLinkResolver() const noexcept { return mDocumentLinkResolver.get(); }
    void setDocumentLinkResolver(Ref<HXDocumentLinkResolver> resolver) { mDocumentLinkResolver = std::move(resolver); }
    OBObject* glossaryLinkResolver() const noexcept { return mGlossaryLinkResolver.get(); }
    void setGlossaryLinkResolver(Ref<OBObject> resolver) { mGlossaryLinkResolver = std::move(resolver); }

    // "anchorFromAbsoluteLink:presentationType:": none when no resolver knows the link.
    Ref<OBObject> anchorFromAbsoluteLink_presentationType(HXModelLink* link, HXPresentationType* type);

    static void obRegister(OBRegistry&);

private:
    HXBookLinkResolver() = default;

    Ref<HXDocumentLinkResolver> mDocumentLinkResolver;
    Ref<OBObject> mGlossaryLinkResolver;
};
