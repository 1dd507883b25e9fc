#pragma once
// Turns a book link that points at a glossary document into an anchor on that glossary entry, so following the
// link opens the glossary there. The book's link resolver asks it last, for links that are not relative.

#include "platform/core/OBObject.h"

class HXGlossaryController;
class HXModelLink;
class OBRegistry;

class HXGlossaryLinkResolver : public OBObject {
public:
    // "glossaryLinkResolverWithGlossaryController:"; the controller is not retained.
    static Ref<HXGlossaryLinkResolver> glossaryLinkResolverWithGlossaryController(HXGlossaryController* controller);

    // "anchorFromAbsoluteLink:": the entry registered under "/" and the link's document-relative path; none else.
    Ref<OBObject> anchorFromAbsoluteLink(const HXModelLink* link) const;

    Ref<HXGlossaryController> glossaryController() const;
    void setGlossaryController(HXGlossaryController* controller);

    static void obRegister(OBRegistry&);

private:
    HXGlossaryLinkResolver() = default;

    Weak<HXGlossaryController> mGlossaryController;
};
