/*
 * Shows a web widget on the page and in the expanded view, first as a poster and then as a running
 * web page. A press or autoplay leads to a layout pass that makes the stage view, the web view and
 * the script bridge. Adding the stage to the canvas starts the load, and the page is faded in some
 * time after it has loaded or says it is ready. Two reps can hold the same web view, and
 * _ownsWebView says which of them may run it. It changes hands in two steps,
 * willReplaceContentsFromRep and then replaceContentsFromRep.
 */
#include "app/textbook/widgets/web/HXWWebRep.h"

#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "app/textbook/widgets/drawables/HXWInBookLink.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "app/textbook/widgets/web/HXWWebBundleURLHandler.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "app/textbook/widgets/web/HXWWebLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/net/OBURLResponse.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasSubviewsController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXView.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/net/OBHTTPCookieStorage.h"

#include <cctype>
#include <cmath>

OB_REGISTERS(HXWWebRep);

namespace {

constexpr const char* kSource = "Classes/Widgets/Web/HXWWebRep";
constexpr std::string_view kVantageDidChange = "HXVantageDidChangeNotification";

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 can have.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A null URL or one without a scheme gives an empty string, so callers can compare schemes without
// checking first.
std::string schemeOf(const OBURL* url) { return url ? url->scheme().value_or("") : std::string(); }

bool appOpensURL(OBURL* url) {
    Ref<RVAApplicationDelegate> app = RVKApplicationDelegate::sharedDelegate();
    return app && app->openURL(url);
}

// The lookup takes the scheme as it is given, so the caller folds it to lower case first.
bool appTakesScheme(const std::string& scheme) {
    Ref<RVAApplicationDelegate> app = RVKApplicationDelegate::sharedDelegate();
    return app && app->validURLSchemes().count(scheme);
}

// Callers carry on after a report, so one that must stop needs its own return, as p_loadSourceURL
// has for a null URL.
void report(const char* method, int line, const char* format, const char* argument = nullptr) {
    if (argument) OBAssertionHandler::reportFormat(method, kSource, line, format, argument);
    else OBAssertionHandler::reportFormat(method, kSource, line, format);
}

// In the outer rectangle but not the inner one.
bool inBand(GFPoint point, GFRect outer, GFRect inner) { return GFRectContainsPoint(outer, point) && !GFRectContainsPoint(inner, point); }

}  // namespace

// Creation and removal.

Ref<OBObject> HXWWebRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    // The superclass decides which object comes back, so the set-up runs on that object and is
    // skipped if it is null or of another kind.
    if (auto* rep = dynamic_cast<HXWWebRep*>(made.get())) rep->setUp();
    return made;
}

void HXWWebRep::setUp() {
    // True before there is a web view at all: it is the right to run one, and it is given up just
    // in the hand-over between reps.
    _ownsWebView = true;
    OBObject* icc = canvasController();
    // Not every canvas has a press handler. Without one there is no pressable handler either, and
    // the methods below then treat interaction on the page as enabled and autoplay as allowed.
    if (OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps")) {
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
        _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
    }
    OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(icc, "widgetHost"), "freeTransformRepHandler");
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
    // Worked out once and kept, as it is read for each touch on the web view.
    _stageAlmostCoversPage = p_stageAlmostCoversPage();
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel("handleNotificationVantageDidChange:"),
                                                                          kVantageDidChange, nullptr);
    _observing = true;
}

void HXWWebRep::becomeWebViewDelegate(bool yes) {
    // After a hand-over both reps still point to the same web view. The check for ownership keeps
    // the one that gave it up from clearing the new owner's delegate when its own views are
    // removed.
    if (_ownsWebView && _webView) _webView->setWebViewDelegate(yes ? static_cast<OBObject*>(this) : nullptr);
}

void HXWWebRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("willBeRemoved"));
    if (_observing) OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, kVantageDidChange, nullptr);
    // Cleared so that the destructor doesn't remove the observer a second time.
    _observing = false;
    // The posters' delegate is the canvas controller. Cutting the link keeps a layer that is still
    // held elsewhere from calling a controller that may be gone.
    for (UXLayer* poster : {_webViewPosterLayer.get(), _canvasPosterLayer.get()})
        if (poster) poster->setDelegate(nullptr);
    becomeWebViewDelegate(false);
}

// Covers a rep that is destroyed without willBeRemoved. The delegate and the script handler are
// cleared just when they still point here, since another rep may have taken over the web view and
// the bridge.
HXWWebRep::~HXWWebRep() {
    if (_observing) OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_ownsWebView && _webView && _webView->webViewDelegate().get() == this) _webView->setWebViewDelegate(nullptr);
    if (_bridgeController && _bridgeController->javascriptHandler().get() == this) _bridgeController->setJavascriptHandler(nullptr);
}

HXWWebInfo* HXWWebRep::webInfo() const { return dynamic_cast<HXWWebInfo*>(info()); }
HXWWebLayout* HXWWebRep::webLayout() const { return dynamic_cast<HXWWebLayout*>(layout()); }
OBObject* HXWWebRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }
bool HXWWebRep::isExpanded() const { return webLayout() && webLayout()->isExpanded(); }

// Names the two hosts a book's widgets can be served from: for a host "posters" these are
// "autoplay.posters" and "manual.posters". pageURL builds its host from the same prefixes, so both
// places must change together.
void HXWWebRep::enumerateSubdomainsOfHost_usingBlock(const std::string& host, const std::function<void(const std::string&)>& block) {
    if (!block) return;
    block("autoplay." + host);
    block("manual." + host);
}

