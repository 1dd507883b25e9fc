/*
 * Builds and runs the reader for books whose text is laid out to fit the screen. Opening a book
 * picks its style and layout; appearing then applies the configuration and turns to the first
 * page, and chapter controllers are made on demand, kept by ordinal and dressed with the current
 * theme and configuration. Changes of size save a place, lay everything out anew, then jump back
 * and ask for new page counts, with two flags holding off nested work meanwhile. Toolbar rows are
 * recomputed from the section, the controls' visibility and the width. Much of the traffic goes
 * through selector names, so the registration at the end is part of how the class works.
 */
#include "FLFlowingBookViewController.h"

#include "DXEpubProofingNotifications.h"
#include "FLEPubContentViewController.h"
#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"

#include "app/reader/shell/content/FLUpsellPage.h"
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/UXView+FLDebug_Identifier.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "platform/core/OBError.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/shell/book/FLBookViewController+Directory.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLCoverContentViewController.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <mutex>

OB_REGISTERS(FLFlowingBookViewController);

namespace {

// The stored layout: 0 (never set) and 1 are paged; 2 and 3 the scroll layouts; others paged.
uint64_t storedLayout() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    if (defaults->objectForKey(FLEpubLayoutKey).isNull()) return FLFlowingBookViewController::LayoutPaged;
    const int64_t stored = defaults->integerForKey(FLEpubLayoutKey);
    // The check comes before the cast: a stored -1 turned straight into an unsigned number would
    // be a huge layout value instead of the paged one.
    return stored == 2 || stored == 3 ? uint64_t(stored) : FLFlowingBookViewController::LayoutPaged;
}

// A value outside the range becomes the white style and not the nearest one, so a number above
// StyleNight does not end up as night.
int64_t clampedStyle(int64_t style) {
    return style >= FLFlowingBookViewController::StyleWhite && style <= FLFlowingBookViewController::StyleNight
               ? style
               : FLFlowingBookViewController::StyleWhite;
}

std::string localized(std::string_view key) { return FLFlowingBookViewController::localizedString(key); }

// Posted by the pagination controller whenever its stored page counts change.
constexpr std::string_view kPaginationDataLoadedNotification = "FLPaginationDataLoadedNotification";

// The format's "%@" places take the values in order.
std::string formatted(std::string format, const std::vector<std::string>& values) {
    return FLFlowingBookViewController::formattedText(std::move(format), values);
}


// The veil's interface unless the application brings its own: the pages dimmed, with a card (tag 1)
// holding a spinning indicator in the middle.
UXNibContents buildProofingVeil(OBObject*, const OBDictionary&) {
    // The size is nominal. The code that adds the veil sets its frame to the owner's bounds, and
    // the mask keeps it filling them afterwards.
    Ref<UXView> veil = UXView::makeWithFrame<UXView>(GFRect{{0, 0}, {320, 480}});
    veil->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    veil->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.4));
    Ref<UXView> card = UXView::makeWithFrame<UXView>(GFRect{{100, 180}, {120, 120}});
    card->setTag(1);
    // With all four margins flexible the card stays in the middle when the veil is resized. It
    // starts centred: (320 - 120) / 2 = 100 across and (480 - 120) / 2 = 180 down.
    card->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin |
                              UXViewAutoresizingFlexibleTopMargin | UXViewAutoresizingFlexibleBottomMargin);
    card->setBackgroundColor(UXColor::colorWithWhite_alpha(0.1, 0.85));
    Ref<UXActivityIndicatorView> spinner =
        UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
    // The point is in the card's own coordinates, half of its 120 points each way.
    spinner->setCenter(GFPoint{60, 60});
    spinner->startAnimating();
    card->addSubview(spinner.get());
    veil->addSubview(card.get());
    // The veil has to be the first top-level object, because that is the one addProofingVeilToView
    // takes.
    return UXNibContents{{veil}, {}};
}

}  // namespace

OB_REGISTERS(FLFlowingBookViewControllerView);

void FLFlowingBookViewControllerView::obRegister(OBRegistry& r) {
    r.def<FLFlowingBookViewControllerView, UXView>("FLFlowingBookViewControllerView");
}

FLFlowingBookViewController::FLFlowingBookViewController() = default;

// Cuts the ties through which other objects could still call the reader: the book observation, the
// gesture and button targets, the notifications, delayed selectors and the delegates. The chapters
// shown and the page-turning controller are counted references and may live on elsewhere, so their
// delegate is cleared and not left pointing here.
FLFlowingBookViewController::~FLFlowingBookViewController() {
    if (_tocIsVerticalObservation) _tocIsVerticalObservation->invalidate();
    dropViews();
    teardownNotifications();
    if (_performSelectorProxy) _performSelectorProxy->teardown();
    for (FLContentViewController* shown : {_primaryContentController.get(), _secondaryContentController.get()})
        if (shown) shown->setDelegate(nullptr);
    if (_navigationController) _navigationController->setDelegate(nullptr);
}

// --- Class set-up -------------------------------------------------------------------------------

void FLFlowingBookViewController::initialize() {
    // Every reader's set-up calls this, and only the first call does anything. A pagination
    // factory set after that first call therefore stays in force for readers made later.
    static std::once_flag once;
    std::call_once(once, [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(OBDictionary{
            {std::string(FLPageBookViewControllerShowPhysicalPagesKey), OBValue(false)},
            {std::string(FLDefaultAppearanceStyleKey), OBValue(int64_t(0))},
        });
        // The chapters' style manager learns all the themes up front, from white through night,
        // before any chapter can ask for one.
        for (int64_t style = StyleWhite; style <= StyleNight; ++style)
            ContentViewStyleManager::registerTheme(themeForStyle(style).get());
        FLBookViewController::setPaginationControllerFactory(&newPaginationControllerByName);
        // An application that registered its own builder for this name beforehand keeps it.
        if (!UXNib::hasBuilderForNibName(DXProofingVeilNibName))
            UXNib::registerBuilder_forNibName(std::string(DXProofingVeilNibName), &buildProofingVeil);
    });
}

const OBDictionary& FLFlowingBookViewController::themeMap() {
    // The map is allocated once and not freed, so references to it stay valid for the life of the
    // process, static destruction included.
    static const OBDictionary* map = [] {
        auto* m = new OBDictionary();
        const char* identifiers[] = {"VXThemePageWhite", "VXThemePageSepia", "VXThemePageGray", "VXThemePageNight"};
        // The position in the list is the style number, and the key is that number as text.
        // Reordering the identifiers would change what the stored appearance style means.
        for (int64_t i = 0; i < 4; ++i) m->set(std::to_string(i), OBValue(VXTheme::themeWithIdentifier(identifiers[i])));
        return m;
    }();
    return *map;
}

// Clamping first makes sure the key is one of those in the map, so a damaged stored number gives
// the white theme and not a null one.
Ref<VXTheme> FLFlowingBookViewController::themeForStyle(int64_t style) {
    return themeMap()[std::to_string(clampedStyle(style))].objectAs<VXTheme>();
}

// The pagination controller belongs to its own library, found by name so the reader runs without it.
Ref<OBObject> FLFlowingBookViewController::newPaginationControllerByName(DXBookInfo* book) {
    return FLBookViewController::newPaginationControllerByName(book);
}

// Read from the defaults on each call, so a style chosen elsewhere in the application is seen
// without telling this reader.
int64_t FLFlowingBookViewController::appearanceStyle() const {
    return clampedStyle(OBUserDefaults::standardUserDefaults()->integerForKey(FLDefaultAppearanceStyleKey));
}

// An orientation of 0 means sideways; any other value, or no book at all, scrolls down.
uint64_t FLFlowingBookViewController::scrollLayoutForBook(DXBookInfo* book) {
    return book && book->scrollModeOrientation() == 0 ? LayoutHorizontalScroll : LayoutVerticalScroll;
}

// Made on first use, because the book and its style can arrive before the view loads. Chapters are
// handed this same object, so a change to it concerns all of them.
FLFlowingBookPlistConfiguration* FLFlowingBookViewController::configuration() {
    if (!_configuration) _configuration = FLFlowingBookPlistConfiguration::make();
    return _configuration.get();
}

// Previews have a configuration of their own that starts out paged, so they show pages even while
// the book itself scrolls.
FLFlowingBookPlistConfiguration* FLFlowingBookViewController::configurationForPreview() {
    if (!_configurationForPreview) {
        _configurationForPreview = FLFlowingBookPlistConfiguration::make();
        _configurationForPreview->setLayout(LayoutPaged);
    }
    return _configurationForPreview.get();
}

// The proxy targets the reader, and the destructor tears it down so that no delayed call arrives
// afterwards.
VXPerformSelectorProxy* FLFlowingBookViewController::performSelectorProxy() {
    if (!_performSelectorProxy) _performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(this);
    return _performSelectorProxy.get();
}

// --- Creation ------------------------------------------------------------------------------------

void FLFlowingBookViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    // This has to come before the theme, style and layout are read below: it registers the default
    // values they fall back on and the themes they name.
    initialize();
    // Requests for page counts are held off until the reader is about to appear, when the flag is
    // cleared. Before that there is no final geometry to count with.
    _bypassRepagination = true;
    // No view has this size, so the first layout pass counts as a change of size.
    _sizeAfterLastLayout = GFSize{-1, -1};
    setTheme(themeForStyle(appearanceStyle()).get());
    _pendingAppearanceStyle = StyleNone;
    _layout = storedLayout();
    const int64_t style = appearanceStyle();
    // This is the style to go back to when automatic night mode ends. If the reader opens in
    // night, that may be the automatic mode's doing, so the style saved when a reader last went
    // away is used; any other style is its own answer.
    _styleBeforeAutoNight =
        style == StyleNight
            ? clampedStyle(OBUserDefaults::standardUserDefaults()->integerForKey(FLStyleBeforeAutoNightKey))
            : style;
    // With automatic night mode on, the light level may replace the theme set a few lines above,
    // so it is consulted after the style to return to is known.
    if (VXTheme::isAutoNightModeEnabled()) updateAppearanceFromLightLevelController(lightLevelController());
}

void FLFlowingBookViewController::impl_setBook(DXBookInfo* book) {
    // Setting the book already open changes nothing, so the style and layout in use are not reset.
    if (book == this->book()) return;
    // The old observation ends before the book is replaced; otherwise a change in the old book
    // could still switch the contents button.
    if (_tocIsVerticalObservation) _tocIsVerticalObservation->invalidate();
    _tocIsVerticalObservation = nullptr;
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("setBook:"), book);
    // Without a book there is nothing to observe or style. The base class has already let go of
    // the old one, and the style and layout stay as they were.
    if (!book) return;
    observeTocIsVertical(book);
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    styles->setLanguage(book->bookLanguage());
    styles->prewarmFontRegistration();
    // The setting has three states. Null and true both pass false below; just an explicit false
    // asks for the style with the original fonts.
    const OBValue global = book->useGlobalContentStyle();
    Ref<ContentStyle> style = styles->defaultStyleWithOriginalFonts(!global.isNull() && !global.boolValue());
    styles->setStyle(style.get());
    // Applied directly as well as through the style manager, because the reader listens for the
    // manager's notification only between appearing and disappearing, and a book is usually set
    // before that.
    applyStyle(style.get());
    // The layout is stored for all books but resolved for this one. A stored 2 becomes 3 in a book
    // that scrolls sideways, and either becomes paged where the book allows no scrolling. A paged
    // choice is left alone.
    if (configuration()->isScroll() || _layout == LayoutVerticalScroll || _layout == LayoutHorizontalScroll)
        _layout = book->isScrollModeDisabled() ? LayoutPaged : scrollLayoutForBook(book);
}

void FLFlowingBookViewController::observeTocIsVertical(DXBookInfo* book) {
    // The reader owns the observation and the observation owns the block, so a strong reference in
    // the block would keep the reader alive for good.
    Weak<FLFlowingBookViewController> weak(this);
    _tocIsVerticalObservation = obObserve(book, "tocIsVertical", 0, [weak](OBObject*, const OBDictionary&) {
        if (Ref<FLFlowingBookViewController> self = weak.lock()) self->updateTOCBarButtonEnabledState();
    });
}

// --- Content -------------------------------------------------------------------------------------

int64_t FLFlowingBookViewController::_ordinalCount() {
    if (!book()) return 0;
    // The closing upsell page counts as one more: a book of 12 reading documents gives 13 when
    // that page is wanted.
    return book()->readingDocumentCount() + (wantsUpsellPage() ? 1 : 0);
}

// Returns null for a missing or deleted book and for an ordinal outside the reading documents, so
// callers have to check. The delegate is set here, but theme, insets and configuration come later
// from dressContent, which also serves the controllers that are reused.
Ref<FLEPubContentViewController> FLFlowingBookViewController::_newContentViewControllerForOrdinal(int64_t ordinal) {
    DXBookInfo* book = this->book();
    if (!book || book->isDeleted() || ordinal < 0 || ordinal >= book->readingDocumentCount()) return nullptr;
    Ref<FLEPubContentViewController> content = FLEPubContentViewController::make();
    content->setOrdinal(ordinal);
    content->setBook(book);
    content->setSelectionHighlightType(selectionHighlightType());
    content->setDelegate(this);
    return content;
}

// The key is a location made for this one lookup, so the map has to compare locations by what they
// say and not by address. Returns null when the chapter has not been made or has been cleared.
FLContentViewController* FLFlowingBookViewController::_existingContentForOrdinal(int64_t ordinal) {
    auto found = contentViewControllers().find(FLLocation::makeWithOrdinal(ordinal));
    return found == contentViewControllers().end() ? nullptr : found->second.get();
}

