/*
 * Turns a firm press into a view controller to peek at, and a deeper press into opening what was
 * peeked at. The location goes from the host view to the canvas, where a note is looked for first
 * and a link second. What a preview stands for is attached to the preview controller itself, and
 * the commit reads it back from there, so nothing about a running peek is stored in this object.
 * Collaborators that may lack a method are asked by selector and skipped when they do not answer.
 */
#include "HXPreviewController.h"

#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXLinkTargets.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXNotificationFeedbackBehavior.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXViewController.h"
#include "platform/web/view/UXWebView.h"

#include "app/store/OBURL+FoliansAdditions.h"

OB_REGISTERS(HXPreviewController);

namespace {

constexpr const char* kFile = "Classes/HXPreviewController";
// What a preview shows and, for a note, the text rep it came from.
const char kPreviewedObjectKey = 0;
// Only the address of a key identifies it. The keys must stay separate variables; their equal
// values do not matter.
const char kPreviewedRepKey = 0;
// A web preview is marked as a link's.
const char kShowsLinkPreviewKey = 0;

// Sends the selector only to a target that exists and answers it, and otherwise returns the
// fallback. The caller names R, which has to be the type the method really returns, since nothing
// here checks it.
template <class R, class... A>
R ask(OBObject* target, const char* selector, R fallback, A... args) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return fallback;
    return obSend<R>(target, sel, args...);
}

// Callers carry on after reporting, so each must still handle the missing value itself.
void report(const char* method, const char* format, const std::string& value) {
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(method, kFile, 0, format, value);
}

void playFailureHaptic() { UXNotificationFeedbackBehavior::make()->notificationOccurred(UXNotificationFeedbackTypeError); }

// The web page of an address, loaded as the preview is made.
Ref<UXViewController> webPreviewFor(OBURL* url) {
    Ref<UXViewController> browser = UXViewController::make();
    Ref<UXWebView> page = UXWebView::makeWithFrame(GFRectZero);
    browser->setView(page.get());
    page->loadRequest(OBURLRequest::requestWithURL(Ref<OBURL>(url)));
    obSetAssociatedObject(browser.get(), &kShowsLinkPreviewKey, OBValue(true));
    return browser;
}

}  // namespace

// The delegate is not among the arguments. Until one is set, links inside the book have no
// preview.
Ref<HXPreviewController> HXPreviewController::makeWithInteractiveCanvasController_canvasViewController_hostView(
    HXInteractiveCanvasController* icc, RVWPVynCanvasViewController* cvc, UXView* hostView) {
    Ref<HXPreviewController> p = adopt(new HXPreviewController());
    p->setIcc(icc);
    p->setCvc(cvc);
    p->setHostView(hostView);
    return p;
}

HXPreviewController::~HXPreviewController() { _delegate = nullptr; }

// These three are held strongly, unlike the delegate, and each may be set to null; the peek then
// returns nothing or uses unconverted rectangles.
void HXPreviewController::setIcc(HXInteractiveCanvasController* icc) { _icc = Ref<HXInteractiveCanvasController>(icc); }
void HXPreviewController::setCvc(RVWPVynCanvasViewController* cvc) { _cvc = Ref<RVWPVynCanvasViewController>(cvc); }
void HXPreviewController::setHostView(UXView* view) { _hostView = Ref<UXView>(view); }

// Asked both when peeking and when committing, so the two steps sort a link in the same way. A
// null address goes straight to the book's own rule.
bool HXPreviewController::shouldApplicationHandleURL(OBURL* url) {
    // The URL additions answer it where they are in the program; the book's own link rule otherwise.
    static const OBSel sel = obSel("hx_shouldSharedAppDelegateHandleURL");
    if (url && obRespondsToSelector(url, sel)) return obSend<bool>(url, sel);
    return hxURLLeavesBook(url);
}

void HXPreviewController::_resetHighlightGestures() {
    // Other kinds of canvas view controller are left alone.
    if (auto* vyn = dynamic_cast<HXVynCanvasViewController*>(_cvc.get())) vyn->resetHighlightGestureRecognizers();
}

void HXPreviewController::_resetHyperlinkGestures() {
    UXGestureRecognizer* link = _cvc ? _cvc->hyperlinkGestureRecognizer() : nullptr;
    if (!link) return;
    // Switching a recognizer off cancels the gesture it is tracking; switching it on again makes
    // it ready for the next touch.
    link->setEnabled(false);
    link->setEnabled(true);
}