Ref<OBURL> HXWWebRep::pageURL() const {
    const HXWWebInfo* web = webInfo();
    OBURL* source = web ? web->sourceURL() : nullptr;
    if (!source || !source->isFileURL()) return nullptr;
    const std::string host = std::string(web->autoplayEnabled() ? "autoplay." : "manual.") + web->bookUID();
    // For a manual widget in the book "posters" with its source at /b/My W, this gives the host
    // manual.posters and the path /b/My%20W. The path is taken in its encoded form, so that the
    // result parses as a URL again.
    return OBURL::URLWithString(std::string(HXWWebBundleURLScheme) + "://" + host + source->percentEncodedPath());
}

// Views and layers.

GFRect HXWWebRep::roundedCanvasRect(GFRect rectInRoot) const {
    RVDCanvas* c = canvas();
    if (!c) return rectInRoot;
    // Converted first and rounded afterwards, because the edges have to fall on whole pixels at
    // the scale at which they are drawn.
    return RVDRoundedRectForScale(c->convertUnscaledToBoundsRect(rectInRoot), c->contentsScale());
}

// Makes the stage on first use, along with whatever it still lacks. The poster goes in before the
// web view, so the page lies above it once shown; until then the web view is hidden and the poster
// is what one sees.
RVWPassThroughView* HXWWebRep::stageView() {
    if (_stageView) return _stageView.get();
    _stageView = RVWPassThroughView::make();
    _stageView->layer()->addSublayer(webViewPosterLayer());
    // The web view is already there when another rep is handing its own over. Then none is made,
    // and _createdWebView stays as it was.
    if (!_webView) {
        _createdWebView = true;
        _webView = HXWWebView::makeWithBlacklistedURLSchemes(p_blacklistedURLSchemes());
        _webView->disableScrolling();
        _webView->hide();
        _stageView->addSubview(_webView.get());
    }
    // Must come after the web view is in place, since the bridge is made for that view.
    if (!_bridgeController) {
        _bridgeController = HXWWebBridgeController::makeWithView(_webView.get());
        _bridgeController->setJavascriptHandler(this);
    }
    return _stageView.get();
}

void HXWWebRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    const HXWWebInfo* web = webInfo();
    HXWWebLayout* l = webLayout();
    if (!web || !l || !views) return;
    // An untouched manual widget on the page stops here and stays a mere poster: no stage, web
    // view or bridge is made until it is expanded, autoplays, is pressed, or has a page to show.
    if (!isExpanded() && !web->autoplayEnabled() && !_playButtonPressed && !_isWebContentLoaded && !_deferExposeWebView) return;
    RVWPassThroughView* stage = stageView();
    stage->setFrame(roundedCanvasRect(l->webFrameInRoot()));
    UXLayer* poster = webViewPosterLayer();
    poster->setFrame(stage->bounds());
    // The canvas showed this poster on its own before the stage existed, and lets go of it when it no longer does.
    if (!_isWebContentLoaded && poster->superlayer() != stage->layer()) stage->layer()->insertSublayer_atIndex(poster, 0);
    // Just the owner sizes the web view, as it may at this time lie in another rep's stage with
    // another frame.
    if (_ownsWebView) {
        _webView->setFrame_naturalSize(stage->bounds(), webInfo()->idealWebSize());
        // Picks up an exposure that came due while another rep owned the web view.
        if (_deferExposeWebView) exposeLater();
    }
    views->emplace_back(stage);
}

// Loading starts here and not at the press, because now the stage is on the canvas. It may run
// again each time the stage is added; p_startAutoplayOnCanvas then tells the page its mode once
// more but doesn't reload a page that has been shown.
void HXWWebRep::didAddChildView(UXView* view) {
    becomeWebViewDelegate(true);
    const bool pressedStage = view && view == _stageView.get() && _playButtonPressed && _ownsWebView;
    if (pressedStage || (_webView && _autoplayRequested)) {
        p_startAutoplay();
        _autoplayRequested = false;
    }
}

void HXWWebRep::willRemoveChildView(UXView*) { becomeWebViewDelegate(false); }

Ref<UXLayer> HXWWebRep::makePosterLayer() const {
    Ref<UXLayer> layer = RVDNoDefaultImplicitActionLayer::make();
    layer->setDelegate(canvasController());
    // Stretches the picture to the layer's frame without keeping its proportions, so the frame has
    // to have the right shape.
    layer->setContentsGravity("resize");
    return layer;
}

void HXWWebRep::paintPoster(UXLayer* layer, bool web) {
    // A layer that has contents is left alone, so the getters below can call this at each access
    // and the image is fetched once. If no image is found the contents stay null, and the next
    // access tries again.
    if (!layer || layer->contents() || !_ownsWebView || _suspendPosterRendering || !webInfo()) return;
    Ref<RVUImage> image = web ? webInfo()->defaultImage() : webInfo()->placeholderImage();
    p_updateLayerContents_withImage(layer, image.get());
}

UXLayer* HXWWebRep::webViewPosterLayer() {
    // Covers the page's frame and prefers the bundle's poster, while canvasPosterLayer covers the
    // whole stage and prefers the placeholder.
    if (!_webViewPosterLayer) _webViewPosterLayer = makePosterLayer();
    paintPoster(_webViewPosterLayer.get(), true);
    return _webViewPosterLayer.get();
}

UXLayer* HXWWebRep::canvasPosterLayer() {
    if (!_canvasPosterLayer) _canvasPosterLayer = makePosterLayer();
    paintPoster(_canvasPosterLayer.get(), false);
    return _canvasPosterLayer.get();
}