// Runs whenever a controller is handed out, kept or new. A chapter made under an earlier theme or
// configuration is thereby brought up to date before it is shown again.
void FLFlowingBookViewController::dressContent(FLContentViewController* content, bool preview) {
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    if (chapter) chapter->setTheme(theme());
    else content->setTheme(theme());
    content->setSelectionHighlightType(selectionHighlightType());
    FLFlowingBookPlistConfiguration* c = preview ? configurationForPreview() : configuration();
    if (chapter) chapter->setConfiguration(c);
    else content->setConfiguration(c);
    // The loading indicator belongs to the scroll layouts, and previews go without one in any
    // layout.
    content->setShowsLoadingIndicator(!preview && c->isScroll());
    // The insets come from the main configuration for previews too; the upsell page has its own
    // set.
    content->setContentInsets(content->ordinal() == upsellOrdinal() ? configuration()->upsellContentInsets()
                                                                     : configuration()->contentInsets());
}

Ref<FLContentViewController> FLFlowingBookViewController::contentViewControllerForOrdinal_isPreview(int64_t ordinal,
                                                                                                    bool preview) {
    if (!book()) return nullptr;
    // This ordinal stands for the directory, which is content like a chapter but lies outside the
    // reading order. The result is null when the switcher's class is not there.
    if (ordinal == -101) return obCast<FLContentViewController>(Ref<OBObject>(directorySwitcher()));
    Ref<FLContentViewController> content;
    if (ordinal == upsellOrdinal()) {
        // The upsell page has a single shared controller, so there is no separate one to give to a
        // preview.
        if (preview) return nullptr;
        content = Ref(upsellContentViewController());
    } else if (ordinal < 0) {
        return nullptr;
    } else {
        // A preview does not borrow the kept controller: dressing it with the preview
        // configuration would change the page on screen.
        if (!preview) content = Ref(_existingContentForOrdinal(ordinal));
        if (!content) {
            content = _newContentViewControllerForOrdinal(ordinal);
            if (!content) return nullptr;
            // Previews in a scroll layout and documents outside the reading order stay uncached.
            if (book()->linearIndexForOrdinal(ordinal) != NotFound && content->isReusable() &&
                !(configuration()->isScroll() && preview))
                contentViewControllers()[FLLocation::makeWithOrdinal(ordinal)] = content;
        }
    }
    if (content) dressContent(content.get(), preview);
    return content;
}

Ref<FLContentViewController> FLFlowingBookViewController::contentViewControllerForDocument(FLDocument* document) {
    // No document, no content: null passes straight through, so the caller need not check first.
    return document ? contentViewControllerForOrdinal(int32_t(document->documentOrdinal())) : nullptr;
}

Ref<FLContentViewController> FLFlowingBookViewController::contentViewControllerForLocation_isPreview(FLLocation* location,
                                                                                                    bool preview) {
    if (!location) return nullptr;
    Ref<FLDocument> document = documentForLocation(location);
    // The document found for the location decides the ordinal. Just when none is found is the
    // location's own ordinal used.
    return contentViewControllerForOrdinal_isPreview(document ? document->documentOrdinal() : location->ordinal(), preview);
}

// Neighbours follow the reading order, not the ordinals. If the linear documents are 0, 2 and 3,
// the one before 2 is 0. The upsell page is preceded by the last linear document, and a document
// outside the order has nothing before it.
Ref<FLContentViewController> FLFlowingBookViewController::contentBeforeContent(FLContentViewController* content) {
    if (!content || !book()) return nullptr;
    const std::vector<Ref<FLDocument>>& linear = book()->linearDocuments();
    Ref<FLDocument> previous;
    if (content == upsellContentViewController() && content->ordinal() == upsellOrdinal()) {
        if (!linear.empty()) previous = linear.back();
    } else {
        const int64_t i = book()->linearIndexForOrdinal(content->ordinal());
        if (i != NotFound && i > 0) previous = linear[size_t(i - 1)];
    }
    Ref<FLContentViewController> before = previous ? contentViewControllerForOrdinal(previous->documentOrdinal()) : nullptr;
    if (before) before->setPageOffset(0);
    return before;
}

Ref<FLContentViewController> FLFlowingBookViewController::contentAfterContent(FLContentViewController* content) {
    // The upsell page closes the book, so nothing follows it.
    if (!content || !book() || content->ordinal() == upsellOrdinal()) return nullptr;
    const std::vector<Ref<FLDocument>>& linear = book()->linearDocuments();
    const int64_t i = book()->linearIndexForOrdinal(content->ordinal());
    if (i == NotFound) return nullptr;
    Ref<FLContentViewController> after;
    // Past the last linear document comes the upsell page if one is wanted, and otherwise null,
    // which ends the book.
    if (size_t(i + 1) < linear.size()) after = contentViewControllerForOrdinal(linear[size_t(i + 1)]->documentOrdinal());
    else if (size_t(i + 1) == linear.size() && wantsUpsellPage()) after = contentViewControllerForOrdinal(upsellOrdinal());
    // A kept chapter may still stand at the page it was left on, so it is sent back to its start
    // before it is shown as the next one.
    if (after) after->setPageOffset(0);
    return after;
}

Ref<FLContentViewController> FLFlowingBookViewController::coverContentViewController() {
    // A new controller on each call; covers are not put among the kept chapters.
    Ref<FLCoverContentViewController> cover = FLCoverContentViewController::make();
    cover->setBook(book());
    cover->setConfiguration(configuration());
    return cover;
}

// --- Views -----------------------------------------------------------------------------------------

void FLFlowingBookViewController::impl_loadView() {
    // Without an application object or a key window the screen's bounds serve as the first size.
    // The flexible mask lets the view follow its real container later.
    UXWindow* window = UXApplication::sharedApplication() ? UXApplication::sharedApplication()->keyWindow() : nullptr;
    const GFRect frame = window ? window->bounds() : UXScreen::mainScreen()->bounds();
    Ref<UXView> root = UXView::makeWithFrame<FLFlowingBookViewControllerView>(frame);
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setUserInteractionEnabled(true);
    setView(root.get());
}

void FLFlowingBookViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidLoad"));
    UXView* root = view();
    // The configuration measures through this view, so it is handed over before any frame or inset
    // is asked for below.
    configuration()->enviroment()->setView(root);
    _hideSelectionTapRecognizer =
        UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("hideSelectionTapGesture:"));
    _hideSelectionTapRecognizer->setDelegate(this);
    // A tap that hides the selection is used up by it and does not reach the page as well.
    _hideSelectionTapRecognizer->setCancelsTouchesInView(true);
    root->addGestureRecognizer(_hideSelectionTapRecognizer.get());
    _controlsTapRecognizer =
        UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("controlsTapGesture:"));
    _controlsTapRecognizer->setDelegate(this);
    // A tap for the controls leaves the touches alone, so the page underneath still receives them.
    _controlsTapRecognizer->setCancelsTouchesInView(false);
    // The controls tap waits until the selection tap has failed. Without this, one tap could both
    // clear a selection and toggle the bars.
    _controlsTapRecognizer->requireGestureRecognizerToFail(_hideSelectionTapRecognizer.get());
    root->addGestureRecognizer(_controlsTapRecognizer.get());

    _header = UXView::makeWithFrame<UXView>(GFRectZero);
    _header->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
    _header->setUserInteractionEnabled(true);
    _footer = UXView::makeWithFrame<UXView>(GFRectZero);
    _footer->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    _footer->setClipsToBounds(false);
    for (Ref<UXLabel>* label : {&_pageCountLabel, &_secondaryPageCountLabel}) {
        *label = UXLabel::make();
        (*label)->setBackgroundColor(UXColor::clearColor());
        (*label)->setOpaque(false);
        (*label)->setTextAlignment(UXTextAlignmentCenter);
    }
    _scrubber = FLScrubberControl::make();
    _scrubber->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // The reader acts when the finger lifts, inside the control or outside it, and not at each
    // step of the drag.
    _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrub:"),
                                                 UXControlEventTouchUpInside | UXControlEventTouchUpOutside);
    _scrubber->setLayoutDirection(UXUserInterfaceLayoutDirection(layoutDirection()));
    _scrubberCallout = FLScrubberCalloutView::make();
    // Transparent from the start, so the callout is in the view tree without being seen.
    _scrubberCallout->setAlpha(0);
    root->addSubview(_scrubberCallout.get());
    _scrubberCalloutWidth = 0;
    observeProofingNotifications(true);
    // Makes one bar that fills its parent's width and reports to the reader. The delegate set here
    // is cleared in dropViews before the bars are released.
    auto toolbar = [&](UXView* parent) {
        Ref<VXToolbar> bar = UXView::makeWithFrame<VXToolbar>(GFRectZero);
        bar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        bar->setDelegate(this);
        parent->addSubview(bar.get());
        return bar;
    };
    _topRightToolbar = toolbar(_header.get());
    UXViewSetVxIdentifier(_topRightToolbar.get(), "topRightToolbar");
    _bottomRightToolbar = toolbar(_footer.get());
    _topLeftToolbar = toolbar(_header.get());
    _bottomLeftToolbar = toolbar(_footer.get());
    root->addSubview(_header.get());
    root->addSubview(_footer.get());
    // The scrubber and the page labels join the footer after the two bottom bars and so lie above
    // them.
    _footer->addSubview(_scrubber.get());
    _footer->addSubview(_pageCountLabel.get());
    _footer->addSubview(_secondaryPageCountLabel.get());
    // The page-turning controller outlives released views: dropViews leaves it alone, and a second
    // load finds it here. Going back to pages from a scroll layout therefore returns the same
    // object.
    if (!_navigationController) {
        _navigationController = FLPageTurningViewController::make();
        _navigationController->setTheme(theme());
        _navigationController->setDelegate(this);
    }
    _navigationController->view()->setFrame(root->bounds());
    _navigationController->setConfiguration(configuration());
    updateSpineLocation();
    // Comes after the page-turning controller is made and configured, because that controller is
    // itself the one installed for the paged layout.
    setPageViewController(pageViewControllerForLayout(_layout).get());
    wireScrubber();
    // The chrome takes the theme the reader opens in as it takes a later one, from one place.
    themeChrome();
}

void FLFlowingBookViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillAppear:"), animated);
    // From here on requests for page counts go through. The layout is passed to the configuration
    // on the next line, before the first content is laid out with it.
    _bypassRepagination = false;
    configuration()->setLayout(_layout);
    // The view has no window before it is first shown, which tells a first appearance from a
    // return from another controller.
    const bool firstAppearance = !view()->window();
    if (firstAppearance || !firstContent()) {
        // The first document must not be laid out before its fonts are registered, or its pages
        // would be broken with substitute fonts.
        FLStyleManager::sharedInstance()->waitForFontRegistrationToComplete();
        // A reader made a window's root is not added to a parent, yet has nothing to show without this.
        // At compact width the scroll layouts lay their documents out again.
        if (auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get());
            scrolling && configuration()->enviroment() && configuration()->enviroment()->isCompactWidth())
            scrolling->scrollModeMustDie();
        // Coming back from a fullscreen movie leaves the page as it is. Otherwise the reader turns
        // to its starting place when it is being added to a parent or when it has no content yet.
        if (!_movieIsFullscreen && (isMovingToParentViewController() || !firstContent())) turnToInitialPage(false);
    }
    setControlsVisible_animated(true, false);
    setNeedsStatusBarAppearanceUpdate();
    // Paired with the teardown in viewWillDisappear. Both check a flag, so repeated appearances do
    // not add a second observer.
    setupNotifications();
    overlayAndAutoNightWillAppear(animated);
}

void FLFlowingBookViewController::contentViewControllerDidEnterFullscreen(FLContentViewController*) {
    // Anything presented, such as a popover, goes before the movie takes the screen. The flag then
    // keeps viewWillAppear from turning to the starting page when the movie ends.
    if (presentedViewController()) dismissViewControllerAnimated_completion(false, nullptr);
    _movieIsFullscreen = true;
}

void FLFlowingBookViewController::impl_viewWillLayoutSubviews() {
    using C = FLFlowingBookViewController;
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillLayoutSubviews"));
    applyConfigurationIfNeeded();
    // The place is moved out of the field before the jump. The jump can cause another layout pass,
    // and that pass must not find the place and jump again.
    if (_modalRestoreLocation) {
        Ref<FLLocation> target = _modalRestoreLocation;
        _modalRestoreLocation = nullptr;
        jumpToLocation_animated(target.get(), false);
    }
    // The results are dropped on purpose: calling these makes the items that do not exist yet, and
    // most of them also refresh their insets for the present width. The toolbar update below then
    // places them.
    for (UXBarButtonItem* (FLFlowingBookViewController::*item)() :
         {&C::tocBarButtonItem, &C::fontBarButtonItem, &C::searchBarButtonItem, &C::bookmarkBarButtonItem,
          &C::actionlessBookmarkBarButtonItem, &C::actionBarButtonItem, &C::jumpBackBarButtonItem,
          &C::jumpAheadBarButtonItem})
        (this->*item)();
    updateToolbars(false);
}

void FLFlowingBookViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidLayoutSubviews"));
    const GFSize size = view()->bounds().size;
    // Layout passes come for many reasons, and only a new size needs the work below. Without the
    // check the layout changes a transition makes would start the next transition.
    if (size.width == _sizeAfterLastLayout.width && size.height == _sizeAfterLastLayout.height) return;
    _sizeAfterLastLayout = size;
    // The size is recorded during a rotation too, but the transition already running does the
    // work. This is the path for sizes that change without a coordinator, such as the first
    // layout.
    if (!_isRotating) prepareViewSizeTransition_withTransitionCoordinator(size, nullptr);
}

void FLFlowingBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidAppear:"), animated);
    overlayDidAppear(animated);
    // A place still unused after the layout passes of appearing is dropped, so it cannot pull the
    // reader away later.
    _modalRestoreLocation = nullptr;
    paginationUpdateRequired();
}

void FLFlowingBookViewController::impl_viewWillDisappear(bool animated) {
    // The page shown is saved while the content is still up, so coming back has a place to return
    // to.
    setLocation(currentLocation().get());
    teardownNotifications();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillDisappear:"), animated);
}

void FLFlowingBookViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidDisappear:"), animated);
    // The old theme's snapshot goes with the reader, and a style waiting for it comes now.
    endThemeChangeFade();
    // Another controller covers the reader but the book stays open, so automatic night mode goes
    // on and nothing is stored.
    if (presentedViewController()) return;
    if (VXTheme::isAutoNightModeEnabled()) disableAutoNightMode();
    // Read back when a reader opens in the night style, to know which style comes after it.
    OBUserDefaults::standardUserDefaults()->setInteger(_styleBeforeAutoNight, FLStyleBeforeAutoNightKey);
}

void FLFlowingBookViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    // Here the system announces the size and brings a coordinator, so the steps run with its
    // animation. The layout pass that follows finds the rotation flag set and does not start a
    // second transition.
    prepareViewSizeTransition_withTransitionCoordinator(size, coordinator);
}

// --- Size transitions --------------------------------------------------------------------------

void FLFlowingBookViewController::jumpAfterSizeTransition(bool animated) {
    // The place saved for this transition comes first; without one the reader's own location is
    // used. If both are null no jump is made and the content stays where it is.
    Ref<FLLocation> target = _rotateLocation ? _rotateLocation : Ref(location());
    if (section() == 1) {
        // The directory stays the content in pages, laid out for the new size.
        if (auto* switcher = dynamic_cast<FLContentViewController*>(directorySwitcher()); switcher && !configuration()->isScroll())
            _turnToContent_location_pageOffset_waitForContentLoad_animated(switcher, nullptr, 0, false, animated);
        return;
    }
    if (target) jumpToLocation_animated(target.get(), animated);
}

// Saves a place, marks the configuration stale, and splits the rest into a block that runs with
// the animation and one that runs after it. The size argument is not used: the new frames come
// from the configuration, which measures the view.
void FLFlowingBookViewController::prepareViewSizeTransition_withTransitionCoordinator_animated(GFSize, OBObject* coordinator,
                                                                                                bool animated) {
    // One transition at a time. The layout passes caused by this one lead back here, and the
    // completion block clears the flag.
    if (_isRotating) return;
    _isRotating = true;
    const bool scroll = configuration()->isScroll();
    UXApplication* app = UXApplication::sharedApplication();
    const bool background = app && app->applicationState() == UXApplicationStateBackground;
    // A place asked for whose document is still loading (a book opened at a link's place) stays the place.
    Ref<FLContentViewController> asked = location() && !_rotateLocation ? contentViewControllerForLocation(location()) : nullptr;
    if (asked && !asked->isContentLoaded()) {
        // The pages on screen say nothing about a place whose document is still loading, so the
        // requested place is kept as it stands.
        _rotateLocation = Ref(location());
    } else if ((scroll && background && !_rotateLocation) || !isLocationVisible(location())) {
        // Back in the navigation history, the current entry says where the reader is. At the top
        // of the history, or without one, the fallback below supplies the place.
        if (FLNavigationHistory* history = navigationHistory(); history && !history->isAtTopOfStack())
            if (FLHistoryEntity* entry = history->currentEntity().get()) _rotateLocation = Ref(entry->location());
        // Scrolling in the foreground takes the resume location even when the history gave one; in
        // the other cases it just fills a gap.
        if ((scroll && !background) || !_rotateLocation) _rotateLocation = resumeLocation();
        if (auto* range = dynamic_cast<FLEpubLocation*>(_rotateLocation.get())) range->setSinglePage(true);
    }
    // These loads were waiting for pages in the old geometry, so they are forgotten and not
    // carried over to the new one.
    _waitingContent.clear();
    // Holds off the requests that the intermediate steps would make. The completion block lifts
    // this and then asks once, in the final geometry.
    _bypassRepagination = true;
    configuration()->invalidate();
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // With a coordinator its animation already carries the change, so the jump itself is made
    // without one.
    const bool animateJump = animated && !transition;
    Weak<FLFlowingBookViewController> weak(this);
    // The block may run long after this method returns, so it holds the reader weakly and does
    // nothing if the reader is gone.
    auto alongside = [weak, scroll, animateJump](UXViewControllerTransitionCoordinatorContext*) {
        Ref<FLFlowingBookViewController> self = weak.lock();
        if (!self) return;
        self->setSearchResult(nullptr);
        self->applyConfiguration();
        // Scrolling pages jump during the animation, so the text moves along with the new size.
        // Paged content jumps in the completion block instead, once the new frames are in place.
        if (self->section() == 0 && scroll) self->jumpAfterSizeTransition(animateJump);
    };
    auto completion = [weak, scroll, animateJump](UXViewControllerTransitionCoordinatorContext*) {
        Ref<FLFlowingBookViewController> self = weak.lock();
        if (!self) return;
        // Both flags are cleared before the jump and the page count request further down, because
        // those would otherwise be held back by them.
        self->_isRotating = false;
        self->_bypassRepagination = false;
        // The kept chapters count their pages again in the new geometry, and so does the book.
        for (auto& [key, content] : ContentMap(self->contentViewControllers())) content->setNeedsRestyle();
        if (!scroll) self->jumpAfterSizeTransition(animateJump);
        self->paginationUpdateRequired();
        // The saved places served this change only. Left set, they would override the reader's
        // real location at the next one.
        self->_rotateLocation = nullptr;
        self->_styleChangeSavedLocation = nullptr;
    };
    if (transition) {
        transition->animateAlongsideTransition_completion(alongside, completion);
    } else {
        // Without a coordinator both blocks run at once and in the same order, so the two cases
        // share their steps.
        alongside(nullptr);
        completion(nullptr);
    }
}

// While the old theme's snapshot fades, the screen does not turn, since the snapshot was taken at
// the present size.
bool FLFlowingBookViewController::impl_shouldAutorotate() {
    return obSendSuper<bool>(this, obClassOf<FLBookViewController>(), OB_SEL("shouldAutorotate")) &&
           !_themeChangeTransitionView;
}

bool FLFlowingBookViewController::window_shouldAutorotateToInterfaceOrientation(OBObject*, int64_t orientation) {
    // The request is refused but remembered, so it need not be lost when the fade ends.
    if (_themeChangeTransitionView) {
        _pendingOrientation = orientation;
        return false;
    }
    // The mask has one bit for each orientation: orientation 1 tests the bit with value 2,
    // orientation 3 the one with value 8. The range check keeps the shift within the 64 bits of
    // the mask.
    return shouldAutorotate() && orientation >= 0 && orientation < 64 &&
           (supportedInterfaceOrientations() & (uint64_t(1) << orientation));
}

// --- Layout queries ------------------------------------------------------------------------------

bool FLFlowingBookViewController::flHasSpreadPages() {
    // The contents can lay out differently from the chapters, so the section decides which of the
    // two answers counts.
    return section() == 1 ? configuration()->tocHasSpreadPages() : configuration()->contentHasSpreadPages();
}

// A spread has its spine in the middle. A single page has it on the side the book is bound: at the
// far edge when pages run right to left, at the near edge otherwise.
int64_t FLFlowingBookViewController::spineLocation() {
    if (flHasSpreadPages()) return SpineLocationMid;
    return pageProgressionDirection() == 1 ? SpineLocationMax : SpineLocationMin;
}

// The order is top left, top right, bottom left, bottom right, and callers index into it. Missing
// bars are skipped, so the positions hold just while all four exist; before the view loads the
// list is empty.
std::vector<Ref<VXToolbar>> FLFlowingBookViewController::toolbars() const {
    std::vector<Ref<VXToolbar>> bars;
    for (const Ref<VXToolbar>& bar : {_topLeftToolbar, _topRightToolbar, _bottomLeftToolbar, _bottomRightToolbar})
        if (bar) bars.push_back(bar);
    return bars;
}

// --- Notifications and theme -------------------------------------------------------------------------

void FLFlowingBookViewController::setupNotifications() {
    // A second registration would make the reader handle each change twice.
    if (_areNotificationsSetup) return;
    _areNotificationsSetup = true;
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, OB_SEL("styleDidChange:"), FLStyleManagerDidChangeStyleNotification, FLStyleManager::sharedInstance());
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, OB_SEL("paginationDataLoaded:"), kPaginationDataLoadedNotification, nullptr);
}

void FLFlowingBookViewController::teardownNotifications() {
    // Called on disappearing and again from the destructor; the flag makes the second call
    // harmless.
    if (!_areNotificationsSetup) return;
    _areNotificationsSetup = false;
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, FLStyleManagerDidChangeStyleNotification,
                                                                      FLStyleManager::sharedInstance());
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, kPaginationDataLoadedNotification, nullptr);
}

// --- Page numbers ------------------------------------------------------------------------------------

void FLFlowingBookViewController::paginationDataLoaded(OBNotification* notification) {
    // The observer was added without naming a sender, so counts loaded for other books arrive here
    // as well and are dropped.
    if (!notification || !paginationController() || notification->object() != paginationController()) return;
    updatePageNumber();
}

std::pair<int64_t, int64_t> FLFlowingBookViewController::currentPageNumberAndTotal() {
    return pageNumberAndTotalOf(firstContent());
}

std::pair<int64_t, int64_t> FLFlowingBookViewController::pageNumberAndTotalOf(FLContentViewController* content) {
    return content ? pageNumberAndTotalOf(content, content->effectivePageOffset()) : std::pair{NotFound, NotFound};
}

std::pair<int64_t, int64_t> FLFlowingBookViewController::pageNumberAndTotalOf(FLContentViewController* content, int64_t offset) {
    // An ordinal below zero, such as the directory's, has no page number, and NotFound as an
    // offset means that no page is known.
    if (!content || content->ordinal() < 0 || offset < 0 || offset == NotFound) return {NotFound, NotFound};
    static const OBSel totalSel = obSel("pageTotal");
    OBObject* pagination = paginationController();
    // The pagination controller is known here just as an object, so it is asked first whether it
    // answers. Without one the reader still numbers pages within the chapter.
    if (pagination && obRespondsToSelector(pagination, totalSel)) {
        const int64_t total = obSendBoxed(pagination, totalSel).longLongValue();
        // The total is stored even when it is NotFound, so the reader's page count goes blank
        // while the book is being counted again.
        setPageCount(total);
        if (total == NotFound) return {NotFound, NotFound};
        Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(content->ordinal(), offset);
        return {pageNumberForLocation(page.get()), total};
    }
    // Without whole-book numbers the chapter counts its own pages.
    const int64_t total = content->totalPages();
    if (total <= 0) return {NotFound, NotFound};
    // Offsets count from 0 and page numbers from 1: offset 4 in a chapter of 12 pages gives 5 and
    // 12.
    return {offset + 1, total};
}

std::string FLFlowingBookViewController::pageNumberText(FLContentViewController* content, int64_t pageOffset) {
    const auto [page, total] = pageNumberAndTotalOf(content, pageOffset);
    // With printed pages shown, the labels of the chapter's page stand in for the number.
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    // The choice is stored for every book; one without a page list keeps its own numbers.
    if (chapter && showPhysicalPages()) {
        const OBArray titles = chapter->pageTitlesForPageOffset(pageOffset);
        // A laid-out page can cover several printed ones. Its first and last labels then make a
        // range, so 12, 13 and 14 read as 12-14; a single label stands alone, and no label gives
        // an empty text and not the computed number.
        if (titles.size() >= 2) {
            std::string format = localized("PageRange");
            // A missing translation comes back empty or as the key itself; both are replaced by a
            // plain pattern, so the key is not shown to the reader.
            if (format.empty() || format == "PageRange") format = "%@-%@";
            return formatted(format, {titles.front().string(), titles.back().string()});
        }
        return titles.empty() ? std::string() : titles.front().string();
    }
    // The number appears only when 1 <= page <= total. While counts are changing the two can
    // disagree, and then nothing is shown.
    if (page == NotFound || total == NotFound || page < 1 || total < page) return {};
    // With the bars hidden the text is just the number, such as 5; with them shown it reads 5 of
    // 12.
    if (!controlsVisible()) return std::to_string(page);
    std::string format = localized("Page_Range_Print_Formatter");
    if (format.empty() || format == "Page_Range_Print_Formatter") format = "%@ of %@";
    return formatted(format, {std::to_string(page), std::to_string(total)});
}