// Goes from the rep's natural space to the unscaled canvas, then to the canvas view's bounds, then
// to the host view. Without a rep or a canvas view the rectangle comes back unconverted. _icc is
// used unchecked, because the peek has already returned when there is none.
GFRect HXPreviewController::hostRectFromNatural(OBObject* rep, GFRect natural) const {
    auto* r = dynamic_cast<RVDRep*>(rep);
    UXView* canvasView = _cvc ? _cvc->canvasView() : nullptr;
    if (!r || !canvasView) return natural;
    const GFRect bounds = _icc->convertUnscaledToBoundsRect(r->convertNaturalRectToUnscaledCanvas(natural));
    return canvasView->convertRect_toView(bounds, _hostView.get());
}

void HXPreviewController::setSourceRect(UXPreviewingContext* context, UXViewController* preview, GFRect rect) {
    // The preview may replace the rectangle with one of its own; if it does not answer the
    // selector, the given one is used.
    if (context) context->setSourceRect(ask<GFRect>(preview, "vx_sourceRectForPreviewFromRect:", rect, rect));
}

Ref<UXViewController> HXPreviewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    UXView* canvasView = _cvc ? _cvc->canvasView() : nullptr;
    if (!_icc || !canvasView) return nullptr;
    // The way in, opposite to hostRectFromNatural: host view to canvas view to unscaled canvas.
    // Both lookups below use this one point.
    const GFPoint unscaled = _icc->convertBoundsToUnscaledPoint(canvasView->convertPoint_fromView(location, _hostView.get()));
    auto* text = dynamic_cast<HXWPRep*>(_icc->hitRep(unscaled));
    // A hit on anything but a textbook text rep leaves this null. The question below then yields
    // no annotation, and the search goes on to links.
    OBObject* highlights = text ? text->highlightController() : nullptr;
    Ref<OBObject> annotation = ask<Ref<OBObject>>(highlights, "annotationAtUnscaledPoint:", nullptr, unscaled);
    // A note wins over a link at the same point.
    if (annotation) return notePreview(context, text, highlights, annotation.get());
    return linkPreview(context, unscaled);
}

// Builds the peek for a note: the editor comes from the highlight controller, and the preview
// rises from the highlight's rectangle. A missing editor is reported and ends the peek without a
// haptic.
Ref<UXViewController> HXPreviewController::notePreview(UXPreviewingContext* context, OBObject* rep, OBObject* highlights,
                                                       OBObject* annotation) {
    Ref<OBObject> made = ask<Ref<OBObject>>(highlights, "annotationEditorForAnnotation:", nullptr, annotation);
    Ref<DXNoteFullscreenEditorController> editor = obCast<DXNoteFullscreenEditorController>(made);
    if (!editor) {
        report("-[HXPreviewController previewingContext:viewControllerForLocation:]", "invalid nil value for '%s'", "vc");
        return nullptr;
    }
    // The commit turns this off again when the same editor is shown for real.
    editor->setPreviewMode(true);
    const GFRect natural = ask<GFRect>(highlights, "highlightRectForAnnotation:", GFRectZero, annotation);
    const GFRect rect = hostRectFromNatural(rep, natural);
    // Reached only once there is an editor, so a press that yields no preview leaves the highlight
    // gesture running.
    _resetHighlightGestures();
    setSourceRect(context, editor.get(), rect);
    // A copy, so an edit made meanwhile leaves the previewed note as it was pressed.
    obSetAssociatedObject(editor.get(), &kPreviewedObjectKey, OBValue(annotation), OBAssociationPolicy::Copy);
    obSetAssociatedObject(editor.get(), &kPreviewedRepKey, OBValue(rep));
    return editor;
}