void HXWWebRep::p_updateLayerContents_withImage(UXLayer* layer, RVUImage* image) {
    if (!layer) return;
    const GFFloat scale = canvas() ? canvas()->contentsScale() : 1;
    // A null image clears the layer, and paintPoster will then fill it at the next access.
    layer->setContents(image ? Ref<OBObject>(image->GFImageForNaturalSize()) : nullptr);
    layer->setContentsScale(scale);
}

void HXWWebRep::screenScaleDidChange() {
    if (!webInfo()) return;
    // Goes past paintPoster on purpose: that one skips a layer which already has contents, and
    // here the contents have to be replaced for the new scale. A poster not made yet is null and
    // is skipped.
    Ref<RVUImage> web = webInfo()->defaultImage(), page = webInfo()->placeholderImage();
    p_updateLayerContents_withImage(_webViewPosterLayer.get(), web.get());
    p_updateLayerContents_withImage(_canvasPosterLayer.get(), page.get());
}

void HXWWebRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    HXWWebLayout* l = webLayout();
    const HXWWebInfo* web = webInfo();
    // Once there is a stage view it carries the web poster itself, so adding a poster here as well
    // would show it twice.
    if (_stageView || !l || !web || !layers) return;
    // A widget that is about to run shows the poster at the page's frame, where the web view will
    // appear, so nothing jumps when the stage takes over. One that waits for a press shows the
    // placeholder over the whole stage.
    if (web->autoplayEnabled() || isExpanded() || _playButtonPressed) {
        UXLayer* poster = webViewPosterLayer();
        poster->setFrame(roundedCanvasRect(l->webFrameInRoot()));
        layers->emplace_back(poster);
    } else {
        UXLayer* poster = canvasPosterLayer();
        poster->setFrame(roundedCanvasRect(l->stageFrameInRoot()));
        layers->emplace_back(poster);
    }
}

void HXWWebRep::impl_viewScaleDidChange() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("viewScaleDidChange"));
    // Where the widget can't be used on the page, a change of scale also silences whatever it was
    // playing.
    if (widgetInteractionDisabledOnPage()) p_pauseOnCanvas();
}

// Starting and loading.

bool HXWWebRep::widgetInteractionDisabledOnPage() const {
    return _pressableHandler && _pressableHandler->widgetInteractionDisabledOnPage();
}

void HXWWebRep::buttonControlWasPressed(OBObject*) {
    // Where the page doesn't let widgets be used in place, pressing the start button counts as a
    // press on the whole rep, and the page isn't started here.
    if (_pressableHandler && widgetInteractionDisabledOnPage()) {
        _pressableHandler->spoofGesture();
        return;
    }
    p_play();
}

void HXWWebRep::buttonControl_didUpdateLayer(OBObject*, UXLayer* layer) {
    if (!layer) return;
    // The button draws nothing: the poster shows through it.
    layer->setContentsGravity("resizeAspectFill");
    layer->setTransform(UXTransform3DMakeScale(0, 0, 1));
}

// Loads nothing itself. With the flag set, the next layout pass gets past the early return in
// addChildViewsToArray and makes the stage, and didAddChildView then starts the page. Without the
// invalidation at the end that pass might not come.
void HXWWebRep::p_play() {
    _playButtonPressed = true;
    if (HXWWebLayout* l = webLayout()) l->hidePlayButton();
    if (_canvasPosterLayer) _canvasPosterLayer->removeFromSuperlayer();
    _canvasPosterLayer = nullptr;
    hxwTell(canvasController(), "layoutInvalidated");
}

void HXWWebRep::p_startAutoplay() {
    // Without a web view the wish is just noted, and didAddChildView carries it out as soon as
    // there is one.
    if (_webView) p_startAutoplayOnCanvas();
    else _autoplayRequested = true;
}

void HXWWebRep::p_startAutoplayOnCanvas() {
    if (!_webView) report("-[HXWWebRep p_startAutoplayOnCanvas]", 1249, "invalid nil value for '%s'", "_webView");
    if (!_ownsWebView || !_bridgeController) return;
    // The browser side is told of its mode before the load begins. A page that has already been
    // shown hears the mode and is not loaded again, so it keeps its state.
    _bridgeController->tellBrowserWillEnterWidgetMode(1);
    _bridgeController->tellBrowserDidEnterWidgetMode(1);
    if (!_isWebContentLoaded) p_loadSourceURL();
}

void HXWWebRep::p_loadSourceURL() {
    static const char* method = "-[HXWWebRep p_loadSourceURL]";
    // This is reported but the load goes on, whereas a missing URL below ends the method.
    if (!_bridgeController || !_bridgeController->injectedWidgetObject())
        report(method, 1281, "shouldn't load URL before wigdet object has been injected");
    Ref<OBURL> url = pageURL();
    if (!url) {
        report(method, 1284, "can't handle non-file URLs");
        return;
    }
    // The widget's pages keep whatever cookies their answers set, wherever they come from.
    OBHTTPCookieStorage::sharedHTTPCookieStorage()->setCookieAcceptPolicy(OBHTTPCookieAcceptPolicyAlways);
    if (_webView) _webView->loadURL(url);
}

HXWWebView::SchemeSet HXWWebRep::p_blacklistedURLSchemes() const {
    const HXWWebInfo* web = webInfo();
    // No set at all means that no scheme is barred. An autoplaying widget gets the list even if
    // its info allows network access. The answer is used once, when stageView makes the web view.
    if (web && web->allowNetworkAccess() && !web->autoplayEnabled()) return std::nullopt;
    return std::set<std::string>{"ftp", "http", "https"};
}

