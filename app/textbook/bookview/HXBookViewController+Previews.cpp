// HXBookViewController's previews of places in the book: a peek at a link, an
// anchor, a search result or an entry shows the document preview, made once
// over the navigator's root and kept for every later peek; an anchor into the
// glossary peeks at the glossary's own preview. The book view answers the
// preview's questions from its document view.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/textbook/bookview/HXDocumentPreviewViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

// Returns the controller to peek with, or null when there is nothing to show: no anchor, no
// document view, no glossary, or a preview that refuses the anchor. The pulse flag reaches the
// document preview but not the glossary's.
Ref<OBObject> HXBookViewController::previewViewControllerForNavigableAnchor_willPulse(OBObject* anchor, bool willPulse) {
    if (!anchor) return nullptr;
    // Anchors of another class, and bound ones without an entry, fall through to the document
    // preview.
    if (auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor); bound && bound->glossaryEntry()) {
        // The glossary screen stands above this folder: asked by name, boxed so it takes the entry in its own type.
        if (!p_ensureGlossaryViewController()) return nullptr;
        static const OBSel entrySel = obSel("previewViewControllerForEntry:");
        OBObject* glossary = mGlossaryViewController.get();
        if (!glossary || !obRespondsToSelector(glossary, entrySel)) return nullptr;
        return obSendBoxed(glossary, entrySel, {OBValue(Ref<OBObject>(bound->glossaryEntry()))}).object();
    }
    // The document view supplies the root, the page sizes and the presentation type, so without it
    // no preview can be built.
    HXDocumentViewController* pages = mDocumentViewController.get();
    if (!pages) return nullptr;
    // On the first peek the member is still null and the cast gives null, which leads into the
    // creation below. Later peeks skip it.
    auto* preview = dynamic_cast<HXDocumentPreviewViewController*>(_previewController.get());
    if (!preview) {
        Ref<HXDocumentPreviewViewController> made =
            HXDocumentPreviewViewController::makeWithDocumentRoot_pageSizeDelegate(pages->hxDocumentRoot(), pages);
        if (!made) return nullptr;
        // Set before the first update, so that the questions the preview asks while it takes an
        // anchor already find someone to answer them.
        made->setDelegate(this);
        // The member holds the reference, and the raw pointer used below stays valid through it.
        _previewController = made;
        preview = made.get();
    }
    // The same controller is returned for successive peeks, so a new anchor changes what an
    // earlier caller still holds. A refused anchor yields null but leaves the preview in place for
    // the next try.
    if (!preview->updateForAnchor_presentationType_willPulse(anchor, pages->currentPresentationType(), willPulse)) return nullptr;
    return _previewController;
}

// Turns the link into an anchor for the presentation type in use and then follows the anchor path,
// so a link into the glossary peeks at the glossary too. A link that resolves to nothing arrives
// there as a null anchor and gives null.
Ref<OBObject> HXBookViewController::previewViewControllerForModelLink_willPulse(OBObject* link, bool willPulse) {
    auto* modelLink = dynamic_cast<HXModelLink*>(link);
    if (!modelLink || !mBookLinkResolver || !mDocumentViewController) return nullptr;
    // The empty reference is the answer when the resolver does not respond. The two arguments
    // after it go with the message.
    Ref<OBObject> anchor = hxAskByName<Ref<OBObject>>(mBookLinkResolver.get(), "anchorFromAbsoluteLink:presentationType:",
                                                      Ref<OBObject>(), link,
                                                      static_cast<OBObject*>(mDocumentViewController->currentPresentationType()));
    return previewViewControllerForNavigableAnchor_willPulse(anchor.get(), willPulse);
}

// The preview's questions.

OBObject* HXBookViewController::reflowableConfigurationForDocumentPreviewController(HXDocumentPreviewViewController*) {
    // These answers are read from the document view at each question, so the preview follows
    // changes made after it was built. Without a document view they fall back to null, false or an
    // empty size.
    return mDocumentViewController ? mDocumentViewController->configuration() : nullptr;
}

bool HXBookViewController::isTwoUpForDocumentPreviewController(HXDocumentPreviewViewController*) {
    return mDocumentViewController && mDocumentViewController->isTwoUp();
}

GFSize HXBookViewController::pageSizeForDocumentPreviewController_pagePositionController(HXDocumentPreviewViewController*,
                                                                                        HXPagePositionController* positioner) {
    HXDocumentViewController* pages = mDocumentViewController.get();
    // Pages never shown have no section controllers to size by: the preview then sizes by its own type.
    const bool horizontal = positioner && positioner->pageHorizontally();
    // Which controller is needed depends on the paging direction: a horizontal positioner needs
    // the paginated one, while a vertical or null one needs the flow one. Having just the other
    // kind gives an empty size.
    if (!pages || !(horizontal ? pages->paginatedSectionController() : pages->flowSectionController())) return {};
    return pages->pageSizeForPagePositionController(positioner);
}

bool HXBookViewController::isCompactWidthForDocumentPreviewController(HXDocumentPreviewViewController*) {
    // Shares the chapter browser's rule, so both screens agree on what counts as compact.
    return isCompactWidthForChapterBrowserController(nullptr);
}

bool HXBookViewController::isCompactHeightForDocumentPreviewController(HXDocumentPreviewViewController*) {
    return isCompactHeightForChapterBrowserController(nullptr);
}

OBObject* HXBookViewController::documentNavigatorForDocumentPreviewController(HXDocumentPreviewViewController*) {
    return mDocumentViewController ? mDocumentViewController->documentNavigator() : nullptr;
}

// Adds to the class's registration rather than defining the class. The selector strings are what
// by-name callers use, so renaming a C++ method is harmless while changing its string cuts them
// off.
void HXBookViewController::obRegisterPreviews(OBRegistry& r) {
    using C = HXBookViewController;
    r.extend<C>()
        .adopts("HXDocumentPreviewViewControllerDelegate")
        .ivar("_previewController", &C::_previewController)
        .exposed("previewController", &C::previewController)
        .exposed("previewViewControllerForNavigableAnchor:willPulse:", &C::previewViewControllerForNavigableAnchor_willPulse)
        .exposed("previewViewControllerForModelLink:willPulse:", &C::previewViewControllerForModelLink_willPulse)
        .exposed("reflowableConfigurationForDocumentPreviewController:", &C::reflowableConfigurationForDocumentPreviewController)
        .exposed("isTwoUpForDocumentPreviewController:", &C::isTwoUpForDocumentPreviewController)
        .exposed("pageSizeForDocumentPreviewController:pagePositionController:",
                 &C::pageSizeForDocumentPreviewController_pagePositionController)
        .exposed("isCompactWidthForDocumentPreviewController:", &C::isCompactWidthForDocumentPreviewController)
        .exposed("isCompactHeightForDocumentPreviewController:", &C::isCompactHeightForDocumentPreviewController)
        .exposed("documentNavigatorForDocumentPreviewController:", &C::documentNavigatorForDocumentPreviewController);
}