std::vector<FLFlowingBookViewController::Slot> FLFlowingBookViewController::visiblePages() {
    std::vector<Slot> pages;
    // The blank sheet that fills out a spread is content too, but it has no page to number, so it
    // counts as an empty side.
    FLContentViewController* left = isBlankContent(_primaryContentController.get()) ? nullptr : _primaryContentController.get();
    FLContentViewController* right = isBlankContent(_secondaryContentController.get()) ? nullptr : _secondaryContentController.get();
    // Set when exactly one side has real content; with both sides filled, or neither, it is null.
    FLContentViewController* alone = left && !right ? left : (right && !left ? right : nullptr);
    if (alone && flHasSpreadPages() && visiblePageCountOf(alone) > 1) {
        // One chapter shows both pages, from the earlier (right to left its offset is the later one).
        const int64_t earlier = alone->effectivePageOffset();
        // A chapter alone at offset 6 gives offsets 6 and 7, both pointing at the same controller.
        for (int64_t offset : {earlier, earlier + 1}) pages.push_back({Ref(alone), offset});
        return pages;
    }
    // The first and last content are the same controller when a single page is shown, and the
    // comparison keeps it from being listed twice.
    for (FLContentViewController* shown : {firstContent(), lastContent()})
        if (shown && (pages.empty() || pages.front().content.get() != shown))
            pages.push_back({Ref(shown), shown->effectivePageOffset()});
    return pages;
}

void FLFlowingBookViewController::impl_contentViewReady(FLContentViewController* controller) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("contentViewReady:"), controller);
    const bool shown = controller && (controller == _primaryContentController.get() || controller == _secondaryContentController.get());
    // Kept chapters off screen also report that they are ready, but they cannot change the number
    // shown.
    if (shown) updatePageNumber();
    // Runs for any chapter, shown or not, because a load may be waiting for one that is still off
    // screen.
    runPendingContentLoads(controller);
    // Its pages are counted now, so the reach ahead of a page shown is known.
    if (shown) _preloadContentIfNecessary();
    // Laid out, a chapter alone may turn out to end its document or to start on the wrong side: the
    // facing page is chosen again.
    if (controller && flHasSpreadPages() && controller == _primaryContentController.get() && !_secondaryContentController) {
        // Two cases lead to a new choice: the page is the last of its document, say offset 6 of 7,
        // or it is the first and its number is odd or not known. The start is looked up just for
        // offset 0; elsewhere the 0 put in its place is not read.
        const int64_t offset = controller->pageOffset();
        const int64_t start = offset == 0 ? pageNumberForOrdinal_pageOffset(controller->ordinal(), 0) : 0;
        if (offset == controller->totalPages() - 1 || (offset == 0 && (start == NotFound || start % 2 != 0)))
            _turnToContent_location_pageOffset_waitForContentLoad_animated(controller, nullptr, offset, false, false);
    }
}

void FLFlowingBookViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("vx_themeDidChange"));
    // The status bar depends on night mode, and on the upsell page this is settled right as the
    // theme changes.
    if (FLIsUpsellPage(_primaryContentController.get()))
        setOverlayWindowVisible_animated_adjustStatusBar(theme() && theme()->isNight(), true, true);
    // Sent through the runtime, so a chapter's web view takes the theme too.
    for (auto& [ordinal, controller] : ContentMap(contentViewControllers()))
        obSend<void>(controller.get(), OB_SEL("setTheme:"), theme());
    if (_navigationController) _navigationController->setTheme(theme());
    if (_directorySwitcher) flSendIfAnswered(_directorySwitcher.get(), "setTheme:", {OBValue(theme())});
    if (FLContentViewController* upsell = upsellContentViewController()) upsell->setTheme(theme());
    // The directory's lists are told to reload after the switcher has the new theme, so their rows
    // are built with its colours.
    reloadDirectory();
    updateAppearance();
    // Sent last, when the chapters, the directory and the bars have the theme, so a listener that
    // looks at the reader finds it already changed.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DXAssetAppearanceDidChangeNotification, this);
}

// --- Keyboard ----------------------------------------------------------------------------------------

bool FLFlowingBookViewController::bookCanBeBookmarked() {
    Ref<FLLocation> place = currentLocation();
    // The directory has a place with a negative ordinal, and a bookmark there would point at no
    // page.
    return book() && place && place->ordinal() >= 0;
}

bool FLFlowingBookViewController::isPageBookmarked() { return !visiblePageBookmarks().empty(); }

std::vector<Ref<UXKeyCommand>> FLFlowingBookViewController::impl_keyCommands() {
    auto command = [](std::string_view input, uint64_t modifiers, const char* action, std::string_view title) {
        // A command without a title still works but is not listed among the discoverable
        // shortcuts, as for the space bar and the page keys.
        return title.empty()
                   ? UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string(input), modifiers, obSel(action))
                   : UXKeyCommand::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(
                         std::string(input), modifiers, obSel(action), localized(title));
    };
    // Chapter commands swap their arrows here because their actions have a fixed direction. The
    // plain arrows are not swapped, since turnPages turns them round itself.
    const bool rtl = vx_isRTL();
    std::vector<Ref<UXKeyCommand>> commands = {
        command(UXKeyInputRightArrow, 0, "nextPageKeyCommand:", "Keyboard_Next_Page"),
        command(" ", 0, "nextPageKeyCommand:", ""),
        command(UXKeyInputLeftArrow, 0, "previousPageKeyCommand:", "Keyboard_Previous_Page"),
        command(UXKeyInputPageDown, 0, "pageDownKeyCommand:", ""),
        command(UXKeyInputPageUp, 0, "pageUpKeyCommand:", ""),
        command(rtl ? UXKeyInputLeftArrow : UXKeyInputRightArrow, UXKeyModifierCommand, "nextChapterKeyCommand:",
                "Keyboard_Next_Chapter"),
        command(rtl ? UXKeyInputRightArrow : UXKeyInputLeftArrow, UXKeyModifierCommand, "previousChapterKeyCommand:",
                "Keyboard_Previous_Chapter"),
    };
    // The list is built anew on each request, so the title follows the page: it offers to remove
    // the bookmark where there is one and to add it where there is none.
    if (bookCanBeBookmarked())
        commands.push_back(command("b", UXKeyModifierCommand, "bookmarkKeyCommand:",
                                   isPageBookmarked() ? "Keyboard_Remove_Bookmark" : "Keyboard_Bookmark_Page"));
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    // The size keys are offered just while the font can still change in that direction, so at the
    // largest size there is no command for a further increase.
    if (styles->canIncreaseFontSize()) commands.push_back(command("=", 0, "adjustFontKeyCommand:", "Keyboard_Increase_Font_Size"));
    if (styles->canDecreaseFontSize()) commands.push_back(command("-", 0, "adjustFontKeyCommand:", "Keyboard_Decrease_Font_Size"));
    if (_searchButton && _searchButton->isEnabled()) commands.push_back(command("f", UXKeyModifierCommand, "searchKeyCommand:", "Search"));
    return commands;
}

void FLFlowingBookViewController::turnPages(int64_t direction) {
    // On screen 0 is the right-hand side: the next page, unless the book reads right to left.
    const bool forward = (direction == 0) != vx_isRTL();
    // Direction 0 moves forward in a book read left to right and back in one read right to left;
    // direction 1 does the opposite. The turn is animated only when the reader is in a window.
    turnPages_animated(forward ? 1 : -1, view() && view()->window());
}

void FLFlowingBookViewController::nextPageKeyCommand(OBObject*) { turnPages(0); }
void FLFlowingBookViewController::previousPageKeyCommand(OBObject*) { turnPages(1); }
// Page down and page up mean onwards and backwards in the text, whichever way the book reads, so
// they do not pass through the mirroring in turnPages.
void FLFlowingBookViewController::pageDownKeyCommand(OBObject*) { turnPages_animated(1, view() && view()->window()); }
void FLFlowingBookViewController::pageUpKeyCommand(OBObject*) { turnPages_animated(-1, view() && view()->window()); }
void FLFlowingBookViewController::nextChapterKeyCommand(OBObject*) { smartTurnToNextChapter(); }
void FLFlowingBookViewController::previousChapterKeyCommand(OBObject*) { smartTurnToPreviousChapter(); }

void FLFlowingBookViewController::bookmarkKeyCommand(OBObject* sender) {
    if (isPageBookmarked()) unbookmarkPage(sender);
    else bookmarkPage(sender);
}

void FLFlowingBookViewController::adjustFontKeyCommand(UXKeyCommand* command) {
    if (!command) return;
    // The same action serves both keys, so the input tells them apart. These two strings have to
    // match the ones given to the key commands.
    if (command->input() == "-") FLStyleManager::sharedInstance()->decreaseFontSize();
    else if (command->input() == "=") FLStyleManager::sharedInstance()->increaseFontSize();
}

void FLFlowingBookViewController::searchKeyCommand(OBObject*) { showSearch(_searchButton.get()); }

// --- Toolbar items ------------------------------------------------------------------------------------

namespace {

using Items = std::vector<Ref<UXBarButtonItem>>;

void append(Items& items, UXBarButtonItem* item) {
    // Items supplied by the host, such as the buy button, can be null and are left out of the row
    // instead of leaving a gap.
    if (item) items.push_back(Ref(item));
}

}  // namespace

// The main bundle may replace any of the reader's pictures by name.
Ref<UXImage> FLFlowingBookViewController::readerImage(std::string_view name) {
    if (Ref<UXImage> own = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), nullptr))
        return own;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<FLFlowingBookViewController>()), nullptr);
}

Ref<FLToolbarButton> FLFlowingBookViewController::newButton() {
    Ref<FLToolbarButton> button = FLToolbarButton::make();
    if (VXTheme* t = theme()) t->stylizeToolbarButton(button.get());
    button->setMultipleTouchEnabled(false);
    // While one button is held the others take no touch, so two actions cannot start together.
    button->setExclusiveTouch(true);
    return button;
}

void FLFlowingBookViewController::updateInsetsOfButton_isLeftmost_isRightmost(FLToolbarButton* button, bool leftmost,
                                                                               bool rightmost) {
    if (!button) return;
    // A side that lies at the end of the bar gets no inner space, the other side 5 points at
    // compact width and 7 otherwise. A button in the middle of a wide row is thus 14 points wider
    // than its picture.
    const GFFloat inner = isViewLoaded() && vx_isCompactWidth(view()) ? 5 : 7;
    button->setContentEdgeInsets(GFEdgeInsets{0, leftmost ? 0 : inner, 0, rightmost ? 0 : inner});
    // Negative insets enlarge the area that takes the touch: 10 points above and below, 15 towards
    // the bar's end and 5 towards a neighbour, so neighbouring areas grow less than the free ends.
    button->setTouchInsets(GFEdgeInsets{-10, leftmost ? GFFloat(-15) : GFFloat(-5), -10, rightmost ? GFFloat(-15) : GFFloat(-5)});
    // The size depends on the insets just set, so fitting comes last.
    button->sizeToFit();
}