void HXWWebRep::exposeLater() {
    // A strong reference keeps the rep alive until the delay is over. Ownership may change
    // meanwhile, so p_exposeWebView checks it when it runs and not when the delay is set.
    Ref<HXWWebRep> hold(this);
    obDispatchAfterSeconds(kExposeDelay, obDispatchGetMainQueue(), [hold] { hold->p_exposeWebView(); });
}

void HXWWebRep::webViewDidFinishLoad(HXWWebView*) {
    // The end of the load counts for policy 0 alone; with policy 1 the poster stays up until the
    // page itself calls contentIsReady.
    if (webInfo() && webInfo()->exposurePolicy() == 0) exposeLater();
}

void HXWWebRep::contentIsReady() {
    if (webInfo() && webInfo()->exposurePolicy() == 1) exposeLater();
}

void HXWWebRep::webViewDidClearWindowObject(HXWWebView* view) {
    // A cleared window object means that the page's script globals are new, so the widget object
    // has to be put in again. Messages from any view but the current one are ignored.
    if (view && view == _webView.get() && _bridgeController) _bridgeController->injectWidgetObjectIntoNewPage();
}

void HXWWebRep::p_exposeWebView() {
    // Another rep has the web view, so showing it is left until this rep is laid out as its owner;
    // addChildViewsToArray reads the flag.
    if (!_ownsWebView) {
        _deferExposeWebView = true;
        return;
    }
    _deferExposeWebView = false;
    if (!_webView) return;
    Weak<HXWWebRep> weak(this);
    _webView->showAnimated_duration_completion(true, kFadeInDuration, [weak] {
        Ref<HXWWebRep> self = weak.lock();
        if (!self) return;
        // The poster goes away after the fade has ended, so there is something behind the page
        // while it is still partly transparent.
        if (self->_webViewPosterLayer) self->_webViewPosterLayer->removeFromSuperlayer();
        // Set at the end of the fade and not at the end of the load. Until then p_pauseOnCanvas
        // does nothing, and another start would load the page again.
        self->_isWebContentLoaded = true;
    });
}

// Navigation, resources, touches.

bool HXWWebRep::webView_shouldStartLoadWithURL_navigationType(HXWWebView*, OBURL* url, int64_t type) {
    // The bridge has the first say: a URL it handles is a message from the page's script and not a
    // place to go to.
    if (_bridgeController && _bridgeController->handleURL(url)) return false;
    const std::string scheme = schemeOf(url);
    // An autoplaying widget stays within its bundle: web links, files and mail links are all
    // refused. The scheme is compared as it stands, without folding its case.
    if (webInfo() && webInfo()->autoplayEnabled()) return scheme == HXWWebBundleURLScheme;
    // Bundle pages are loaded through the bundle's own scheme, as pageURL shows, so a file URL is
    // never needed here.
    if (url && url->isFileURL()) return false;
    const std::string folded = lowered(scheme);
    // For a navigation of this type just mail links go to the app and the rest load in the widget.
    if (type == HXWWebNavigationTypeOther) {
        if (folded != "mailto") return true;
        appOpensURL(url);
        return false;
    }
    // A clicked link goes to the app when its scheme is among those the app takes; a link with any
    // other scheme loads in the widget.
    if (type == HXWWebNavigationTypeLinkClicked && appTakesScheme(folded)) {
        appOpensURL(url);
        return false;
    }
    return true;
}

bool HXWWebRep::webView_handleURL(HXWWebView* view, OBURL* url) {
    if (!view || view != _webView.get()) return false;
    // Just a link with the app's scheme and no host is followed within the book. Anything else,
    // including an app link that names a host, is handed to the app and answered with false.
    if (lowered(schemeOf(url)) != HXWWebAppScheme || (url && url->host())) {
        appOpensURL(url);
        return false;
    }
    return hxwFollowInBookLink(canvasController(), isExpanded(), url);
}

Ref<OBURLRequest> HXWWebRep::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(HXWWebView*, const OBValue&,
                                                                                                     OBURLRequest* request,
                                                                                                     OBURLResponse*, WebDataSource*) {
    // Only the info's fixed settings are read here: the hook may run off the main thread.
    const std::string scheme = request ? schemeOf(request->URL().get()) : std::string();
    // The bundle's own resources pass whatever the settings are, or an autoplaying widget without
    // network access couldn't load its own page.
    if (scheme == HXWWebBundleURLScheme) return Ref<OBURLRequest>(request);
    const HXWWebInfo* web = webInfo();
    // A manual widget's requests pass this point in any case; its limits are the schemes barred
    // when the web view was made.
    if (web && web->autoplayEnabled() && !web->allowNetworkAccess()) return nullptr;
    return Ref<OBURLRequest>(request);
}

OBObject* HXWWebRep::documentViewController() const {
    // Null unless the canvas's delegate is the document view, so the rules below that depend on
    // the page's size apply just there.
    OBObject* delegate = hxwAsk<OBObject*>(canvasController(), "delegate");
    OBClass* documentView = obClassNamed("HXDocumentViewController");
    return delegate && documentView && obIsKindOfClass(delegate, documentView) ? delegate : nullptr;
}

bool HXWWebRep::pointIsInPageRedZone(GFPoint point, GFSize page) {
    // The band runs along the left, right and top but not the bottom, since the inner rectangle
    // reaches down to the page's lower edge. With a band of 20 on a page of 1000 by 700, the inner
    // part spans x from 20 to 980 and y from 20 to 700.
    const GFSize whole{std::floor(page.width), std::floor(page.height)};
    const GFRect inner{{kRedZoneWidth, kRedZoneWidth}, {whole.width - 2 * kRedZoneWidth, whole.height - kRedZoneWidth}};
    return inBand(point, {{0, 0}, whole}, inner);
}