// Finds the link under the point, gets a preview for it and attaches what the commit must open. No
// link means a silent null; a link without a preview also plays the failure haptic.
Ref<UXViewController> HXPreviewController::linkPreview(UXPreviewingContext* context, GFPoint unscaled) {
    Ref<RVWPHyperlinkField> field;
    RVDCanvas* canvas = _icc->canvas();
    // A rep passes when it is a text rep with a hyperlink field at the point, converted to its own
    // space. The test stores that field as it goes, so one search yields both the rep and the
    // link.
    RVDRep* hit = canvas ? canvas->hitRep_withGesture_passingTest(unscaled, nullptr, [&](RVDRep* rep) {
        auto* wp = dynamic_cast<RVWPRep*>(rep);
        if (!wp) return false;
        field = obCast<RVWPHyperlinkField>(Ref<OBObject>(wp->smartFieldAtPoint(wp->convertNaturalPointFromUnscaledCanvas(unscaled))));
        return bool(field);
    }) : nullptr;
    if (!field) return nullptr;
    auto* wp = dynamic_cast<RVWPRep*>(hit);
    // A missing rep is reported but does not stop the preview, which then starts from an empty
    // rectangle.
    if (!wp) report("-[HXPreviewController previewingContext:viewControllerForLocation:]", "invalid nil value for '%s'", "wpRep");
    const GFRect rect = wp ? hostRectFromNatural(wp, wp->rectForSelection(RVWPSelection::makeWithRange(field->range()).get())) : GFRectZero;
    Ref<HXModelLink> link = _icc->linkForURL(field->url().get());
    // The model link's own address is preferred; the field's serves when there is no model link or
    // it carries no address.
    OBURL* url = link && link->url() ? link->url().get() : field->url().get();
    Ref<UXViewController> preview = linkPreviewFor(url, link.get());
    // There is a link here but nothing to show for it, which the user is told; plain text has
    // already returned above.
    if (!preview) {
        playFailureHaptic();
        return nullptr;
    }
    setSourceRect(context, preview.get(), rect);
    // Without the book's link (no document root), the address itself is what is opened on commit.
    obSetAssociatedObject(preview.get(), &kPreviewedObjectKey, link ? OBValue(Ref<OBObject>(link)) : OBValue(Ref<OBObject>(Ref<OBURL>(url))));
    _resetHighlightGestures();
    // This press began on a link, so the link recognizer is cancelled as well; otherwise the same
    // touch could also count as a tap that follows the link.
    _resetHyperlinkGestures();
    return preview;
}

Ref<UXViewController> HXPreviewController::linkPreviewFor(OBURL* url, OBObject* link) {
    // Addresses for the application are settled in this block and never reach the delegate, even
    // when they have no preview.
    if (shouldApplicationHandleURL(url)) {
        // Only web pages are loaded into a preview; a store page or any other address is the application's.
        const std::string scheme = url && url->scheme() ? obLowercaseString(*url->scheme()) : std::string();
        // The scheme was lowercased, so HTTPS matches too. A mailto address, for example, matches
        // neither scheme and gives null, which linkPreview answers with the haptic.
        if ((scheme == "http" || scheme == "https") && !isStoreURL(url)) return webPreviewFor(url);
        return nullptr;
    }
    OBObject* d = delegate();
    static const OBSel providerSel = obSel("modelViewControllerProviderForPreviewController:"),
                       previewSel = obSel("previewViewControllerForModelLink:willPulse:");
    // A place in the book needs a delegate, a model link and a provider that answers the preview
    // selector. If one of them is missing the result is null, so a bare address inside the book
    // has no preview.
    if (!d || !link || !obRespondsToSelector(d, providerSel)) return nullptr;
    Ref<OBObject> provider = obSendBoxed(d, providerSel, {OBValue(Ref<OBObject>(this))}).object();
    if (!provider || !obRespondsToSelector(provider.get(), previewSel)) return nullptr;
    return obCast<UXViewController>(obSendBoxed(provider.get(), previewSel, {OBValue(Ref<OBObject>(link)), OBValue(_willPulse)}).object());
}