UXBarButtonItem* FLFlowingBookViewController::toolbarItem(Ref<UXBarButtonItem>& item, Ref<FLToolbarButton>& button,
                                                          std::string_view image, const char* action) {
    // An existing item is returned as it is. This matters beyond saving work: adding the target
    // again could make one tap act more than once.
    if (item) return item.get();
    button = newButton();
    // Callers that set a title or a picture of their own pass no name. The template mode makes the
    // picture take the tint colour, which tintToolbarIcons supplies from the theme.
    if (Ref<UXImage> icon = image.empty() ? nullptr : readerImage(image))
        button->setImage_forState(icon->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
    if (action) button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    button->sizeToFit();
    item = UXBarButtonItem::makeWithCustomView(button);
    tintToolbarIcons();
    return item.get();
}

void FLFlowingBookViewController::tintToolbarIcons() {
    VXTheme* t = theme();
    Ref<UXColor> colour = t ? t->buttonTitleColor() : nullptr;
    // Only buttons with template pictures that follow the title colour are listed. The bookmark is
    // left out, and the resume and jump buttons are dressed where they are made. Without a theme
    // the colour is null and the tint is cleared.
    for (const Ref<FLToolbarButton>& button : {_libraryButton, _tocButton, _fontButton, _searchButton, _actionButton})
        if (button) button->setTintColor(colour);
}

UXBarButtonItem* FLFlowingBookViewController::edgeToolbarItem(Ref<UXBarButtonItem>& item, Ref<FLToolbarButton>& button,
                                                              std::string_view image, const char* action, bool leftmost,
                                                              bool rightmost) {
    // The item is made once, but the insets are set on every call, because the width class and the
    // button's neighbours can change between calls.
    toolbarItem(item, button, image, action);
    updateInsetsOfButton_isLeftmost_isRightmost(button.get(), leftmost, rightmost);
    return item.get();
}

UXBarButtonItem* FLFlowingBookViewController::libraryBarButtonItem() {
    return edgeToolbarItem(_libraryBarButtonItem, _libraryButton, "fl_tb_icon_back_chevron", "showLibrary:", true, false);
}

// Goes through the runtime by name, so a class that registers its own version under that selector
// has it used. The implementation below is the one registered here.
UXBarButtonItem* FLFlowingBookViewController::tocBarButtonItem() { return obSend<UXBarButtonItem*>(this, OB_SEL("_tocBarButtonItem")); }

UXBarButtonItem* FLFlowingBookViewController::impl_tocBarButtonItem() {
    UXBarButtonItem* item = edgeToolbarItem(_tocBarButtonItem, _tocButton, "fl_tb_icon_list", "showTOC:", false, false);
    // The contents may become known between two calls, so the state is refreshed each time the
    // item is asked for.
    updateTOCBarButtonEnabledState();
    return item;
}

UXBarButtonItem* FLFlowingBookViewController::resumeBarButtonItem() {
    // Title, font and insets are set once; a call for an existing item returns before them.
    if (_resumeBarButtonItem) return _resumeBarButtonItem.get();
    toolbarItem(_resumeBarButtonItem, _resumeButton, {}, "resume:");
    _resumeButton->setTitle_forState(localized("Page_Resume"), UXControlStateNormal);
    _resumeButton->titleLabel()->setFont(UXFont::systemFontOfSize(17));
    _resumeButton->setContentEdgeInsets(GFEdgeInsets{0, 0, 0, 12});
    if (VXTheme* t = theme()) t->stylizeButton(_resumeButton.get());
    // Making the item already fitted the button, but before it had a title, so it is fitted again.
    _resumeButton->sizeToFit();
    return _resumeBarButtonItem.get();
}

UXBarButtonItem* FLFlowingBookViewController::fontBarButtonItem() {
    return edgeToolbarItem(_fontBarButtonItem, _fontButton, "fl_tb_icon_appearance", "showFontPicker:", false, false);
}

UXBarButtonItem* FLFlowingBookViewController::searchBarButtonItem() {
    // Search ends the row only when no bookmark button follows it, and just then does it get the
    // insets for the bar's edge.
    return edgeToolbarItem(_searchBarButtonItem, _searchButton, "fl_tb_icon_search", "showSearch:", false, !shouldAddBookmarkButton());
}

UXBarButtonItem* FLFlowingBookViewController::bookmarkBarButtonItem() {
    return edgeToolbarItem(_bookmarkBarButtonItem, _bookmarkButton, "fl_tb_icon_bookmark-N", "bookmarkPage:", false, true);
}

UXBarButtonItem* FLFlowingBookViewController::actionlessBookmarkBarButtonItem() {
    if (!_actionlessBookmarkBarButtonItem) {
        toolbarItem(_actionlessBookmarkBarButtonItem, _actionlessBookmarkButton, {}, nullptr);
        // The ribbon in its own colours: the disabled state's picture, never tinted.
        _actionlessBookmarkButton->setImage_forState(readerImage("fl_tb_icon_bookmark-P"), UXControlStateDisabled);
        // The ribbon is set as the disabled state's picture, so the button must be disabled to
        // show it. It has no action either: with the bars hidden it is a mark and not a control.
        _actionlessBookmarkButton->setEnabled(false);
    }
    updateInsetsOfButton_isLeftmost_isRightmost(_actionlessBookmarkButton.get(), false, true);
    return _actionlessBookmarkBarButtonItem.get();
}

UXBarButtonItem* FLFlowingBookViewController::actionBarButtonItem() {
    return edgeToolbarItem(_actionBarButtonItem, _actionButton, "fl_tb_icon_share", "showActionControls:", false, true);
}

UXBarButtonItem* FLFlowingBookViewController::jumpBackBarButtonItem() {
    if (!_jumpBackBarButtonItem) {
        toolbarItem(_jumpBackBarButtonItem, _jumpBackButton, {}, "jumpBackSelected:");
        _jumpBackButton->setContentVerticalAlignment(UXControlContentVerticalAlignmentCenter);
        // Each jump title leans towards its own end of the bottom row, this one to the left and
        // the one ahead to the right.
        _jumpBackButton->setContentHorizontalAlignment(UXControlContentHorizontalAlignmentLeft);
        dressJumpButton(_jumpBackButton.get());
    }
    return _jumpBackBarButtonItem.get();
}

UXBarButtonItem* FLFlowingBookViewController::jumpAheadBarButtonItem() {
    if (!_jumpAheadBarButtonItem) {
        toolbarItem(_jumpAheadBarButtonItem, _jumpAheadButton, {}, "jumpAheadSelected:");
        _jumpAheadButton->setContentVerticalAlignment(UXControlContentVerticalAlignmentCenter);
        _jumpAheadButton->setContentHorizontalAlignment(UXControlContentHorizontalAlignmentRight);
        dressJumpButton(_jumpAheadButton.get());
    }
    return _jumpAheadBarButtonItem.get();
}

void FLFlowingBookViewController::updateTOCBarButtonEnabledState() {
    // A null value means the contents are not known yet. Both true and false count as known, so a
    // book with ordinary horizontal contents enables the button too.
    if (_tocButton) _tocButton->setEnabled(book() && !book()->tocIsVertical().isNull());
}

Ref<UXLabel> FLFlowingBookViewController::makeHeaderLabel(const std::string& text) {
    Ref<UXLabel> label = UXLabel::make();
    label->setBackgroundColor(UXColor::clearColor());
    label->setOpaque(false);
    const bool phone = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPhone;
    label->setFont(UXFont::boldSystemFontOfSize(phone ? 14 : 17));
    label->setMinimumScaleFactor(10.0 / 17.0);
    label->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setTextAlignment(UXTextAlignmentCenter);
    // A long title loses its middle, so its beginning and end stay readable.
    label->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    label->setText(text);
    if (VXTheme* t = theme()) label->setTextColor(t->headerTextColor());
    return label;
}

UXLabel* FLFlowingBookViewController::titleLabel() {
    // The text is taken from the book when the label is made. dropViews releases the label, and
    // the next request then reads the book again.
    if (!_titleLabel) _titleLabel = makeHeaderLabel(book() ? book()->bookTitle() : std::string());
    return _titleLabel.get();
}

UXLabel* FLFlowingBookViewController::authorLabel() {
    if (!_authorLabel) _authorLabel = makeHeaderLabel(book() ? book()->bookAuthor() : std::string());
    return _authorLabel.get();
}

// At regular width the title is shown in any case. At compact width it gives way to the buttons
// while the controls are up, and a scrolling book leaves it out altogether; in pages the contents
// section keeps it.
bool FLFlowingBookViewController::shouldShowTitle() {
    const bool compact = isViewLoaded() && vx_isCompactWidth(view());
    bool show = true;
    if (section() != 1 && compact) show = !controlsVisible();
    if (configuration()->isScroll() && compact) show = false;
    return show;
}

UXBarButtonItem* FLFlowingBookViewController::buyBarButtonItem() {
    Ref<OBObject> host = assetViewControllerDelegate();
    // The host is asked once and its answer kept, even if that is no button. While the host or the
    // book is missing the question is not used up, so a later call can still ask.
    if (_buyItemAsked || !host || !book()) return _buyBarButtonItem.get();
    _buyItemAsked = true;
    const OBValue item = flSendIfAnswered(host.get(), "assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:",
                                          {OBValue(static_cast<OBObject*>(this)), OBValue(book()->sampleContent().boolValue()),
                                           OBValue(book()->isPreorder().boolValue()), OBValue(book()->storeId())});
    // The host may answer with nothing or with something that is not an item; both leave the row
    // without a buy button.
    _buyBarButtonItem = item.isObject() ? obCast<UXBarButtonItem>(item.object()) : nullptr;
    return _buyBarButtonItem.get();
}

Ref<UXBarButtonItem> FLFlowingBookViewController::minifiedBarButtonItem() {
    // Unlike the buy button this one is asked for on each update, so the host can change or
    // withdraw it at any time.
    const OBValue item = flSendIfAnswered(assetViewControllerDelegate().get(), "assetViewControllerMinifiedBarButtonItem:",
                                          {OBValue(static_cast<OBObject*>(this))});
    return item.isObject() ? obCast<UXBarButtonItem>(item.object()) : nullptr;
}

bool FLFlowingBookViewController::shouldAddBookmarkButton() {
    const bool tablet = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    // Only a sample on a device that is not a tablet goes without the button. With no book yet the
    // answer is yes.
    return tablet || !(book() && book()->sampleContent().boolValue());
}

void FLFlowingBookViewController::jumpBackSelected(OBObject*) {
    // The button can still be tapped after the history has changed, so the entry is checked again
    // before the jump.
    if (FLNavigationHistory* history = navigationHistory(); history && history->previousEntity()) jumpBackAnimated(true);
}

void FLFlowingBookViewController::jumpAheadSelected(OBObject*) {
    if (FLNavigationHistory* history = navigationHistory(); history && history->nextEntity()) jumpAheadAnimated(true);
}

UXBarButtonItem* FLFlowingBookViewController::barButtonItemForButton(OBObject* button) {
    // A sender may be the button inside an item or the item itself. Known buttons lead back to
    // their item, an item passes through the cast at the end, and anything else gives null.
    if (button && button == _fontButton.get()) return _fontBarButtonItem.get();
    if (button && button == _searchButton.get()) return _searchBarButtonItem.get();
    if (button && button == _actionButton.get()) return _actionBarButtonItem.get();
    if (button && _shareAnnotationsButtonItem && button == _shareAnnotationsButtonItem->customView())
        return _shareAnnotationsButtonItem.get();
    return dynamic_cast<UXBarButtonItem*>(button);
}

// The top bars answer 3 and the bottom bars 1; a bar that is not the reader's own gets 0. The null
// check keeps a missing bar from matching a field that is empty.
int64_t FLFlowingBookViewController::positionForBar(OBObject* bar) {
    if (bar && (bar == _topLeftToolbar.get() || bar == _topRightToolbar.get())) return 3;
    if (bar && (bar == _bottomLeftToolbar.get() || bar == _bottomRightToolbar.get())) return 1;
    return 0;
}

void FLFlowingBookViewController::assetViewControllerUpdateToolbars() {
    FLBookViewController::assetViewControllerUpdateToolbars();
    updateToolbars(false);
}

void FLFlowingBookViewController::updateToolbars(bool animated) {
    // Updates can be asked for before the view loads or after its bars were dropped, and both find
    // nothing to fill.
    if (!isViewLoaded() || !_topRightToolbar) return;
    updateToolbarOrientationInsets();
    Items top, topRight, bottomLeft, bottomRight;
    const bool contents = section() == 1;
    // A reader with nothing to show offers just the way back. During a size change the content may
    // be gone for a moment, and the usual row is kept so the buttons do not flicker.
    if (!firstContent() && !_isRotating && !contents) {
        append(top, libraryBarButtonItem());
    } else if (contents && _bookSharingConnectionActive &&
               bestSupportedBookSharingConnectionType() == DXAssetSharingConnectionTypeBookAndNotes) {
        editingToolbarItems(top, topRight, bottomLeft, bottomRight);
    } else if (contents) {
        // The contents are shown but picking notes is no longer possible with this connection, so
        // the editing ends before the ordinary row is built.
        if (_bookSharingConnectionActive) endEditAnnotations();
        append(top, libraryBarButtonItem());
        append(top, resumeBarButtonItem());
        // At compact width the row has no room to spare beside the back and resume buttons.
        if (!vx_isCompactWidth(view())) append(top, buyBarButtonItem());
        append(topRight, actionBarButtonItem());
        updateActionButton();
    } else if (controlsVisible() || configuration()->isScroll()) {
        append(top, libraryBarButtonItem());
        append(top, tocBarButtonItem());
        append(top, minifiedBarButtonItem().get());
        // The upsell page is itself the offer, so the bar does not repeat it there.
        if (!FLIsUpsellPage(_primaryContentController.get())) append(top, buyBarButtonItem());
        append(topRight, fontBarButtonItem());
        append(topRight, searchBarButtonItem());
        if (shouldAddBookmarkButton()) append(topRight, bookmarkBarButtonItem());
        append(bottomLeft, jumpBackBarButtonItem());
        append(bottomRight, jumpAheadBarButtonItem());
    } else {
        // With the bars hidden in pages, only the ribbon remains; whether it shows is settled by
        // updatePageBookmarkButton below.
        append(topRight, actionlessBookmarkBarButtonItem());
    }
    // The groups are built for a left-to-right interface and mirrored here, between filling and
    // placing, so none of the cases above has to think about direction.
    mirrorToolbarGroupsForInterface(top, topRight, bottomLeft, bottomRight);
    placeToolbarItems(animated, top, topRight, bottomLeft, bottomRight);
    updatePageBookmarkButton();
}

void FLFlowingBookViewController::placeToolbarItems(bool animated, const Items& top, const Items& topRight,
                                                    const Items& bottomLeft, const Items& bottomRight) {
    const bool contents = section() == 1;
    // Under the directory the switch of printed page numbers stands in for the page number, but not
    // while notes are picked.
    Ref<UXView> directoryLabel = contents && !_bookSharingConnectionActive ? Ref<UXView>(showPhysicalPagesButton()) : nullptr;
    Ref<UXView> pageLabel = contents ? directoryLabel : Ref<UXView>(_pageCountLabel);
    // The labels sized to fit, whole points.
    for (UXLabel* label : {titleLabel(), authorLabel()}) {
        label->sizeToFit();
        GFRect frame = label->frame();
        // Fitting can leave fractional positions, which blur text, so the origin and the height
        // are cut to whole points.
        frame.origin.x = std::floor(frame.origin.x);
        frame.size.height = std::floor(frame.size.height);
        label->setFrame(frame);
    }
    Ref<UXView> title(titleLabel());
    // The title is made transparent and not removed, so the bar keeps its arrangement when the
    // title comes and goes. Spreads have room for it and always show it.
    title->setAlpha(hasSingleToolbar() && !shouldShowTitle() ? 0 : 1);
    if (_bookSharingConnectionActive) title = nullptr;
    if (hasSingleToolbar()) {
        // The left bar may still hold items from a spread laid out before, so it is emptied and
        // the right bar carries both groups.
        _topLeftToolbar->setLeftItems_rightItems_titleView_animated({}, {}, nullptr, animated);
        _topRightToolbar->setLeftMarginOverride(8);
        _topRightToolbar->setLeftItems_rightItems_titleView_animated(top, topRight, title, animated);
        const bool phone = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPhone;
        // One bottom bar carries everything. It is the right one except for the contents on a
        // phone at regular width in a right-to-left book, where the left one takes over; this
        // agrees with the bar that stays visible at the end of this method.
        const bool leftCarries = phone && contents && !vx_isCompactWidth(view()) && vx_isRTL();
        VXToolbar* carrier = leftCarries ? _bottomLeftToolbar.get() : _bottomRightToolbar.get();
        VXToolbar* other = leftCarries ? _bottomRightToolbar.get() : _bottomLeftToolbar.get();
        other->setLeftItems_rightItems_titleView_animated({}, {}, nullptr, animated);
        carrier->setLeftMarginOverride(8);
        carrier->setLeftItems_rightItems_titleView_animated(bottomLeft, bottomRight, pageLabel, animated);
    } else {
        // Spreads: each page has its pair; the top items keep half a gutter from the spine.
        const GFFloat gutter = configuration()->gutterWidth();
        // The spacers are cut to whole points: a gutter of 50 gives 25 next to the spine and 12
        // beside the button groups.
        Ref<UXBarButtonItem> half = UXBarButtonItem::fixedSpace(std::floor(gutter * 0.5));
        Ref<UXBarButtonItem> quarter = UXBarButtonItem::fixedSpace(std::floor(gutter * 0.25));
        // The left group starts as a copy of the top items and the right one empty, since its
        // spacer has to come before its items.
        Items right, left = top;
        if (!topRight.empty()) {
            right.push_back(quarter);
            right.insert(right.end(), topRight.begin(), topRight.end());
        }
        if (!left.empty()) left.push_back(quarter);
        // A right-to-left book puts its author over the right-hand page.
        Ref<UXView> author(_bookSharingConnectionActive ? nullptr : authorLabel());
        // The title normally stands over the right-hand page and the author over the left-hand
        // one; the swap reverses them.
        if (layoutDirection() == 1) std::swap(title, author);
        _topRightToolbar->setLeftItems_rightItems_titleView_animated({half}, right, title, animated);
        _topLeftToolbar->setLeftMarginOverride(8);
        _topLeftToolbar->setLeftItems_rightItems_titleView_animated(left, {half}, author, animated);
        _bottomLeftToolbar->setLeftItems_rightItems_titleView_animated(bottomLeft, {}, contents ? nullptr : pageLabel, animated);
        _bottomRightToolbar->setLeftItems_rightItems_titleView_animated(
            {}, bottomRight, contents ? directoryLabel : Ref<UXView>(_secondaryPageCountLabel), animated);
    }
    // Frames are set after the items and labels are in place, and the buy button is laid out after
    // them.
    layoutBottomToolbars();
    layoutBuyButton();
    const bool scroll = configuration()->isScroll();
    if (VXTheme* t = theme())
        for (const Ref<VXToolbar>& bar : toolbars()) {
            // Translucent bars are for text running beneath them. The contents get the solid style
            // even where the configuration wants translucency.
            if (configuration()->wantTranslucentToolbars() && !contents) t->stylizeToolbarTransLucent(bar.get());
            else t->stylizeToolbar(bar.get());
        }
    tintToolbarIcons();
    setSeparatorsVisible(_topLeftToolbar.get(), scroll && !contents);
    setSeparatorsVisible(_topRightToolbar.get(), scroll && !contents);
    setSeparatorsVisible(_bottomLeftToolbar.get(), contents || scroll);
    setSeparatorsVisible(_bottomRightToolbar.get(), contents || scroll);
    // The contents at regular width keep only the bottom toolbar on the reading side.
    const bool regularContents = contents && !vx_isCompactWidth(view());
    // At most one of the two bars is hidden: the left one for books read left to right, the right
    // one for the others. The scroll layouts keep both.
    _bottomLeftToolbar->setHidden(regularContents && !scroll && !vx_isRTL());
    _bottomRightToolbar->setHidden(regularContents && !scroll && vx_isRTL());
}

void FLFlowingBookViewController::layoutBottomToolbars() {
    // While the chrome hides in pages the page numbers grow and the bottom bars reach up over the
    // scrubber's place.
    const bool visible = controlsVisible() || configuration()->isScroll();
    const bool phone = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPhone;
    // The page number is 12 points while the bars show and always on a phone; elsewhere it grows
    // to 14 when they hide.
    const Ref<UXFont> font = UXFont::boldSystemFontOfSize(visible || phone ? 12 : 14);
    for (UXLabel* label : {_pageCountLabel.get(), _secondaryPageCountLabel.get()})
        if (label) label->setFont(font);
    const GFFloat scrubberHeight = configuration()->scrubberFrame().size.height;
    const GFFloat lift = visible ? 0 : std::round(scrubberHeight / 2);
    // The top edge moves up by the same amount the height grows, so the bottom edge stays put. For
    // a scrubber 30 points high the lift is 15: a bar at y 50 with height 44 goes to y 35 with
    // height 59.
    auto raised = [lift](GFRect frame) {
        frame.origin.y -= lift;
        frame.size.height += lift;
        return frame;
    };
    _bottomLeftToolbar->setFrame(raised(configuration()->bottomLeftToolbarFrame()));
    _bottomRightToolbar->setFrame(raised(configuration()->bottomRightToolbarFrame()));
    // The text moves up by a fifth of the scrubber's height, 6 points for one of 30, and returns
    // to 0 when the bars show.
    const GFFloat offset = visible ? 0 : -std::round(scrubberHeight / 5);
    _bottomLeftToolbar->setTextViewOffset(offset);
    _bottomRightToolbar->setTextViewOffset(offset);
}

void FLFlowingBookViewController::dropToolbarItems() {
    // A button can outlive this call in a bar or an animation, so its targets are removed before
    // the reference is let go. An empty action together with all events removes whatever the
    // reader had added.
    for (Ref<FLToolbarButton>* button : {&_libraryButton, &_tocButton, &_resumeButton, &_fontButton, &_searchButton,
                                         &_bookmarkButton, &_actionlessBookmarkButton, &_actionButton, &_jumpBackButton,
                                         &_jumpAheadButton}) {
        if (*button) (*button)->removeTarget_action_forControlEvents(this, {}, UXControlEventAllEvents);
        *button = nullptr;
    }
    for (Ref<UXBarButtonItem>* item : {&_libraryBarButtonItem, &_tocBarButtonItem, &_resumeBarButtonItem,
                                       &_fontBarButtonItem, &_searchBarButtonItem, &_bookmarkBarButtonItem,
                                       &_actionlessBookmarkBarButtonItem, &_actionBarButtonItem, &_jumpBackBarButtonItem,
                                       &_jumpAheadBarButtonItem, &_buyBarButtonItem, &_selectAllAnnotationsButtonItem,
                                       &_selectNoneAnnotationsButtonItem, &_shareAnnotationsButtonItem,
                                       &_deleteAnnotationsButtonItem, &_cancelEditAnnotationsButtonItem}) {
        // Covers the buttons that are known only through their item, including the host's buy
        // button; just the reader's own targets are removed from it.
        if (*item)
            if (auto* button = dynamic_cast<UXControl*>((*item)->customView()))
                button->removeTarget_action_forControlEvents(this, {}, UXControlEventAllEvents);
        *item = nullptr;
    }
    if (_showPhysicalPagesButton) _showPhysicalPagesButton->removeTarget_action_forControlEvents(this, {}, UXControlEventAllEvents);
    _showPhysicalPagesButton = nullptr;
    // The kept buy item is gone, so the host must be asked again when the rows are next built.
    _buyItemAsked = false;
}

void FLFlowingBookViewController::showFontPicker(OBObject* sender) {
    if (!_fontButton || !_fontButton->isUserInteractionEnabled()) return;
    Ref<OBObject> from(sender);
    Weak<FLFlowingBookViewController> weak(this);
    // The new popover is presented after the old one has gone. The sender is held strongly, as it
    // anchors the popover, and the reader weakly, as it may be closed in the meantime.
    dismissCurrentPopoverWithCompletion([weak, from] {
        if (Ref<FLFlowingBookViewController> self = weak.lock()) self->presentAppearancePopover(from.get());
    });
}

void FLFlowingBookViewController::presentAppearancePopover(OBObject* sender) {
    // Built on first use and kept, so the values given here are the starting ones; a later opening
    // reuses the same three controllers.
    if (!_appearanceViewController) {
        Ref<FLAppearanceViewController> appearance = FLAppearanceViewController::make();
        appearance->setTheme(theme());
        appearance->setBook(book());
        appearance->setDelegate(this);
        appearance->setLayout(int64_t(_layout));
        appearance->setAppearanceStyle(appearanceStyle());
        appearance->setStyle(_style.get());
        Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(appearance.get());
        navigation->setNavigationBarHidden(true);
        navigation->view()->setFrame(navigation->view()->bounds());
        Ref<VXViewController> container = VXViewController::make();
        container->addChildViewController(navigation.get());
        container->view()->addSubview(navigation->view());
        // Containment is finished after the view is added, as the child and parent controllers
        // expect.
        navigation->didMoveToParentViewController(container.get());
        container->setPreferredContentSize(appearance->preferredContentSize());
        // Counting pages is asked to pause, since the settings about to change would make its
        // results stale.
        flSendIfAnswered(paginationController(), "pause");
        _appearanceViewController = appearance;
        _appearanceNavigationController = navigation;
        _appearanceContainerViewController = container;
    }
    // If the saved place is not on the page shown, the page shown becomes the place. A change of
    // size or layout from the popover then comes back to what the reader sees.
    if (!isLocationVisible(location())) setLocation(currentLocation().get());
    clearSelection();
    auto* anchor = dynamic_cast<UXView*>(sender);
    // The sender can be a bar button item and not a view, in which case its custom view is the
    // anchor. An anchor that is in no window cannot be pointed at, so the reader's view replaces
    // it below.
    if (UXBarButtonItem* item = barButtonItemForButton(sender); !anchor && item) anchor = item->customView();
    showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
        _appearanceContainerViewController.get(), anchor && anchor->window() ? anchor : view(), true,
        theme() ? theme()->tableViewBackgroundColor().get() : nullptr);
}