bool HXWWebRep::p_pointIsInRedZone_onView(GFPoint point, UXView* view) {
    if (isExpanded()) {
        UXView* expanded = hxwAsk<UXView*>(hxwAsk<OBObject*>(canvasController(), "delegate"), "view");
        if (!expanded) return false;
        // The point comes in the coordinates of the view that was touched, while the band is
        // measured in the expanded view's.
        const GFPoint at = view ? expanded->convertPoint_fromView(point, view) : point;
        const GFRect outer = expanded->bounds();
        OBObject* controller = expandedRepController();
        // A controller that doesn't answer the question counts as having room. Without room the
        // band is 0, so the inner and outer rectangles are the same and no point lies in between.
        const bool noRoom = controller && hxwAnswers(controller, "expandedRepControllerHasRoomForPanels") &&
                            !hxwAsk<bool>(controller, "expandedRepControllerHasRoomForPanels");
        const GFFloat band = noRoom ? 0 : kRedZoneWidth;
        // Expanded, the band lies along the top edge alone, unlike on the page.
        const GFRect inner{{outer.origin.x, outer.origin.y + band}, {outer.size.width, outer.size.height - band}};
        return inBand(at, outer, inner);
    }
    if (OBObject* document = documentViewController()) return pointIsInPageRedZone(point, hxwAsk<GFSize>(document, "paginatedPageSize"));
    return false;
}

bool HXWWebRep::p_stageAlmostCoversPage() {
    OBObject* document = documentViewController();
    HXWWebLayout* l = webLayout();
    if (isExpanded() || !document || !l) return false;
    const GFSize page = hxwAsk<GFSize>(document, "paginatedPageSize");
    const GFRect stage = l->stageFrame();
    // Both sides have to come within their margin of the page. When they do, hit testing leaves
    // the page's edge band out of the web view, so touches there don't go to the widget.
    return stage.size.width > page.width - kPageWidthMargin && stage.size.height > page.height - kPageHeightMargin;
}

bool HXWWebRep::webView_shouldAcceptHitAtPoint_onView_withEvent(HXWWebView* view, GFPoint point, UXView*, UXEvent*) {
    // Each test can turn the answer to false and none turns it back, so one refusal is enough. The
    // top band of the expanded view is checked whether or not the stage nearly covers the page.
    bool accept = true;
    if (_stageAlmostCoversPage) accept = !p_pointIsInRedZone_onView(point, view);
    if (widgetInteractionDisabledOnPage()) accept = false;
    if (isExpanded() && p_pointIsInRedZone_onView(point, view)) accept = false;
    return accept;
}

// Pausing and autoplay.

HXWAutoplayConfig* HXWWebRep::autoplayConfig() { return webInfo() ? webInfo()->autoplayConfig() : nullptr; }

bool HXWWebRep::autoplayAllowed() { return !_pressableHandler || _pressableHandler->widgetInteractionAllowAutoplay(); }

// Also false once the page has been shown, so becoming visible again doesn't start it a second
// time.
bool HXWWebRep::p_becameVisibleOnCanvas() const { return isVisibleOnCanvas() && !isExpanded() && !_isWebContentLoaded; }

void HXWWebRep::p_autoplayIfDesired() {
    if (webInfo() && webInfo()->autoplayEnabled() && p_becameVisibleOnCanvas()) p_startAutoplay();
}

void HXWWebRep::p_pauseOnCanvas() {
    // A page not yet shown, or one run by another rep, is left alone.
    if (_ownsWebView && _isWebContentLoaded && _bridgeController) _bridgeController->tellBrowserToPauseAudioVisual();
}

void HXWWebRep::handleNotificationVantageDidChange(OBNotification* notification) {
    if (!_ownsWebView) return;
    const OBValue* reason = notification ? notification->userInfo().find("HXVantageChangeReason") : nullptr;
    const std::string why = reason && reason->isString() ? reason->string() : std::string();
    // Playing goes on just while scrolling or resizing the window, and then just if the widget is
    // still visible. A missing reason, or one that isn't a string, counts as any other change and
    // pauses the page.
    const bool keepsPlaying = (why == "HXVantageChangeReasonScrolling" || why == "HXVantageChangeReasonWindowResize") && isVisibleOnCanvas();
    if (!keepsPlaying) p_pauseOnCanvas();
}

// Expanded presentation and hand-over.

void HXWWebRep::willReplaceContentsFromRep(RVDRep* rep) {
    // First half of the hand-over: this rep takes references to the giver's web view and bridge,
    // while the giver remains the owner and the web view stays in its stage.
    // replaceContentsFromRep does the rest.
    auto* giver = dynamic_cast<HXWWebRep*>(rep);
    // A giver that never started has no page to hand over: this rep keeps (or makes) its own.
    if (!giver || !giver->_webView) return;
    if (!giver->_ownsWebView) report("-[HXWWebRep willReplaceContentsFromRep:]", 183, "unexpected webView ownership before replacing contents");
    _isWebContentLoaded = giver->_isWebContentLoaded;
    // A page of its own that never ran (the expanded canvas may lay the rep out before the hand-over) gives way to
    // the running one, which is not this rep's own: left marked as made here, the shown page would be hidden.
    if (_webView && _webView != giver->_webView && _createdWebView) {
        _webView->removeFromSuperview();
        _createdWebView = false;
    }
    _bridgeController = giver->_bridgeController;
    // From here on the page's messages come to this rep, though it doesn't own the view yet. If
    // the page says it is ready in between, p_exposeWebView notes that for later.
    if (_bridgeController) _bridgeController->setJavascriptHandler(this);
    // Must be set before stageView is called, which would otherwise make a second web view for a
    // rep that has none.
    _webView = giver->_webView;
    stageView()->layer()->addSublayer(webViewPosterLayer());
    // Comes last because paintPoster works just for an owner: cleared any earlier, the poster
    // fetched in the line above would stay empty.
    _ownsWebView = false;
}