// Opens what a preview stands for. A note editor is recognized by its type and presented itself;
// for other controllers the attached object decides, and without one nothing is opened.
void HXPreviewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    if (!controller) return;
    // Holds the controller through the calls below, which may make others let go of it, since its
    // attached objects are still cleared at the end.
    Ref<UXViewController> keep(controller);
    if (auto* editor = dynamic_cast<DXNoteFullscreenEditorController*>(controller)) {
        editor->setPreviewMode(false);
        // The canvas's layer host presents the editor, provided it is a view controller.
        auto* host = dynamic_cast<UXViewController*>(_icc ? _icc->layerHost() : nullptr);
        static const OBSel modal = obSel("vx_presentModalViewController:animated:completion:");
        // The host's own modal presentation is preferred, with the plain one as the substitute.
        // Neither is animated.
        if (host && obRespondsToSelector(host, modal)) obSendBoxed(host, modal, {OBValue(Ref<OBObject>(keep)), OBValue(false), OBValue()});
        else if (host) host->presentViewController_animated_completion(editor, false, {});
    } else {
        const Ref<OBObject> object = obGetAssociatedObject(controller, &kPreviewedObjectKey).object();
        // Looked up by name at run time; if the class is not registered, this branch is skipped.
        OBClass* annotationClass = obClassNamed("HXCachedAnnotation");
        if (annotationClass && object && obIsKindOfClass(object.get(), annotationClass)) {
            // The attached rep leads back to the highlight controller that can open the note.
            auto* rep = dynamic_cast<HXWPRep*>(obGetAssociatedObject(controller, &kPreviewedRepKey).object().get());
            OBObject* highlights = rep ? rep->highlightController() : nullptr;
            static const OBSel show = obSel("showNoteEditorForAnnotation:");
            if (highlights && obRespondsToSelector(highlights, show))
                UXView::performWithoutAnimation([&] { obSend<void>(highlights, show, object.get()); });
        } else if (auto* link = dynamic_cast<HXModelLink*>(object.get())) {
            // The same rule as at the peek: the application opens addresses that leave the book,
            // and the delegate follows the others.
            if (shouldApplicationHandleURL(link->url().get())) {
                RVKApplicationDelegate::sharedDelegate()->openURL(link->url().get());
            } else if (OBObject* d = delegate()) {
                static const OBSel follow = obSel("followModelLinkForPreviewController:modelLink:");
                if (obRespondsToSelector(d, follow)) obSendBoxed(d, follow, {OBValue(Ref<OBObject>(this)), OBValue(object)});
            }
        } else if (auto* url = dynamic_cast<OBURL*>(object.get())) {
            // A bare address was attached because no model link was found; the canvas controller
            // handles it like a followed hyperlink.
            if (_icc) _icc->handleHyperlinkWithURL(url);
        } else if (object) {
            // Something is attached but its class is not handled here. It is reported by class
            // name and nothing opens.
            report("-[HXPreviewController previewingContext:commitViewController:]", "Unknown object type %@", obClassNameOf(object.get()));
        }
    }
    // Cleared on every path, the editor's included, so a controller that lives on does not keep
    // the note or the rep alive.
    obSetAssociatedObject(controller, &kPreviewedObjectKey, OBValue());
    obSetAssociatedObject(controller, &kPreviewedRepKey, OBValue());
}

void HXPreviewController::obRegister(OBRegistry& r) {
    using C = HXPreviewController;
    // Both methods are declared required, yet each call still checks that the delegate answers.
    r.protocol(HXPreviewControllerDelegateProtocol)
        .required<OBObject*(OBObject*)>("modelViewControllerProviderForPreviewController:")
        .required<void(OBObject*, OBObject*)>("followModelLinkForPreviewController:modelLink:");
    r.def<C, OBObject>("HXPreviewController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("UXViewControllerPreviewingDelegate")
        .ivar("_willPulse", &C::_willPulse)
        .ivar("_icc", &C::_icc)
        .ivar("_cvc", &C::_cvc)
        .ivar("_hostView", &C::_hostView)
        .function("initWithInteractiveCanvasController:canvasViewController:hostView:",
                  +[](OBObject* self, OBSel, OBObject* icc, OBObject* cvc, OBObject* host) {
                      // The arguments arrive as plain objects. One of the wrong class becomes null
                      // through the cast, and a null canvas controller makes every later peek
                      // return nothing.
                      auto* c = static_cast<C*>(self);
                      c->setIcc(dynamic_cast<HXInteractiveCanvasController*>(icc));
                      c->setCvc(dynamic_cast<RVWPVynCanvasViewController*>(cvc));
                      c->setHostView(dynamic_cast<UXView*>(host));
                  })
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("_resetHighlightGestures", &C::_resetHighlightGestures)
        .exposed("_resetHyperlinkGestures", &C::_resetHyperlinkGestures)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("willPulse", &C::willPulse, &C::setWillPulse)
        .property("icc", &C::icc, &C::setIcc)
        .property("cvc", &C::cvc, &C::setCvc)
        .property("hostView", &C::hostView, &C::setHostView);
}