// --- The directory switcher ------------------------------------------------------------------------

namespace {
Ref<OBObject> makeByName(std::string_view className) {
    // The class is looked up by name at run time, so the reader builds and runs without it and
    // callers must be ready for null.
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}
}  // namespace

Ref<OBObject> FLFlowingBookViewController::directoryPage(std::string_view className, int64_t contentType) {
    return flDirectoryPage(this, className, contentType);
}

OBObject* FLFlowingBookViewController::directorySwitcher() {
    if (_directorySwitcher) return _directorySwitcher.get();
    Ref<OBObject> switcher = makeByName("FLSwitcherContent");
    // Nothing is stored on this path, so a later call tries again.
    if (!switcher) return nullptr;
    OBObject* self = this;
    if (Ref<OBObject> configuration = makeByName("FLSwitcherContentConfiguration")) {
        const OBValue made = flSendIfAnswered(configuration.get(), "initWithContext:", {OBValue(self)});
        // An initialiser may return another object than the one it was sent to. Its answer is kept
        // if there is one, and the object first made otherwise.
        _directorySwitcherConfiguration = made.isObject() && made.object() ? made.object() : configuration;
    }
    flSendIfAnswered(switcher.get(), "setContentConfiguration:", {OBValue(_directorySwitcherConfiguration.get())});
    flSendIfAnswered(switcher.get(), "setTheme:", {OBValue(theme())});
    flSendIfAnswered(switcher.get(), "setLayoutDirection:", {OBValue(int64_t(layoutDirection()))});
    flSendIfAnswered(switcher.get(), "setAssetSharingConnectionClient:", {OBValue(self)});
    OBArray pages;
    if (Ref<OBObject> contents = flContentsDirectoryPage(this)) pages.push_back(OBValue(contents));
    // The order here is the order of the pages: the contents first, then the two list pages. A
    // page whose class is missing is left out and the others move up.
    for (int64_t type : {1, 2})
        if (Ref<OBObject> page = directoryPage("FLTOCContentViewController", type)) pages.push_back(OBValue(page));
    flSendIfAnswered(switcher.get(), "setContentInsets:", {obBox(configuration()->contentInsets())});
    flSendIfAnswered(switcher.get(), "setViewControllers:", {OBValue(pages)});
    _directorySwitcher = switcher;
    return _directorySwitcher.get();
}

void FLFlowingBookViewController::reloadDirectory() {
    // A reload does not build the directory. If it has not been opened, it will be built with
    // current values when it is.
    if (!_directorySwitcher) return;
    const OBValue pages = flSendIfAnswered(_directorySwitcher.get(), "viewControllers");
    if (!pages.isArray()) return;
    for (const OBValue& page : pages.array()) flSendIfAnswered(page.object().get(), "reload");
}

// --- Pinch to close ----------------------------------------------------------------------------------

bool FLFlowingBookViewController::pinchToCloseGestureRecognizerShouldBegin(OBObject*) {
    // The page-turning controller's curls, when it has one.
    static const OBSel manager = obSel("pageCurlManager");
    // The pinch is held back while a page is curling, since closing then would take the page away
    // in the middle of its turn. A controller without a curl manager, as in the scroll layouts,
    // lets the pinch begin.
    OBObject* pages = pageNavigationViewController();
    if (!pages || !obRespondsToSelector(pages, manager)) return true;
    auto* curls = dynamic_cast<FLPageCurlManager*>(obSend<Ref<OBObject>>(pages, manager).get());
    return !curls || curls->pageCurls().empty();
}

// --- The initial page ---------------------------------------------------------------------------