void HXWWebRep::replaceContentsFromRep(RVDRep* rep) {
    auto* giver = dynamic_cast<HXWWebRep*>(rep);
    if (!giver || !giver->_webView) return;
    if (!giver->_ownsWebView || _ownsWebView)
        report("-[HXWWebRep replaceContentsFromRep:]", 202, "unexpected webView ownership while replacing contents");
    // Ownership passes before anything else is done, since becomeWebViewDelegate below does
    // nothing for a rep that isn't the owner.
    giver->_ownsWebView = false;
    _ownsWebView = true;
    RVWPassThroughView* stage = stageView();
    // A view has one superview, so this also takes the web view out of the giver's stage.
    if (_webView) stage->addSubview(_webView.get());
    if (HXWWebLayout* l = webLayout()) stage->setFrame(roundedCanvasRect(l->webFrameInRoot()));
    webViewPosterLayer()->setFrame(stage->bounds());
    becomeWebViewDelegate(true);
    if (_webView) {
        // The web view stays hidden, with the poster in front of the reader, while the page hasn't
        // been shown by the giver, waits to be exposed, or was made by this rep for the expanded
        // view. A page coming back from the expanded view to the rep that made it is shown at
        // once.
        const bool keepHidden = (_createdWebView && isExpanded()) || !giver->_isWebContentLoaded || _deferExposeWebView;
        if (keepHidden) _webView->hide();
        _webView->setFrame_naturalSize(stage->bounds(), webInfo() ? webInfo()->idealWebSize() : GFSize{0, 0});
        if (!keepHidden && _webViewPosterLayer) _webViewPosterLayer->removeFromSuperlayer();
    }
    if (!isExpanded()) hxwTell(canvasController(), "layoutInvalidated");
}

void HXWWebRep::expandedWillPresentWithController(OBObject* controller) {
    _expandedRepController = Weak<OBObject>(controller);
    OBObject* source = hxwAsk<OBObject*>(controller, "expandedRepSourceRep");
    // Painting is held back just when the expansion starts from another kind of rep whose free
    // transform is still running; didPresentExpanded takes it up again.
    if (!source || dynamic_cast<HXWWebRep*>(source) || !hxwAsk<bool>(source, "isFreeTransformInProgress")) return;
    _suspendPosterRendering = true;
    // The expanded canvas may have laid the rep out, and painted its poster, before telling it.
    if (_webViewPosterLayer) _webViewPosterLayer->setContents(nullptr);
}

void HXWWebRep::expandedDidPresentWithController(OBObject* controller) {
    hxwTell(controller, "expandableRepContainsHTMLContent:", static_cast<OBObject*>(this));
}

void HXWWebRep::didPresentExpanded() {
    static const char* method = "-[HXWWebRep didPresentExpanded]";
    if (!_webView) report(method, 791, "invalid nil value for '%s'", "_webView");
    if (!_ownsWebView) report(method, 792, "we should own the web view after being expanded");
    if (_suspendPosterRendering) {
        _suspendPosterRendering = false;
        if (_webViewPosterLayer) {
            // Emptied first, because paintPoster passes over a layer that has contents.
            _webViewPosterLayer->setContents(nullptr);
            paintPoster(_webViewPosterLayer.get(), true);
        }
    }
    if (!_bridgeController) return;
    _bridgeController->tellBrowserWillEnterWidgetMode(3);
    _bridgeController->tellBrowserDidEnterWidgetMode(3);
    // A page that was running before the expansion keeps its state; one first opened in the
    // expanded view is loaded now.
    if (!_isWebContentLoaded) p_loadSourceURL();
}

void HXWWebRep::didExitExpanded() {
    // Unlike p_pauseOnCanvas, this asks neither for ownership nor for a page that has been shown.
    if (_bridgeController) _bridgeController->tellBrowserToPauseAudioVisual();
}

void HXWWebRep::expandableExpandedPresentationDidEnd() {
    if (widgetInteractionDisabledOnPage()) p_pauseOnCanvas();
}

OBObject* HXWWebRep::expandedContentDrawableToPresent() { return webInfo(); }

bool HXWWebRep::expandedHasContentForPanel(int64_t panel) {
    HXWWidgetAdornmentInfo* adornment = webInfo() ? webInfo()->adornmentInfo() : nullptr;
    return adornment && adornment->panelContentProviderHasContentForPanel(panel);
}

std::vector<Ref<OBObject>> HXWWebRep::expandedChildInfosForPanel(int64_t panel) {
    HXWWidgetAdornmentInfo* adornment = webInfo() ? webInfo()->adornmentInfo() : nullptr;
    return adornment ? adornment->panelContentProviderChildInfosForPanel(panel) : std::vector<Ref<OBObject>>{};
}

bool HXWWebRep::expandedHasRoomForPanelsWithHeight_inFrame(double height, GFRect frame) {
    HXWWebLayout* l = webLayout();
    const GFFloat page = l ? l->webSizeInStageSize(frame.size).height : 0;
    // The panels get what the shrunk page leaves free. A page of 1024 by 768 in a frame of 800 by
    // 700 becomes 800 by 600, so panels up to 100 high have room.
    return height <= frame.size.height - page;
}