Ref<FLLocation> FLFlowingBookViewController::initialLocation() {
    DXBookInfo* b = book();
    if (!b) return {};
    // The order of preference is the place saved for a size change, the location already set on
    // the reader, and the reading position kept with the book.
    Ref<FLLocation> candidate = _rotateLocation ? _rotateLocation : location() ? Ref(location()) : b->readingLocation();
    const int64_t count = b->readingDocumentCount();
    // A place beyond the book's documents, perhaps saved before the book was changed, falls back
    // to the first document.
    if (!candidate || candidate->ordinal() < 0 || candidate->ordinal() >= count) candidate = b->firstDocumentLocation();
    if (!candidate) return {};
    const int64_t ordinal = candidate->ordinal();
    auto linear = [b](int64_t o) { return b->linearIndexForOrdinal(o) != NotFound; };
    if (linear(ordinal) || ordinal == upsellOrdinal()) return candidate;
    // A document outside the reading order opens at the next linear one, else the one before.
    for (int64_t o = ordinal + 1; o < count; ++o)
        if (linear(o)) return FLLocation::makeWithOrdinal(o);
    // Example with linear documents 0 to 3 and 6: a place in document 4 opens at 6. Were 6 not
    // linear, the search would turn back and find 3.
    for (int64_t o = std::min(ordinal, count) - 1; o >= 0; --o)
        if (linear(o)) return FLLocation::makeWithOrdinal(o);
    // No document is linear, so there is nothing better than the one asked for.
    return FLLocation::makeWithOrdinal(ordinal);
}

void FLFlowingBookViewController::turnToInitialPage(bool animated) {
    // While the directory is shown, a turn to a chapter would push it away.
    if (section() != 0) return;
    if (Ref<FLLocation> start = initialLocation()) jumpToLocation_animated(start.get(), animated);
}

// --- The reading-mode trait -------------------------------------------------------------------------

Ref<UXTraitCollection> FLFlowingBookViewController::traitCollection() const {
    Ref<UXTraitCollection> base = FLBookViewController::traitCollection();
    // The layout is passed on as a trait once there is a view; before that the inherited traits
    // are returned unchanged. A layout of 0, not yet chosen, is reported as paged.
    if (!isViewLoaded()) return base;
    return UXTraitCollection::traitCollectionWithTraitsFromCollections(
        {base, fl_traitCollectionWithReadingMode(_layout == 0 ? uint64_t(LayoutPaged) : _layout)});
}

// --- The status bar over the night theme ---------------------------------------------------------

void FLFlowingBookViewController::setOverlayWindowVisible_animated_adjustStatusBar(bool visible, bool, bool adjustStatusBar) {
    VXTheme* current = theme();
    // The status bar fades out only if all conditions hold; a call with any of them false brings
    // it back. The unnamed argument for animation is not used here.
    assetViewController_fadeStatusBar(this, visible && adjustStatusBar && current && current->isNight());
}

// Steps of appearing and disappearing that wait while the reader presents another controller.
void FLFlowingBookViewController::overlayAndAutoNightWillAppear(bool animated) {
    // When a presented controller is going away the reader appears again without having been left,
    // so these steps are skipped.
    if (presentedViewController()) return;
    setOverlayWindowVisible_animated_adjustStatusBar(theme() && theme()->isNight(), animated, false);
    if (VXTheme::isAutoNightModeEnabled()) enableAutoNightMode();
}

void FLFlowingBookViewController::overlayDidAppear(bool animated) {
    if (!presentedViewController())
        setOverlayWindowVisible_animated_adjustStatusBar(theme() && theme()->isNight(), animated, true);
}

// --- Author preview sync -------------------------------------------------------------------------

void FLFlowingBookViewController::observeProofingNotifications(bool observe) {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    const std::pair<std::string_view, const char*> observed[] = {
        {DXEpubProofingHelperSyncWillStartNotification, "_proofingSyncWillStart:"},
        {DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, "_proofingSyncWillDeleteBookPersistentCache:"},
        {DXEpubProofingHelperSyncDidStopNotification, "_proofingSyncDidStop:"},
    };
    for (const auto& [name, action] : observed) {
        // Removing comes before adding, so observing twice still leaves one observer for each
        // name. With false just the removal happens, which is what dropViews needs.
        center->removeObserver_name_object(this, name, nullptr);
        if (observe) center->addObserver_selector_name_object(this, obSel(action), name, nullptr);
    }
}

bool FLFlowingBookViewController::isOwnProofingNotification(OBNotification* notification) {
    if (!notification || !book()) return false;
    Ref<OBURL> sent = notification->userInfo()[DXEpubProofingAssetURLKey].objectAs<OBURL>();
    Ref<OBURL> own = book()->url();
    // Both URLs are standardized first, so two spellings of the same path count as the same book.
    // A notification without a URL, or a book without one, does not match.
    return sent && own && sent->standardizedURL()->isEqual(own->standardizedURL().get());
}

bool FLFlowingBookViewController::requestCloseFromHost() {
    static const OBSel requestClose = obSel("assetViewController:requestClose:");
    Ref<OBObject> host = assetViewControllerDelegate();
    if (!host || !obRespondsToSelector(host.get(), requestClose)) return false;
    // The flag is set and its old value tested in one step. A second request during the same sync
    // reports success without asking the host again; false is returned only when the host cannot
    // close the book.
    if (std::exchange(_proofingCloseRequested, true)) return true;
    obSendBoxed(host.get(), requestClose, {OBValue(static_cast<OBObject*>(this)), OBValue(true)});
    return true;
}

void FLFlowingBookViewController::proofingSyncWillStart(OBNotification* notification) {
    if (!isOwnProofingNotification(notification)) return;
    // Only a restore asks the host to close the book. If the host cannot, or for other kinds of
    // sync, the reader stays open and goes on to the veil below.
    if (notification->userInfo()[DXEpubProofingSyncTypeKey].intValue() == DXProofingSyncTypeRestore &&
        requestCloseFromHost())
        return;
    // Reading aloud and the soundtrack both play from the book's files, so they stop before those
    // files change.
    setReadAloudState(0);
    stopReadAloudAndReload(true);
    setTrackState(0);
    stopSoundtrackAndReload(true);
    // A sync can be announced again while the veil is up, and a second one on top would darken the
    // pages twice.
    if (_proofingVeil) return;
    if (Ref<UXView> veil = addProofingVeilToView(this)) _proofingVeil = veil;
}

Ref<UXView> FLFlowingBookViewController::addProofingVeilToView(UXViewController* owner) {
    // Asking for the view of a controller that has not loaded it would load it now, so this is
    // checked first.
    if (!owner || !owner->isViewLoaded()) return nullptr;
    Ref<UXNib> nib = UXNib::nibWithNibName_bundle(DXProofingVeilNibName, OBBundle::mainBundle());
    std::vector<Ref<OBObject>> objects = nib ? nib->instantiateWithOwner_options(owner) : std::vector<Ref<OBObject>>{};
    // The interface may come from the application, so it can be missing, empty or start with
    // something that is not a view. Each of these gives null and leaves the pages uncovered.
    Ref<UXView> veil = objects.empty() ? nullptr : obCast<UXView>(objects.front().get());
    if (!veil) return nullptr;
    veil->setFrame(owner->view()->bounds());
    // The card is found by its tag. An interface without one is still used, just without rounded
    // corners and shadow.
    if (UXView* card = veil->viewWithTag(1)) {
        UXLayer* layer = card->layer();
        layer->setCornerRadius(10);
        layer->setShadowColor(UXColor::blackColor()->gfColor());
        layer->setShadowRadius(10);
        layer->setShadowOpacity(0.9f);
        layer->setShadowOffset(GFSize{0, 2});
    }
    owner->view()->addSubview(veil.get());
    return veil;
}

void FLFlowingBookViewController::proofingSyncWillDeleteBookPersistentCache(OBNotification* notification) {
    // The files under the open book are about to go, so the host is asked to close it; its answer
    // is not needed here.
    if (isOwnProofingNotification(notification)) requestCloseFromHost();
}

void FLFlowingBookViewController::proofingSyncDidStop(OBNotification*) {
    // The next sync may ask the host to close again.
    _proofingCloseRequested = false;
    if (_proofingVeil) _proofingVeil->removeFromSuperview();
    // The book's files may have changed during the sync, so the content is loaded afresh.
    forceReload();
}

// --- Teardown --------------------------------------------------------------------------------------

void FLFlowingBookViewController::dropViews() {
    // Called from releaseViews and from the destructor, so each step copes with views that are
    // already gone.
    observeProofingNotifications(false);
    for (Ref<UXTapGestureRecognizer>* recognizer : {&_controlsTapRecognizer, &_hideSelectionTapRecognizer}) {
        if (!*recognizer) continue;
        (*recognizer)->setDelegate(nullptr);
        (*recognizer)->removeTarget_action(this, {});
        // The view holds its recognizers too, so giving up the reference here is not enough:
        // delegate, target and attachment are all undone.
        if (UXView* owner = (*recognizer)->view()) owner->removeGestureRecognizer(recognizer->get());
        *recognizer = nullptr;
    }
    if (_scrubber) _scrubber->removeTarget_action_forControlEvents(this, {}, UXControlEventAllEvents);
    dropToolbarItems();
    // The bars are still needed for this loop, so their fields are cleared further down.
    for (const Ref<VXToolbar>& bar : toolbars()) bar->setDelegate(nullptr);
    if (_proofingVeil) _proofingVeil->removeFromSuperview();
    _header = _footer = _themeChangeTransitionView = _proofingVeil = nullptr;
    _topRightToolbar = _topLeftToolbar = _bottomRightToolbar = _bottomLeftToolbar = nullptr;
    _pageCountLabel = _secondaryPageCountLabel = _titleLabel = _authorLabel = nullptr;
    _scrubber = nullptr;
    _scrubberCallout = nullptr;
}

void FLFlowingBookViewController::impl_releaseViews() {
    // The reader's own views go before the base class releases the root view they sit in.
    dropViews();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("releaseViews"));
}

namespace {
// The view the open and close animations show of the book: the pages, without the reader's bars.
UXView* sendTransitionContentView(OBObject* self, OBSel) {
    auto* reader = static_cast<FLFlowingBookViewController*>(self);
    // The view is taken just if it is loaded already; otherwise the reader's own view stands in,
    // so an animation does not cause the pages to be built.
    if (UXViewController* pages = reader->pageViewController(); pages && pages->isViewLoaded()) return pages->view();
    return reader->view();
}
}  // namespace

void FLFlowingBookViewController::obRegister(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // Ties selector names to methods. Those registered as dispatched are the overridable ones, and
    // their implementations reach the base class through obSendSuper with the same name. Buttons,
    // gestures, notifications and key commands elsewhere in the class send these strings, and the
    // compiler does not compare them: renaming one means changing both places.
    OBClassBuilder<C> builder = r.def<C, FLBookViewController>("FLFlowingBookViewController");
    registerStickies(builder);
    builder.function("transitionContentView", &sendTransitionContentView)
        .adopts("UXToolbarDelegate")
        .adopts("VXPinchToCloseDelegate")
        .adopts("VXPinchToCloseGestureDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("setBook:", &C::impl_setBook)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("showSearch:", &C::impl_showSearch)
        .dispatched("setSection:animated:", &C::impl_setSection_animated)
        .dispatched("contentViewControllerForLocation:isPreview:", &C::contentViewControllerForLocation_isPreview)
        .adopts("FLPageTurningViewControllerDelegate")
        .adopts("UXPageViewControllerDataSource")
        .adopts("UXPageViewControllerDelegate")
        .ivar("navigationController", &C::_navigationController)
        .ivar("pageViewController", &C::_pageViewController)
        .ivar("_scrubber", &C::_scrubber)
        .exposed("navigationController", &C::navigationController)
        .exposed("contentContainerViewController", &C::contentContainerViewController)
        .exposed("pageViewController", &C::pageViewController)
        // The chrome, read by name by the accessibility layer.
        .ivar("_scrubberCallout", &C::_scrubberCallout)
        .ivar("_libraryBarButtonItem", &C::_libraryBarButtonItem)
        .ivar("_tocButton", &C::_tocButton)
        .ivar("_fontBarButtonItem", &C::_fontBarButtonItem)
        .ivar("_searchBarButtonItem", &C::_searchBarButtonItem)
        .ivar("_resumeBarButtonItem", &C::_resumeBarButtonItem)
        .ivar("_jumpAheadButton", &C::_jumpAheadButton)
        .ivar("_jumpBackButton", &C::_jumpBackButton)
        .ivar("_actionButton", &C::_actionButton)
        .ivar("_bookmarkButton", &C::_bookmarkButton)
        .ivar("_titleLabel", &C::_titleLabel)
        .ivar("_authorLabel", &C::_authorLabel)
        .ivar("_pageCountLabel", &C::_pageCountLabel)
        .ivar("_secondaryPageCountLabel", &C::_secondaryPageCountLabel)
        .exposed("setPageViewController:", &C::setPageViewController)
        .exposed("pageViewControllerForLayout:", &C::pageViewControllerForLayout)
        .exposed("updateSpineLocation", &C::updateSpineLocation)
        .exposed("secondaryContentController", &C::secondaryContentController)
        .exposed("_firstContent", &C::firstContent)
        .exposed("_lastContent", &C::lastContent)
        .exposed("canTransition", &C::canTransition)
        .exposed("handleAppearanceViewControllerDismissal", &C::handleAppearanceViewControllerDismissal)
        .exposed("dismissCurrentPopover", &C::dismissAppearancePopover)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover)
        .exposed("appearanceViewController:didChangeLayout:", &C::appearanceViewController_didChangeLayout)
        .exposed("appearanceViewController:willChangeTheme:", &C::appearanceViewController_willChangeTheme)
        .exposed("appearanceViewController:didChangeTheme:", &C::appearanceViewController_didChangeTheme)
        .exposed("appearanceViewController:didChangeAutoNightMode:", &C::appearanceViewController_didChangeAutoNightMode)
        .exposed("autoNightModeForAppearanceViewController:", &C::autoNightModeForAppearanceViewController)
        .exposed("languageCodeForAppearanceViewController:", &C::languageCodeForAppearanceViewController)
        .exposed("translateContentForScript:", &C::translateContentForScript)
        .exposed("setAppearanceStyle:", &C::setAppearanceStyle)
        .dispatched("applyAppearanceStyle:", &C::impl_applyAppearanceStyle)
        .dispatched("_updateAppearanceFromLightLevelController:", &C::impl_updateAppearanceFromLightLevelController)
        .exposed("pageTurningViewController:adjustFrame:forViewController:isPrimary:",
                 &C::pageTurningViewController_adjustFrame_forViewController_isPrimary)
        .exposed("pageTurningViewController:pageCurlManager:didFinishCurl:transitionCompleted:",
                 &C::pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted)
        .exposed("pageTurningViewControllerDidLayoutSubviews:", &C::pageTurningViewControllerDidLayoutSubviews)
        .exposed("pageTurningViewController:turnPages:", &C::pageTurningViewController_turnPages)
        .exposed("pageTurningViewController:tapToTurnPages:", &C::pageTurningViewController_tapToTurnPages)
        .exposed("pageTurningViewController:turnChapter:", &C::pageTurningViewController_turnChapter)
        .exposed("pageTurningViewControllerShouldBeginManualCurl:", &C::pageTurningViewControllerShouldBeginManualCurl)
        .exposed("pageTurningViewControllerShouldTurnPage:", &C::pageTurningViewControllerShouldTurnPage)
        .exposed("pageTurningViewController:pageTurnShouldRequireFailureOf:",
                 &C::pageTurningViewController_pageTurnShouldRequireFailureOf)
        .exposed("bookmarkHotspotDimensionForPageTurningViewController:",
                 &C::bookmarkHotspotDimensionForPageTurningViewController)
        .dispatched("canBecomeFirstResponder", &C::impl_canBecomeFirstResponder)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("paginationStyle", &C::impl_paginationStyle)
        .dispatched("paginationUpdateRequired", &C::impl_paginationUpdateRequired)
        .dispatched("paginationGeometry", &C::impl_paginationGeometry)
        .exposed("paginationDataLoaded:", &C::paginationDataLoaded)
        .dispatched("contentViewReady:", &C::impl_contentViewReady)
        .exposed("contentViewFailedToLoad:error:", &C::contentViewFailedToLoad_error)
        .exposed("_preloadContentIfNecessary", &C::_preloadContentIfNecessary)
        .exposed("_clearExistingContent:", &C::_clearExistingContent)
        .exposed("_clearExistingContentForOrdinal:", &C::_clearExistingContentForOrdinal)
        .exposed("numberOfVisiblePages", &C::numberOfVisiblePages)
        .exposed("contentViewControllerDidFinishLayout:", &C::contentViewControllerDidFinishLayout)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("keyCommands", &C::impl_keyCommands)
        .dispatched("hasSpreadPages", &C::impl_hasSpreadPages)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .dispatched("isLocationOnVisiblePages:", &C::impl_isLocationOnVisiblePages)
        .dispatched("pageLocationForLocation:", &C::impl_pageLocationForLocation)
        .dispatched("currentPages", &C::impl_currentPages)
        .dispatched("hasTextSelected", &C::impl_hasTextSelected)
        .dispatched("hasHighlightedText", &C::impl_hasHighlightedText)
        .exposed("_pageNumberForContent:", &C::_pageNumberForContent)
        .classMethod("themeMap", &C::themeMap)
        .property("layout", &C::layout, &C::setLayout)
        .property("pendingAppearanceStyle", &C::pendingAppearanceStyle, &C::setPendingAppearanceStyle)
        .property("bypassRepagination", &C::bypassRepagination, &C::setBypassRepagination)
        .property("movieIsFullscreen", &C::movieIsFullscreen, &C::setMovieIsFullscreen)
        .exposed("contentViewControllerDidEnterFullscreen:", &C::contentViewControllerDidEnterFullscreen)
        .exposed("contentViewControllerDidExitFullscreen:", &C::contentViewControllerDidExitFullscreen)
        .property("isRotating", &C::isRotating, &C::setIsRotating)
        .property("style", &C::style, &C::setStyle)
        .property("rotateLocation", &C::rotateLocation, &C::setRotateLocation)
        .property("styleChangeSavedLocation", &C::styleChangeSavedLocation, &C::setStyleChangeSavedLocation)
        .property("modalRestoreLocation", &C::modalRestoreLocation, &C::setModalRestoreLocation)
        .exposed("configuration", &C::configuration)
        .exposed("configurationForPreview", &C::configurationForPreview)
        .exposed("performSelectorProxy", &C::performSelectorProxy)
        .exposed("appearanceStyle", &C::appearanceStyle)
        .method<Ref<VXTheme>(OBObject*, int64_t)>("themeForStyle:", [](OBObject*, int64_t style) { return themeForStyle(style); })
        .exposed("assetBookType", &C::assetBookType)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .exposed("styleDidChange:", &C::styleDidChange)
        .exposed("_setStyle:", &C::applyStyle)
        .exposed("hasSingleToolbar", &C::hasSingleToolbar)
        .exposed("toolbars", &C::toolbars)
        .exposed("primaryContentController", &C::primaryContentController)
        // The screen reader reads a page's note markers and the book's page count by name.
        .exposed("stickiesForContent:", &C::stickiesForContent)
        .ivar("_scrubber", &C::_scrubber)
        .exposed("setupNotifications", &C::setupNotifications)
        .exposed("teardownNotifications", &C::teardownNotifications)
        .exposed("window:shouldAutorotateToInterfaceOrientation:", &C::window_shouldAutorotateToInterfaceOrientation)
        .exposed("_prepareViewSizeTransition:withTransitionCoordinator:", &C::prepareViewSizeTransition_withTransitionCoordinator)
        .exposed("_prepareViewSizeTransition:withTransitionCoordinator:animated:",
                 &C::prepareViewSizeTransition_withTransitionCoordinator_animated)
        .exposed("nextPageKeyCommand:", &C::nextPageKeyCommand)
        .exposed("previousPageKeyCommand:", &C::previousPageKeyCommand)
        .exposed("pageDownKeyCommand:", &C::pageDownKeyCommand)
        .exposed("pageUpKeyCommand:", &C::pageUpKeyCommand)
        .exposed("nextChapterKeyCommand:", &C::nextChapterKeyCommand)
        .exposed("previousChapterKeyCommand:", &C::previousChapterKeyCommand)
        .exposed("bookmarkKeyCommand:", &C::bookmarkKeyCommand)
        .exposed("adjustFontKeyCommand:", &C::adjustFontKeyCommand)
        .exposed("searchKeyCommand:", &C::searchKeyCommand)
        .property("proofingVeil", &C::proofingVeil, &C::setProofingVeil)
        .exposed("libraryBarButtonItem", &C::libraryBarButtonItem)
        .exposed("tocBarButtonItem", &C::tocBarButtonItem)
        .dispatched("_tocBarButtonItem", &C::impl_tocBarButtonItem)
        .exposed("resumeBarButtonItem", &C::resumeBarButtonItem)
        .exposed("fontBarButtonItem", &C::fontBarButtonItem)
        .exposed("searchBarButtonItem", &C::searchBarButtonItem)
        .exposed("bookmarkBarButtonItem", &C::bookmarkBarButtonItem)
        .exposed("actionlessBookmarkBarButtonItem", &C::actionlessBookmarkBarButtonItem)
        .exposed("actionBarButtonItem", &C::actionBarButtonItem)
        .exposed("jumpBackBarButtonItem", &C::jumpBackBarButtonItem)
        .exposed("jumpAheadBarButtonItem", &C::jumpAheadBarButtonItem)
        .exposed("newButton", &C::newButton)
        .exposed("_updateInsetsOfButton:isLeftmost:isRightmost:", &C::updateInsetsOfButton_isLeftmost_isRightmost)
        .exposed("_shouldAddBookmarkButton", &C::shouldAddBookmarkButton)
        .exposed("_updateToolbars:", &C::updateToolbars)
        .exposed("showFontPicker:", &C::showFontPicker)
        .exposed("directorySwitcher", &C::directorySwitcher)
        .exposed("_directorySwitcher", &C::directorySwitcher)
        .exposed("directorySwitcherConfiguration", &C::directorySwitcherConfiguration)
        .exposed("_updateTOCBarButtonEnabledState", &C::updateTOCBarButtonEnabledState)
        .exposed("jumpBackSelected:", &C::jumpBackSelected)
        .exposed("jumpAheadSelected:", &C::jumpAheadSelected)
        .exposed("barButtonItemForButton:", &C::barButtonItemForButton)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("supportsPinchToClose", &C::supportsPinchToClose)
        .exposed("pinchToCloseScaleDampening", &C::pinchToCloseScaleDampening)
        .exposed("pinchToCloseMinimumScale", &C::pinchToCloseMinimumScale)
        .exposed("closeBook", &C::closeBook)
        .exposed("pinchToCloseGestureRecognizerShouldBegin:", &C::pinchToCloseGestureRecognizerShouldBegin)
        .exposed("pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:",
                 &C::pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer)
        .exposed("initialLocation", &C::initialLocation)
        .exposed("turnToInitialPage:", &C::turnToInitialPage)
        .exposed("setOverlayWindowVisible:animated:adjustStatusBar:", &C::setOverlayWindowVisible_animated_adjustStatusBar)
        .exposed("_proofingSyncWillStart:", &C::proofingSyncWillStart)
        .exposed("_proofingSyncWillDeleteBookPersistentCache:", &C::proofingSyncWillDeleteBookPersistentCache)
        .exposed("_proofingSyncDidStop:", &C::proofingSyncDidStop)
        .adopts("DXAssetSharingConnectionClient")
        .ivar("bookSharingConnectionActive", &C::_bookSharingConnectionActive)
        .exposed("assetSharingConnectionServers", &C::assetSharingConnectionServersValue)
        .exposed("bestSupportedBookSharingConnectionType", &C::bestSupportedBookSharingConnectionType)
        .exposed("_updateActionButton", &C::updateActionButton)
        .exposed("showActionControls:", &C::showActionControls)
        .exposed("didTapOnShareBook:", &C::didTapOnShareBook)
        .exposed("shareBook:", &C::shareBook)
        .exposed("editAnnotations:", &C::editAnnotations)
        .exposed("cancelEditAnnotations:", &C::cancelEditAnnotations)
        .exposed("_cancelEditAnnotations", &C::endEditAnnotations)
        .exposed("selectAllAnnotations:", &C::selectAllAnnotations)
        .exposed("selectNoneAnnotation:", &C::selectNoneAnnotation)
        .exposed("shareSelectedAnnotations:", &C::shareSelectedAnnotations)
        .exposed("deleteSelectedAnnotations:", &C::deleteSelectedAnnotations)
        .exposed("assetSharingConnectionServer:didChangeSelectedAnnotationsCount:",
                 &C::assetSharingConnectionServer_didChangeSelectedAnnotationsCount)
        .exposed("assetSharingConnectionServer:didChangeConnectionType:", &C::assetSharingConnectionServer_didChangeConnectionType)
        .exposed("_selectAllAnnotationsButtonItem", &C::selectAllAnnotationsButtonItem)
        .exposed("_selectNoneAnnotationsButtonItem", &C::selectNoneAnnotationsButtonItem)
        .exposed("_shareAnnotationsButtonItem", &C::shareAnnotationsButtonItem)
        .exposed("_deleteAnnotationsButtonItem", &C::deleteAnnotationsButtonItem)
        .exposed("_cancelEditAnnotationsButtonItem", &C::cancelEditAnnotationsButtonItem)
        .exposed("_layoutBuyButton", &C::layoutBuyButton)
        .exposed("showPhysicalPages", &C::showPhysicalPages)
        .exposed("togglePhysicalPages:", &C::togglePhysicalPages)
        .exposed("_showPhysicalPagesButton", &C::showPhysicalPagesButton)
        .exposed("tocViewController:pageTitleForAnnotation:", &C::tocViewController_pageTitleForAnnotation)
        .exposed("tocViewController:pageTitleForChapter:", &C::tocViewController_pageTitleForChapter)
        .dispatched("pageTitleForPageNumber:", &C::impl_pageTitleForPageNumber)
        .exposed("adornmentContainerViewForContent:", &C::adornmentContainerViewForContent)
        .exposed("removePageLabelsForContent:", &C::removePageLabelsForContent)
        .dispatched("newPageMarginLabel", &C::impl_newPageMarginLabel)
        .exposed("addPhysicalPageLabelsForContent:", &C::addPhysicalPageLabelsForContent)
        .exposed("addScrollModePageNumbersForContent:", &C::addScrollModePageNumbersForContent)
        .exposed("_refreshAdornmentsForContent:", &C::refreshAdornmentsForContent)
        .exposed("_refreshAdornments", &C::refreshAdornments);
    // The remaining groups of methods add their own names to the same registry, so a method moved
    // between groups needs its registration moved with it.
    registerStyle(r);
    registerConfiguration(r);
    registerSections(r);
    registerNavigation(r);
    registerCurlImages(r);
    registerChrome(r);
    registerReadAloud(r);
}