Ref<OBObject> HXWWebRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    if (panel != kDescriptionPanel) return nullptr;
    // The action may outlive the rep, so it holds the rep weakly and does nothing once the rep is
    // gone.
    Weak<HXWWebRep> weak(this);
    return HXWTapGestureAction::makeWithAction([weak] {
        if (Ref<HXWWebRep> rep = weak.lock()) rep->p_togglePanelDescriptionExpanded();
    });
}

void HXWWebRep::p_togglePanelDescriptionExpanded() {
    // Flipped before the controller is told, because the line limit asked for when the panel is
    // laid out again depends on it.
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    OBObject* controller = expandedRepController();
    hxwTell(controller, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kDescriptionPanel, true,
            false, kPanelAnimationDuration);
    hxwTell(controller, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", kDescriptionPanel, true);
}

int64_t HXWWebRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback) {
    // The limit holds for the collapsed description alone. Height is asked before width below, so
    // a canvas that is compact both ways gets 2 lines and not 5.
    if (panel != kDescriptionPanel || _panelDescriptionExpanded) return fallback;
    OBObject* icc = canvasController();
    if (hxwAsk<bool>(icc, "isCompactHeight")) return 2;
    if (hxwAsk<bool>(icc, "isCompactWidth")) return 5;
    return fallback;
}

void HXWWebRep::invalidateLayoutFrame() {
    if (layout()) layout()->invalidate();
}

double HXWWebRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) {
    HXWWebLayout* l = webLayout();
    if (!l) return 1;
    // Compares the page as it fits before and after, not the two screen sizes. A page of 1024 by
    // 768 turned from a 1024 by 768 view to one of 768 by 1024 shrinks to 768 by 576, a scale of
    // 0.75.
    const GFSize before = l->webSizeInStageSize(from), after = l->webSizeInStageSize(to);
    // Written as a negation so that NaN is caught along with zero, and the division below always
    // has a positive divisor.
    if (!(before.width > 0) || !(before.height > 0)) return 1;
    const float scale = std::min(float(after.width) / float(before.width), float(after.height) / float(before.height));
    return std::isfinite(scale) ? scale : 1;
}

// Animation and free transform.

OBObject* HXWWebRep::animationController() {
    if (!_animationController) _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this));
    return _animationController.get();
}

OBObject* HXWWebRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWWebRep::isFreeTransformInProgress() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

// Takes the layer that stands for the widget at this moment: the one being dragged, else the live
// stage, else the poster. A poster made just for this gets its frame here, because no layout pass
// has given it one yet.
UXLayer* HXWWebRep::animationLayer() {
    if (isFreeTransformInProgress())
        if (auto* l = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return l;
    if (_stageView) return _stageView->layer();
    if (_canvasPosterLayer) return _canvasPosterLayer.get();
    UXLayer* poster = canvasPosterLayer();
    if (HXWWebLayout* l = webLayout()) poster->setFrame(roundedCanvasRect(l->stageFrameInRoot()));
    return poster;
}

UXLayer* HXWWebRep::shadowAnimationLayer() {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

GFAffineTransform HXWWebRep::freeTransform() {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

UXLayer* HXWWebRep::targetLayer() {
    // Until the gesture has passed its threshold it may still be called off, so there is no target
    // to animate to.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return animationLayer();
}

GFRect HXWWebRep::ftcTargetFrame() {
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

bool HXWWebRep::shouldAnimateTargetLayer(OBObject*) {
    // With a stage view the live layer itself is moved, so nothing extra is animated. The
    // registration uses this answer for shouldFadeOutAnimationLayer: too.
    if (_stageView) return false;
    return hxwAsk<bool>(freeTransformController(), "passedThreshold");
}

// The stage view goes back among the canvas's rep views, held for this rep.
void HXWWebRep::reparentStageView(OBObject*) {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvasController());
    auto* subviews = dynamic_cast<RVDCanvasSubviewsController*>(hxwAsk<OBObject*>(icc ? icc->layerHost() : nullptr, "subviewsController"));
    // Without a stage view, or on a canvas that isn't interactive, nothing happens.
    if (_stageView && subviews) subviews->addChildView_forRep(_stageView.get(), this);
}

// Goes with freeTransformDidEnd: layer updates stay paused through the gesture so that a layout
// pass doesn't move the layer being dragged, and without the matching end they would not resume.
void HXWWebRep::freeTransformWillBegin() { hxwTell(canvasController(), "pauseLayerUpdates"); }

void HXWWebRep::freeTransformDidEnd() { hxwTell(canvasController(), "resumeLayerUpdatesAndLayoutImmediately"); }

GFRect HXWWebRep::rectForCompletion() const {
    const RVDLayout* l = layout();
    return l && l->geometry() ? l->geometry()->frame() : GFRectNull;
}

bool HXWWebRep::meetsStageDimensionRequirementForExpanded() {
    HXWWebLayout* l = webLayout();
    const GFRect stage = l ? l->stageFrame() : GFRectNull;
    // One side below its limit is enough: just a stage that reaches both limits fails.
    return stage.size.width < kMaxStageWidth || stage.size.height < kMaxStageHeight;
}

// Press and gestures.

bool HXWWebRep::wantsPressAnimation() { return widgetInteractionDisabledOnPage(); }

bool HXWWebRep::wantsPressAction() {
    // A stage too large to gain from expanding takes no press, unless the page bars using the
    // widget in place; then the press is the way to reach it.
    if (!meetsStageDimensionRequirementForExpanded() && !widgetInteractionDisabledOnPage()) return false;
    return pressableAction() != 0;
}

bool HXWWebRep::canHandleGesture(RVDGesture* gesture) {
    if (_pressableHandler && _pressableHandler->canHandleGesture(gesture)) return true;
    // Presses are offered to the press handler whoever owns the web view, but a free transform
    // needs the owner, as it moves the running page.
    return _ownsWebView && hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
}

bool HXWWebRep::handleGesture(RVDGesture* gesture) {
    if (!_ownsWebView) report("-[HXWWebRep handleGesture:]", 619, "shouldn't be handling gestures when we don't own the webView");
    // Same order as in canHandleGesture, so a gesture the press handler takes never reaches the
    // free transform.
    if (_pressableHandler && _pressableHandler->handleGesture(gesture)) return true;
    return hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
}

void HXWWebRep::willBeginHandlingGesture(RVDGesture* gesture) {
    // The press handler gets no word of the beginning; just a free transform needs to prepare.
    if (gesture && gesture->gestureKind() == RVDFreeTransform)
        hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

void HXWWebRep::obRegister(OBRegistry& r) {
    using C = HXWWebRep;
    // Messages reach the rep by these strings, so a changed name fails at run time and not in the
    // build. Some selectors share a method: transformLayer answers with animationLayer, for
    // instance, and the four plain agreements share yes, so a change to such a method changes each
    // of its answers.
    r.def<C, HXContainerRep>("HXWWebRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWWebRep())); })
        .adopts(HXWPressableRepProtocol)
        .adopts("RVDGestureTarget")
        .adopts(HXWWebViewDelegateProtocol)
        .adopts(HXWExpandedRepProtocol)
        .adopts("HXWExpandableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts("HXAnimatableSource")
        .adopts("HXAnimatableDestination")
        .adopts("HXWFreeTransformableRep")
        .adopts("HXWExpandedTransitionRotationAnimationController")
        .adopts(HXWWebJSControllerDelegateProtocol)
        .adopts(HXWAutoplayableProtocol)
        .adopts("HXWButtonControlDelegate")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .classMethod("enumerateSubdomainsOfHost:usingBlock:",
                     +[](std::string host, std::function<void(const std::string&)> block) { enumerateSubdomainsOfHost_usingBlock(host, block); })
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .dispatched("viewScaleDidChange", &C::impl_viewScaleDidChange)
        .ivar("_webView", &C::_webView)
        .ivar("_bridgeController", &C::_bridgeController)
        .exposed("isWebContentLoaded", &C::isWebContentLoaded)
        .exposed("ownsWebView", &C::ownsWebView)
        .exposed("webView", &C::webView)
        .exposed("bridgeController", &C::bridgeController)
        .exposed("stageView", &C::stageView)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("positionForChildView:", &C::positionForChildView)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("webViewPosterLayer", &C::webViewPosterLayer)
        .exposed("canvasPosterLayer", &C::canvasPosterLayer)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("p_play", &C::p_play)
        .exposed("p_startAutoplay", &C::p_startAutoplay)
        .exposed("p_exposeWebView", &C::p_exposeWebView)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webViewDidClearWindowObject:", &C::webViewDidClearWindowObject)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .exposed("webView:shouldStartLoadWithURL:navigationType:", &C::webView_shouldStartLoadWithURL_navigationType)
        .exposed("webView:handleURL:", &C::webView_handleURL)
        .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                 &C::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource)
        .exposed("webView:shouldAcceptHitAtPoint:onView:withEvent:", &C::webView_shouldAcceptHitAtPoint_onView_withEvent)
        .exposed("contentIsReady", &C::contentIsReady)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("autoplayAllowed", &C::autoplayAllowed)
        .exposed("autoplayStart", &C::autoplayStart)
        .exposed("autoplayStop", &C::autoplayStop)
        .exposed("autoplayPause", &C::autoplayPause)
        .exposed("widgetInteractionAllowOnPageForCompact", &C::yes)
        .exposed("widgetInteractionAllowAutoplayForCompact", &C::yes)
        .exposed("handleNotificationVantageDidChange:", &C::handleNotificationVantageDidChange)
        .exposed("willReplaceContentsFromRep:", &C::willReplaceContentsFromRep)
        .exposed("replaceContentsFromRep:", &C::replaceContentsFromRep)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("expandedDidPresentWithController:", &C::expandedDidPresentWithController)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("didExitExpanded", &C::didExitExpanded)
        .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("expandedAppearance", &C::expandedAppearance)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedHasRoomForPanelsWithHeight:inFrame:", &C::expandedHasRoomForPanelsWithHeight_inFrame)
        .exposed("expandedWantsButtonVisibleWhenNoPanels", &C::yes)
        .classMethod("expandedAllowsFreeTransformForInfo:", +[](OBObject*) { return true; })
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("p_togglePanelDescriptionExpanded", &C::p_togglePanelDescriptionExpanded)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::ignoreAnimation)
        .exposed("expandedDidAnimateRotationToSize:", &C::ignoreSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("willExitExpandedFreeTransformDidEnd:", &C::ignoreFlag)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeInTargetLayer:", &C::no)
        .exposed("shouldForceDisableCrossfadeFromSource:", &C::shouldForceDisableCrossfadeFromSource)
        .exposed("reparentAnimationLayerIfBackedByView:", &C::reparentStageView)
        .exposed("reparentTargetLayerIfBackedByView:", &C::reparentStageView)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .method<OBObject*(OBObject*)>("shadowPath", [](OBObject*) -> OBObject* { return nullptr; })
        .method<bool(OBObject*)>("freeTransformUseTracedShadowPath", [](OBObject*) { return false; })
        .exposed("freeTransformInteractionEnabledOverride", &C::yes)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture);
}
