// The thumbnail book controller's life and chrome: its views, the two
// toolbars with their buttons, the scrubber, the title and page-number HUDs.

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <utility>

namespace {
// Page numbers, page offsets and page counts are compared with this value before they go into
// arithmetic or text. A new use of any of them needs the same check, or the marker itself would be
// shown or clamped as if it were a page.
constexpr int64_t NF = FLThumbnailNotFound;
// Width in points of one segment of the directory switch. The bar item's total width is worked out
// from it too, so the two stay in step when it changes.
constexpr GFFloat segmentWidth = 40;

// Hands back the very image it was given when there is nothing to flip: no image, no wish to
// mirror, or no bitmap behind it. Otherwise it wraps the same bitmap with a mirrored orientation.
// The scale is passed on so that the flipped picture keeps its size in points.
Ref<UXImage> mirrored(Ref<UXImage> image, bool mirror) {
    if (!image || !mirror || !image->gfImage()) return image;
    return UXImage::imageWithGFImage_scale_orientation(image->gfImage(), image->scale(), UXImageOrientation::UpMirrored);
}

// Colour components run from 0 to 1, so the 8-bit values are divided by 255; 125 becomes about
// 0.49. Each call makes its own colour object.
Ref<UXColor> readerGrey() { return UXColor::colorWithRed_green_blue_alpha(125.0 / 255, 126.0 / 255, 127.0 / 255, 1); }
}  // namespace

// --- Life -----------------------------------------------------------------------------------------------

void FLThumbnailBookViewController::impl_viewDidLoad() {
    // The base class sets itself up first; everything below builds on its loaded view.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidLoad"));
    // Removing before adding leaves a single registration however often the view is loaded. After
    // releaseViews this method may run again on the same controller, and a second registration
    // would deliver each change twice.
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, UXApplicationDidChangeStatusBarFrameNotification, nullptr);
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, OB_SEL("_statusBarHeightChangedNotification:"), UXApplicationDidChangeStatusBarFrameNotification, nullptr);
    _backgroundColor = readerGrey();
    _TOCBackgroundColor = readerGrey();
    _bookmarkBackgroundColor = readerGrey();
    _TOCListBackgroundColor = UXColor::whiteColor();
    _backgroundView = UXView::make(view()->bounds());
    _backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _backgroundView->setBackgroundColor(_backgroundColor);
    _backgroundView->setOpaque(true);
    // Index 0 puts the background beneath whatever the base class has already added. The page
    // navigation view is later placed relative to it.
    view()->insertSubview_atIndex(_backgroundView.get(), 0);
    // The bars have to exist before the next steps: _updateTopToolbar returns without effect when
    // there is no top bar, and the bottom bar is used below without a check.
    buildToolbars();
    setSection(0);
    _updateTopToolbar(false);
    // The scrubber goes in as the title item, with no items to its left or right. Asking for its
    // bar item also creates the scrubber, with this controller as its delegate.
    _bottomToolbar->setLeftItems_rightItems_titleItem_animated({}, {}, Ref(scrubberBarButtonItem()), false);
    // Leaves 10 points free on both sides: a view 320 wide gives a HUD 300 wide. The y of 0 is
    // provisional; _updateFrames later sets it just above the bottom bar, and the flexible top
    // margin keeps it near the lower edge in between.
    _pageNumberHUD = FLInfoHUD::make({{10, 0}, {view()->bounds().size.width - 20, 24}});
    _pageNumberHUD->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    view()->addSubview(_pageNumberHUD.get());
    // Saved now, since the location may move on while the view is laid out. takeFirstTraits takes
    // it out again and jumps there.
    _initialJumpLocation = Ref(location());
    if (FLPageNavigationViewController* nav = pageNavigationViewController()) {
        nav->view()->setFrame(view()->bounds());
        // Directly above the background means below the bars and the page-number HUD, which were
        // added on top earlier. Adding it as the topmost subview would cover them.
        view()->insertSubview_aboveSubview(nav->view(), _backgroundView.get());
    }
    FLBookViewController::paginationController();
}

// The top bar's offset depends on the status bar, so it is worked out again. The guard keeps the
// notification from touching a view that is not loaded, and layoutIfNeeded applies the new frames
// at once, not in a later pass.
void FLThumbnailBookViewController::_statusBarHeightChangedNotification(OBNotification*) {
    if (!isViewLoaded()) return;
    _updateToolbarConstraints();
    view()->layoutIfNeeded();
}

void FLThumbnailBookViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The title HUD stands in for the title item, which the top bar leaves out at compact width.
    // It is made once and kept: if the width later becomes regular, _updateTopToolbar hides it,
    // and shows it again on the way back.
    if (isCompactWidth() && !_titleHUD) {
        _titleHUD = FLInfoHUD::make({{10, 0}, {view()->bounds().size.width - 20, 24}});
        _titleHUD->textLabel()->setText(book() ? book()->bookTitle() : std::string());
        _titleHUD->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
        _titleHUD->setAlpha(0);
        _titleHUD->setUserInteractionEnabled(false);
        view()->addSubview(_titleHUD.get());
    }
    // Frames come first because the scrubber takes its size from the bottom bar's bounds, which
    // _updateFrames lays out.
    _updateFrames();
    _updateScrubber();
    _updatePageNumberHUD();
    // With another controller presented over this one, the controls and the status bar are left as
    // they stand. Otherwise they are put, without animation, into the state meant for opening and
    // closing the book.
    if (!presentedViewController()) {
        setControlsVisible_animated_completion(canShowControlsDuringOpenClose(), false, {});
        setNeedsStatusBarAppearanceUpdate();
    }
}

// Runs at every appearance, but the flag inside takeFirstTraits lets just the first one through.
void FLThumbnailBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewDidAppear:"), animated);
    takeFirstTraits();
}

void FLThumbnailBookViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillDisappear:"), animated);
    Ref<OBObject> holder;
    // Pending thumbnail renders asked for by this controller are cancelled as it goes off screen,
    // so none is finished for a view nobody sees.
    if (VXThumbnailRenderingCache* cache = thumbnailCache(holder)) cache->cancelRenderingCacheOperationsForTarget(this);
    // Stores the place now shown as the book's location. The temporary reference returned by
    // currentLocation lives to the end of this statement, so the raw pointer stays valid during
    // the call.
    setLocation(currentLocation().get());
}

void FLThumbnailBookViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillLayoutSubviews"));
    // The configuration reads its context afresh at each question: nothing of it to drop here.
    layoutToolbars();
}

// A null previous collection means there was nothing before to compare with, so it counts as the
// first placing and goes to takeFirstTraits. On a real change this class updates its own chrome
// before the base class hears of it.
void FLThumbnailBookViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    if (!previous) return takeFirstTraits();
    _update();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
}

// The toolkit reports no change for the traits a view is first placed with, so the view's first appearance
// takes them too: the bars go below the status bar and the book opens where it was left.
void FLThumbnailBookViewController::takeFirstTraits() {
    // The flag is set in the same step as it is read, before any work is done. A null-previous
    // trait change and viewDidAppear both lead here, in either order, and a nested call during the
    // work below returns at once.
    if (std::exchange(_tookFirstTraits, true)) return;
    _update();
    // Sent to the base class's implementation, not to this object's own. Sending it to this object
    // with a null previous collection would lead straight back into this method.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("traitCollectionDidChange:"), static_cast<UXTraitCollection*>(nullptr));
    // Comes last, so the jump happens in a layout that already has its traits. Moving the location
    // out of the field makes the jump a one-time affair, and with no saved location nothing
    // happens.
    if (Ref<FLLocation> jump = std::move(_initialJumpLocation)) jumpToLocation_animated(jump.get(), false);
}

namespace {
// Runs the steps alongside the transition and after it, or at once without a coordinator.
template <class Along, class After>
void alongside(OBObject* coordinator, Along along, After after) {
    // The cast yields null both for a null coordinator and for an object of another kind, so
    // either one takes the immediate path at the bottom, where the steps keep the same order.
    if (auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator)) {
        // The steps can run long after this function has returned, so they are copied into the
        // blocks. Callers must therefore capture nothing by reference; the ones below capture a
        // weak reference to the controller.
        c->animateAlongsideTransition_completion([along](UXViewControllerTransitionCoordinatorContext*) { along(); },
                                                 [after](UXViewControllerTransitionCoordinatorContext*) { after(); });
        return;
    }
    along();
    after();
}
}  // namespace

void FLThumbnailBookViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // The controller may be gone before the transition ends. The weak reference does not keep it
    // alive, and locking it inside a step holds it just for the length of that step.
    Weak<FLThumbnailBookViewController> weak(this);
    alongside(
        coordinator,
        [weak] {
            if (Ref<FLThumbnailBookViewController> self = weak.lock()) {
                // Done alongside the transition so that the HUDs and bars move with it. The
                // scrubber waits for the end, when the bottom bar whose bounds it copies has
                // reached its new size.
                self->_updateFrames();
                self->_updateTopToolbar(true);
            }
        },
        [weak] {
            if (Ref<FLThumbnailBookViewController> self = weak.lock()) self->_updateScrubber();
        });
}

// The incoming collection is not read. _updateToolbarConstraints asks traitCollection() itself
// when the step runs, and there is nothing to do afterwards, hence the empty second step.
void FLThumbnailBookViewController::impl_willTransitionToTraitCollection(UXTraitCollection*, OBObject* coordinator) {
    Weak<FLThumbnailBookViewController> weak(this);
    alongside(
        coordinator,
        [weak] {
            if (Ref<FLThumbnailBookViewController> self = weak.lock()) self->_updateToolbarConstraints();
        },
        [] {});
}

// Drops the views and everything built lazily around them, so that the getters make them anew for
// the next view. A new cached button or item has to be added to the lists here, or the old one
// would turn up in the new toolbar.
void FLThumbnailBookViewController::impl_releaseViews() {
    _backgroundView = nullptr;
    _topToolbar = _bottomToolbar = nullptr;
    _titleHUD = _pageNumberHUD = nullptr;
    // Buttons and their bar items are cleared together. The getters test just the item, and
    // buttonItem fills both fields in one go, so one without the other would leave a pair that
    // does not belong together.
    for (Ref<FLToolbarButton>* b : {&_libraryButton, &_resumeButton, &_searchButton, &_tocButton, &_brightnessButton,
                                    &_audioButton, &_bookmarkButton})
        *b = nullptr;
    for (Ref<UXBarButtonItem>* i : {&_libraryBarButtonItem, &_resumeBarButtonItem, &_searchBarButtonItem, &_tocBarButtonItem,
                                    &_brightnessBarButtonItem, &_audioBarButtonItem, &_bookmarkBarButtonItem, &_buyBarButtonItem,
                                    &_directorySwitchBarButtonItem, &_titleBarButtonItem})
        *i = nullptr;
    _directorySwitch = nullptr;
    if (_scrubber) {
        // Something else may still hold the scrubber for a while. Cutting its delegate and actions
        // before letting go means it can no longer call into this controller.
        _scrubber->setDelegate(nullptr);
        _scrubber->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    }
    _scrubber = nullptr;
    _scrubberBarButtonItem = nullptr;
    // The base class releases its own views last, after this class has let go of what it placed
    // among them.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("releaseViews"));
}

// A change in the store can alter which items belong in the bar, so the top bar is rebuilt; that
// may fetch a buy item for the first time. The buy button's visibility is then settled on whatever
// item exists.
void FLThumbnailBookViewController::impl_storeChangedNotification(OBNotification* notification) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("storeChangedNotification:"), notification);
    _updateTopToolbar(false);
    _updateBuyButton();
}

void FLThumbnailBookViewController::impl_assetViewControllerUpdateToolbars() { _updateTopToolbar(false); }

// Without traits the answer is false, so the regular layout with the title in the bar is the
// fallback.
bool FLThumbnailBookViewController::isCompactWidth() {
    Ref<UXTraitCollection> traits = traitCollection();
    return traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// --- Toolbars -------------------------------------------------------------------------------------------

void FLThumbnailBookViewController::buildToolbars() {
    // Both bars start with an empty frame. The layoutToolbars call at the end gives them their
    // first real one, once theme and margin, which may affect their height, are in place.
    _topToolbar = UXView::makeWithFrame<VXToolbar>(GFRectZero);
    _bottomToolbar = UXView::makeWithFrame<VXToolbar>(GFRectZero);
    for (VXToolbar* bar : {_topToolbar.get(), _bottomToolbar.get()}) {
        bar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        // As the controls stand: showing them when they already show changes nothing.
        bar->setAlpha(controlsVisible() ? 1 : 0);
        if (theme()) theme()->stylizeToolbar(bar);
        view()->addSubview(bar);
    }
    // The top bar asks this controller for its position, which positionForBar answers by comparing
    // pointers.
    _topToolbar->setDelegate(this);
    _topToolbar->setLeftMarginOverride(8);
    layoutToolbars();
}

// The bars' heights come from the bars themselves, measured against the whole view. The top bar
// starts at _toolbarTopOffset and the bottom bar ends at the view's lower edge: in a view 800
// high, a bar 44 high gets y 756. Checking the top bar is enough, since both bars are made
// together and released together.
void FLThumbnailBookViewController::layoutToolbars() {
    if (!isViewLoaded() || !_topToolbar) return;
    const GFRect b = view()->bounds();
    const GFFloat top = _topToolbar->sizeThatFits(b.size).height;
    _topToolbar->setFrame({{0, GFFloat(_toolbarTopOffset)}, {b.size.width, top}});
    const GFFloat bottom = _bottomToolbar->sizeThatFits(b.size).height;
    _bottomToolbar->setFrame({{0, b.size.height - bottom}, {b.size.width, bottom}});
}

// Builds the plain themed button that the bar items share, without picture, title or size.
// Exclusive, single touch keeps two bar buttons from being pressed at the same time.
Ref<FLToolbarButton> FLThumbnailBookViewController::newGlassButton() {
    Ref<FLToolbarButton> button = FLToolbarButton::make();
    if (theme()) theme()->stylizeToolbarButton(button.get());
    button->setMultipleTouchEnabled(false);
    button->setExclusiveTouch(true);
    return button;
}

// Fills the caller's two fields through the references, once; a later call finds the item and
// returns it untouched. With a null image the button stays bare and the caller gives it a title or
// a picture. Sizing is left to the caller as well, because a custom view needs its content before
// it can be measured.
UXBarButtonItem* FLThumbnailBookViewController::buttonItem(Ref<FLToolbarButton>& button, Ref<UXBarButtonItem>& item,
                                                           const char* image, const char* action, bool mirror) {
    if (item) return item.get();
    button = newGlassButton();
    if (image) {
        // The picture is flipped when the caller asks for it and the book reads right to left.
        // Both conditions are needed: the search and brightness pictures pass false and look the
        // same in either direction.
        Ref<UXImage> picture = mirrored(FLThumbnailImageNamed(image), mirror && isRightToLeft());
        button->setImage_forState(picture, UXControlStateNormal);
        button->setImage_forState(picture, UXControlStateHighlighted);
    }
    button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    item = UXBarButtonItem::makeWithCustomView(button);
    item->setStyle(UXBarButtonItemStylePlain);
    return item.get();
}

// The cached item is tested here although buttonItem tests it too, so that the insets and the
// sizing below are applied just once, to a fresh button. The other getters follow the same
// pattern. The back chevron is one of the pictures that flip for right-to-left books.
UXBarButtonItem* FLThumbnailBookViewController::libraryBarButtonItem() {
    if (_libraryBarButtonItem) return _libraryBarButtonItem.get();
    buttonItem(_libraryButton, _libraryBarButtonItem, "fl_tb_icon_back_chevron", "showLibrary:", true);
    _libraryButton->setTouchInsets({-10, -15, -10, -5});
    _libraryButton->sizeToFit();
    return _libraryBarButtonItem.get();
}

// This button carries text in place of a picture. Title and font are set before sizeToFit, which
// would otherwise measure an empty button or the wrong font.
UXBarButtonItem* FLThumbnailBookViewController::resumeBarButtonItem() {
    if (_resumeBarButtonItem) return _resumeBarButtonItem.get();
    buttonItem(_resumeButton, _resumeBarButtonItem, nullptr, "resume:", false);
    _resumeButton->setTitle_forState(FLThumbnailLocalizedString("Page_Resume"), UXControlStateNormal);
    _resumeButton->titleLabel()->setFont(UXFont::systemFontOfSize(17));
    _resumeButton->sizeToFit();
    return _resumeBarButtonItem.get();
}

namespace {
// sizeToFit supplies the height, then the width is replaced by the fixed one. The origin stays as
// it was.
void sizeToWidth(UXButton* button, GFFloat width) {
    button->sizeToFit();
    GFRect f = button->frame();
    f.size.width = width;
    button->setFrame(f);
}
}  // namespace

UXBarButtonItem* FLThumbnailBookViewController::searchBarButtonItem() {
    if (_searchBarButtonItem) return _searchBarButtonItem.get();
    buttonItem(_searchButton, _searchBarButtonItem, "fl_tb_icon_search", "showSearch:", false);
    sizeToWidth(_searchButton.get(), 34);
    return _searchBarButtonItem.get();
}

// The content insets are set before measuring, so the fitted width includes their 10 points on
// either side.
UXBarButtonItem* FLThumbnailBookViewController::tocBarButtonItem() {
    if (_tocBarButtonItem) return _tocBarButtonItem.get();
    buttonItem(_tocButton, _tocBarButtonItem, "fl_tb_icon_list", "showTOC:", true);
    _tocButton->setContentEdgeInsets({0, 10, 0, 10});
    _tocButton->sizeToFit();
    return _tocBarButtonItem.get();
}

UXBarButtonItem* FLThumbnailBookViewController::brightnessBarButtonItem() {
    if (_brightnessBarButtonItem) return _brightnessBarButtonItem.get();
    buttonItem(_brightnessButton, _brightnessBarButtonItem, "fl_tb_icon_brightness", "showBrightness:", false);
    sizeToWidth(_brightnessButton.get(), 34);
    return _brightnessBarButtonItem.get();
}

// The picture depends on the playing state, so none is named here. _updateAudioBarButtonItem
// chooses it and also sizes the button; it needs _audioButton to be set already, which the line
// before takes care of.
UXBarButtonItem* FLThumbnailBookViewController::audioBarButtonItem() {
    if (_audioBarButtonItem) return _audioBarButtonItem.get();
    buttonItem(_audioButton, _audioBarButtonItem, nullptr, "showAudio:", false);
    _updateAudioBarButtonItem();
    return _audioBarButtonItem.get();
}

// The picture depends on whether the visible pages are marked. It is chosen before sizing, because
// the height comes from fitting the button to its content.
UXBarButtonItem* FLThumbnailBookViewController::bookmarkBarButtonItem() {
    if (_bookmarkBarButtonItem) return _bookmarkBarButtonItem.get();
    buttonItem(_bookmarkButton, _bookmarkBarButtonItem, nullptr, "toggleBookmark:", false);
    updateBookmarkButton(true);
    sizeToWidth(_bookmarkButton.get(), 34);
    return _bookmarkBarButtonItem.get();
}

// The item comes from the delegate, so this can return null: without a delegate, without a book,
// or when the delegate gives nothing of the right type. A null result is not remembered, so the
// next call asks again. An item once received is kept until releaseViews, and with it the sample
// and preorder answers it was made for.
UXBarButtonItem* FLThumbnailBookViewController::buyBarButtonItem() {
    if (_buyBarButtonItem) return _buyBarButtonItem.get();
    Ref<OBObject> host = assetViewControllerDelegate();
    auto* delegate = DXAssetViewControllerDelegate::of(host.get());
    if (!delegate || !book()) return nullptr;
    Ref<OBObject> item = delegate->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(
        this, book()->sampleContent().boolValue(), book()->isPreorder().boolValue(), book()->storeId());
    _buyBarButtonItem = obCast<UXBarButtonItem>(item);
    if (_buyBarButtonItem) _updateBuyButton();
    return _buyBarButtonItem.get();
}

// Builds two or three segments: pages, then the contents list unless the book suppresses it, then
// bookmarks. Without a book there are three. The code that maps segments to directory types goes
// by this count and order, so a change here has to be followed in _updateDirectorySwitch and
// directorySwitchPressed.
UXBarButtonItem* FLThumbnailBookViewController::directorySwitchBarButtonItem() {
    if (_directorySwitchBarButtonItem) return _directorySwitchBarButtonItem.get();
    std::vector<OBValue> items{OBValue(FLThumbnailImageNamed("fl_tb_icon_grid"))};
    if (!(book() && book()->suppressTOC())) items.push_back(OBValue(mirrored(FLThumbnailImageNamed("fl_tb_icon_list"), isRightToLeft())));
    items.push_back(OBValue(FLThumbnailImageNamed("fl_tb_icon_bookmark-N")));
    _directorySwitch = FLSegmentedControl::makeWithItems(items);
    _directorySwitch->addTarget_action_forControlEvents(this, OB_SEL("directorySwitchPressed:"), UXControlEventValueChanged);
    const int64_t segments = _directorySwitch->numberOfSegments();
    for (int64_t i = 0; i < segments; ++i) _directorySwitch->setWidth_forSegmentAtIndex(segmentWidth, i);
    _updateDirectorySwitch();
    _directorySwitchBarButtonItem = UXBarButtonItem::makeWithCustomView(_directorySwitch);
    _directorySwitchBarButtonItem->setStyle(UXBarButtonItemStylePlain);
    // One extra point is counted for each gap between segments: three segments give 3 * 40 + 2 =
    // 122, two give 2 * 40 + 1 = 81.
    _directorySwitchBarButtonItem->setWidth(GFFloat(segments) * segmentWidth + GFFloat(segments - 1));
    return _directorySwitchBarButtonItem.get();
}

// Made afresh at every call, unlike the other items, so it carries the book's current title. It
// has no target and is disabled, as it is there just to be read.
Ref<UXBarButtonItem> FLThumbnailBookViewController::titleBarButtonItem() {
    _titleBarButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(book() ? book()->bookTitle() : std::string(),
                                                                            UXBarButtonItemStyleDone, nullptr, OBSel());
    _titleBarButtonItem->setEnabled(false);
    return _titleBarButtonItem;
}

// Gives 3 for the top bar and 0 for anything else, null included. The null test also covers the
// time after releaseViews, when a null bar would equal the empty _topToolbar.
int64_t FLThumbnailBookViewController::positionForBar(OBObject* bar) {
    return bar && bar == _topToolbar.get() ? 3 : 0;
}

namespace {
// A toolbar item through the runtime, so the accessibility layer's replacements of the getters are heard.
Ref<UXBarButtonItem> runtimeItem(FLThumbnailBookViewController* self, const char* getter) {
    // The names passed in must match the entries in obRegister, so renaming a getter means
    // changing the string in both places. The raw pointer that comes back is wrapped at once to
    // hold the item while the lists are put together.
    return Ref(obSend<UXBarButtonItem*>(self, obSel(getter)));
}
}  // namespace

// Rebuilds both item lists from nothing on each call, reusing the cached buttons, and hands them
// to the bar in one step. It can thus be called after any change of section, width, audio state or
// store. The flag it receives is not used.
void FLThumbnailBookViewController::_updateTopToolbar(bool) {
    if (!isViewLoaded() || !_topToolbar) return;
    // The toolbar has no intrinsic size of its own to forget: its items size it.
    const bool compact = isCompactWidth();
    VXToolbar::Items left, right;
    // Any section other than 0 is the directory: the way back to the library, the resume button
    // and the switch between directories. Section 0 is the book's own pages, with the full set of
    // tools.
    if (section() != 0) {
        left = {runtimeItem(this, "_libraryBarButtonItem"), Ref(resumeBarButtonItem())};
        right = {runtimeItem(this, "_directorySwitchBarButtonItem")};
    } else {
        left = {runtimeItem(this, "_libraryBarButtonItem"), runtimeItem(this, "_tocBarButtonItem")};
        if (auto* host = DXAssetViewControllerDelegate::of(assetViewControllerDelegate().get()))
            if (Ref<UXBarButtonItem> mini = obCast<UXBarButtonItem>(host->assetViewControllerMinifiedBarButtonItem(this)))
                left.push_back(mini);
        if (FLActionController* actions = actionController())
            if (UXBarButtonItem* action = actions->barButtonItem()) left.push_back(Ref(action));
        UXBarButtonItem* buy = buyBarButtonItem();
        // A buy item takes room from the others. Once there is one, the bookmark button goes, and
        // at compact width the search button too. With audio at compact width the right side is
        // then just audio and brightness.
        bool withSearch = true, withBookmark = true;
        if (buy) {
            static const OBSel openEnabled = obSel("openAssetUrlEnabled");
            Ref<OBObject> host = assetViewControllerDelegate();
            // The buy item is placed when the delegate both implements this selector and answers
            // true. The responds check has to come first, as the selector is optional for a
            // delegate. The limits on search and bookmark below hold even if the item is not
            // placed.
            if (host && obRespondsToSelector(host.get(), openEnabled) && obSend<bool>(host.get(), openEnabled))
                left.push_back(Ref(buy));
            withBookmark = false;
            withSearch = !compact;
        }
        // A state below 0 for both read-aloud and track means the book has nothing to play, and
        // the button is left out. From 0 upwards it is shown; above 0 it gets the "on" picture.
        if (readAloudState() >= 0 || trackState() >= 0) {
            right.push_back(Ref(audioBarButtonItem()));
            // The getter picks the picture just when it first makes the button. A cached button
            // may show an old state, so it is refreshed here.
            _updateAudioBarButtonItem();
        }
        right.push_back(runtimeItem(this, "_brightnessBarButtonItem"));
        if (withSearch) {
            right.push_back(runtimeItem(this, "_searchBarButtonItem"));
            if (withBookmark) right.push_back(runtimeItem(this, "_bookmarkBarButtonItem"));
        }
    }
    // Called for its side effect: it makes sure _tocButton exists before the next line uses it. In
    // the directory section the button is not placed in the bar and may not have been made yet.
    // The resume button below is treated the same way, since it is missing from the bar in section
    // 0.
    tocBarButtonItem();
    _tocButton->setImageEdgeInsets(configuration()->tocButtonImageEdgeInsets());
    resumeBarButtonItem();
    _resumeButton->setTitleEdgeInsets(configuration()->resumeButtonTitleEdgeInsets());
    // At compact width the bar gets no title item, and the title HUD, if it was made, is shown
    // instead. At regular width it is the other way round, so the title does not appear twice.
    _topToolbar->setLeftItems_rightItems_titleItem_animated(left, right, compact ? nullptr : titleBarButtonItem(), false);
    _topToolbar->layoutBackgroundViewConsideringStatusBarHidden(false);
    if (_titleHUD) _titleHUD->setHidden(!compact);
}

// The bottom bar shows just over the book's pages and while the controls are visible. It reads the
// _scrubber field, not the getter, so that updating a bar does not create a scrubber.
void FLThumbnailBookViewController::_updateBottomToolbar(bool) {
    if (!_bottomToolbar) return;
    const bool visible = section() == 0 && controlsVisible();
    // The alpha has to be set before _updateScrubber is called below, because that method returns
    // early while the bar's alpha is 0.
    _bottomToolbar->setAlpha(visible ? 1 : 0);
    if (!_scrubber) return;
    if (visible) {
        _scrubber->layer()->removeAllAnimations();
        _updateScrubber();
        _scrubber->setNeedsLayout();
    } else {
        // A hidden strip needs no thumbnails, so the requests still waiting are dropped.
        _scrubber->cancelPendingRenderRequests();
    }
}

// Brings all the chrome in line after a change of traits. The frames go first, as later steps read
// them. If the bottom bar was still clear, the first _updateScrubber does nothing;
// _updateBottomToolbar then raises the alpha and calls it again.
void FLThumbnailBookViewController::_update() {
    _updateFrames();
    _updateScrubber();
    _updateTopToolbar(false);
    _updateBottomToolbar(false);
    _updatePageNumberHUD();
    _updateDirectorySwitch();
    _updateBuyButton();
    _updateToolbarConstraints();
}

// A hidden status bar takes no height. The application's frame is preferred, and the screen's
// value serves when there is no shared application.
double FLThumbnailBookViewController::statusBarHeight() {
    if (prefersStatusBarHidden()) return 0;
    UXApplication* app = UXApplication::sharedApplication();
    return app ? app->statusBarFrame().size.height : UXScreen::mainScreen()->statusBarHeight();
}

// Works out where the top bar starts: at 0 when the height is compact, otherwise below the status
// bar. The offset must be stored before layoutToolbars, which reads it.
void FLThumbnailBookViewController::_updateToolbarConstraints() {
    Ref<UXTraitCollection> traits = traitCollection();
    const bool compactHeight = traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    double h = compactHeight ? 0 : UXScreen::mainScreen()->statusBarHeight();
    UXViewController* parent = parentViewController();
    // The height so far is measured from the top of the window. A null source view means window
    // coordinates, so this turns it into the parent's own. If the status bar is 20 high and the
    // parent's view already begins 20 points down, the result is 0 and the bar is not pushed down
    // twice. Without a window there is nothing to convert from.
    if (parent && parent->isViewLoaded() && parent->view()->window())
        h = parent->view()->convertPoint_fromView({0, GFFloat(h)}, nullptr).y;
    _toolbarTopOffset = h;
    layoutToolbars();
}

// Places the two HUDs against the bars, which are laid out first because their frames are the
// reference. Just the y values change; x, width and height stay as the HUDs were made or resized.
void FLThumbnailBookViewController::_updateFrames() {
    if (!isViewLoaded()) return;
    // The gap between bar and HUD is 16 points. Before the view is in a window the status bar's
    // height is added to it.
    const GFFloat m = view()->window() ? 16 : GFFloat(statusBarHeight()) + 16;
    layoutToolbars();
    if (_titleHUD) {
        GFRect f = _titleHUD->frame();
        f.origin.y = m + (_topToolbar ? GFRectGetMaxY(_topToolbar->frame()) : 0);
        _titleHUD->setFrame(f);
    }
    if (!_pageNumberHUD || !_bottomToolbar) return;
    GFRect f = _pageNumberHUD->frame();
    // With the bottom bar at y 756, a gap of 16 and a HUD 24 high, the HUD lands at 756 - 16 - 24
    // = 716.
    f.origin.y = GFRectGetMinY(_bottomToolbar->frame()) - m - f.size.height;
    // The content's view is used just when it is loaded, so that placing a HUD does not force a
    // page to load.
    if (FLContentViewController* content = visibleContentViewController(); content && content->isViewLoaded()) {
        const GFRect c = content->view()->convertRect_toView(content->view()->bounds(), view());
        const GFFloat edge = GFRectGetMaxY(c);
        // If the content's lower edge would cut through the HUD, the HUD moves up to lie wholly
        // inside the content. In the example above it spans 716 to 740; with the edge at 730 it
        // moves to 730 - 16 - 24 = 690. If it lies wholly above or below the edge, it stays.
        if (f.origin.y < edge && GFRectGetMaxY(f) > edge) f.origin.y = edge - m - f.size.height;
    }
    _pageNumberHUD->setFrame(f);
}

// Either source playing is enough for the "on" picture. Both button states get the same one, so
// pressing does not bring back an older picture. It is sized again here as the picture may have
// changed.
void FLThumbnailBookViewController::impl_updateAudioBarButtonItem() {
    if (!_audioButton) return;
    Ref<UXImage> image = FLThumbnailImageNamed(trackState() > 0 || readAloudState() > 0 ? "fl_tb_icon_volumn_on" : "fl_tb_icon_volumn_off");
    _audioButton->setImage_forState(image, UXControlStateNormal);
    _audioButton->setImage_forState(image, UXControlStateHighlighted);
    sizeToWidth(_audioButton.get(), 34);
}

void FLThumbnailBookViewController::updateBookmarkButton(bool) {
    if (!_bookmarkButton) return;
    // Without a fetch controller for bookmarks the button is disabled and shown unmarked, and the
    // visible bookmarks are not asked for at all. It is also disabled on the page whose ordinal is
    // upsellOrdinal(); a missing location does not count as that page.
    const bool fetches = pageBookmarksFRC() != nullptr;
    const bool onEndPage = location() && location()->ordinal() == upsellOrdinal();
    _bookmarkButton->setEnabled(fetches && !onEndPage);
    const bool marked = fetches && !visiblePageBookmarks().empty();
    // The marked picture keeps its own colours, while the plain one is drawn as a template and so
    // takes the button's tint. A picture that was not found is passed on as null, without asking
    // it for a rendering mode.
    Ref<UXImage> image = FLThumbnailImageNamed(marked ? "fl_tb_icon_bookmark-P" : "fl_tb_icon_bookmark-N");
    if (image)
        image = image->imageWithRenderingMode(marked ? UXImageRenderingMode::AlwaysOriginal : UXImageRenderingMode::AlwaysTemplate);
    _bookmarkButton->setImage_forState(image, UXControlStateNormal);
}

// Hides the view inside the item and leaves the item in the bar's list, so the bar need not be
// rebuilt as the reader turns to and from that page.
void FLThumbnailBookViewController::_updateBuyButton() {
    if (!_buyBarButtonItem || !_buyBarButtonItem->customView()) return;
    _buyBarButtonItem->customView()->setHidden(location() && location()->ordinal() == upsellOrdinal());
}

// Directory types count from 1 and segments from 0, so with three segments type 3 selects segment
// 2. With two there is no contents list: bookmarks select segment 1 and any other type segment 0.
void FLThumbnailBookViewController::_updateDirectorySwitch() {
    if (!_directorySwitch) return;
    if (_directorySwitch->numberOfSegments() == 3) _directorySwitch->setSelectedSegmentIndex(directoryType() - 1);
    else _directorySwitch->setSelectedSegmentIndex(directoryType() == DirectoryBookmarks ? 1 : 0);
}

// The reverse of _updateDirectorySwitch. With three segments, index 2 gives type 3; with two,
// index 1 has to be named as bookmarks outright, because adding 1 would give type 2.
void FLThumbnailBookViewController::directorySwitchPressed(OBObject*) {
    if (!_directorySwitch) return;
    const int64_t index = _directorySwitch->selectedSegmentIndex();
    if (_directorySwitch->numberOfSegments() == 3) setDirectoryType(int32_t(index + 1));
    else setDirectoryType(index == 1 ? DirectoryBookmarks : DirectoryPages);
}

// --- HUDs -----------------------------------------------------------------------------------------------

std::string FLThumbnailBookViewController::hudPageTitle(int64_t page) {
    // An empty string stands for "no label", and the caller relies on that to choose its wording.
    // Real page numbers begin at 1.
    if (page == NF || page < 1) return {};
    return cutSearchString(pageTitleForPageNumber(page), maxPageLabelLength);
}

// Chooses the wording by how many of the visible pages have labels. With none, it formats the
// number and the count, such as 12 and 200. With two, say "iv" and "v", it formats a range; with
// one, that label stands alone. Callers must have ruled out the not-found value for page and
// count, since both are printed as they are.
void FLThumbnailBookViewController::setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount(
    int64_t page, int64_t visible, int64_t count) {
    if (!_pageNumberHUD) return;
    // A page without a label is the same as one labelled empty: the labels here are strings.
    const std::string t1 = hudPageTitle(page);
    // The second page is considered just when exactly two pages are visible. Otherwise its label
    // stays empty and the first one decides.
    const std::string t2 = visible == 2 ? hudPageTitle(page + 1) : std::string();
    std::string text;
    if (t1.empty() && t2.empty())
        text = obStringWithFormat(FLThumbnailLocalizedString("Page_Range_Print_Formatter"), std::to_string(page), std::to_string(count));
    else if (!t1.empty() && !t2.empty())
        text = obStringWithFormat(FLThumbnailLocalizedString("PageRange x-y"), t1, t2);
    else
        text = t1.empty() ? t2 : t1;
    _pageNumberHUD->textLabel()->setText(text);
}

// Runs while the finger moves along the strip, before the book itself has turned. The page
// therefore comes from the scrubber, while the number of visible pages still comes from the
// current spread.
void FLThumbnailBookViewController::scrubValueChanged(OBObject*) {
    if (!_pageNumberHUD || !_scrubber) return;
    const int64_t page = _scrubber->pageNumber(), count = FLBookViewController::pageCount();
    if (page != NF && count != NF)
        setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount(page, int64_t(currentPages().length), count);
    // When the scrubber shows its callout, the HUD fades out. Its text was set above all the same,
    // so it is right if the HUD is shown again.
    if (_scrubber->callout()) {
        UXView::beginAnimations_context("hideHUD", nullptr);
        _pageNumberHUD->setAlpha(0);
        UXView::commitAnimations();
    }
}

// The HUD belongs to the book's pages, so a request to show it in the directory leaves it clear.
// The text is brought up to date even while it is hidden.
void FLThumbnailBookViewController::_updatePageNumberHUDVisible(bool visible) {
    if (!_pageNumberHUD) return;
    _pageNumberHUD->setAlpha(visible && section() == 0 ? 1 : 0);
    const OBRange pages = currentPages();
    const int64_t count = FLBookViewController::pageCount();
    // Before the pages are known there is nothing to say, so this overrides the alpha set above
    // and leaves the old text alone.
    if (int64_t(pages.location) == NF || count == NF) {
        _pageNumberHUD->setAlpha(0);
        return;
    }
    setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount(int64_t(pages.location),
                                                                                       int64_t(pages.length), count);
}

// --- Scrubber -------------------------------------------------------------------------------------------

FLThumbnailScrubber* FLThumbnailBookViewController::scrubber() {
    // Made on first use and kept until releaseViews. Spine and reading direction are read from the
    // book at this moment and not again later in this method.
    if (!_scrubber) {
        _scrubber = FLThumbnailScrubber::make();
        _scrubber->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        _scrubber->setDelegate(this);
        _scrubber->setHidesSpine(book() && book()->hidesSpine());
        _scrubber->setStrokeColor(UXColor::colorWithWhite_alpha(0, 0.3));
        // Lifting the finger, inside the strip or outside it, commits the scrub. Touching down
        // cancels a pending hiding of the controls, so the bar does not vanish under the finger,
        // and every value in between updates the page-number HUD.
        _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrub:"), UXControlEventTouchUpInside | UXControlEventTouchUpOutside);
        _scrubber->addTarget_action_forControlEvents(this, OB_SEL("cancelPendingHidePageControls"), UXControlEventTouchDown);
        _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrubValueChanged:"), UXControlEventValueChanged);
        _scrubber->setLayoutDirection(isRightToLeft() ? UXUserInterfaceLayoutDirectionRightToLeft : UXUserInterfaceLayoutDirectionLeftToRight);
    }
    return _scrubber.get();
}

UXBarButtonItem* FLThumbnailBookViewController::scrubberBarButtonItem() {
    if (!_scrubberBarButtonItem) _scrubberBarButtonItem = UXBarButtonItem::makeWithCustomView(Ref<UXView>(scrubber()));
    return _scrubberBarButtonItem.get();
}

void FLThumbnailBookViewController::_updateScrubber() {
    const int64_t count = FLBookViewController::pageCount();
    // Besides sparing work, this guarantees a count of at least 1, which the clamp below needs:
    // its upper bound must not be less than its lower one.
    if (count <= 0 || count == NF || !controlsVisible()) return;
    // The strip's bar is clear until the controls are first shown over the book (it is made so): nothing of the
    // strip shows, so it asks for no thumbnails. Showing the bar updates the strip.
    if (_bottomToolbar && _bottomToolbar->alpha() == 0) return;
    // The scrubber is fetched after all the early returns, so none is created while there is
    // nothing to show.
    FLThumbnailScrubber* s = scrubber();
    s->setPageCount(count);
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // The navigation's offset counts from 0 and the scrubber's pages from 1, so offset 0 becomes
    // page 1. Without a navigation controller or a known offset the strip shows page 1. Clamping
    // keeps a stale offset in range: offset 12 in a book of 10 pages gives page 10.
    const int64_t offset = nav && nav->pageOffset() != NF ? nav->pageOffset() : 0;
    s->setPageNumber(std::clamp<int64_t>(offset + 1, 1, count));
    s->setProgress(1);
    if (_bottomToolbar) {
        // Leaves 12 points free on either side and fills the bar's height; a bar 320 wide gives a
        // strip 296 wide.
        const GFRect b = _bottomToolbar->bounds();
        s->setFrame({{12, 0}, {b.size.width - 24, b.size.height}});
    }
}

// --- Registration ---------------------------------------------------------------------------------------

void FLThumbnailBookViewController::obRegister(OBRegistry& r) {
    using C = FLThumbnailBookViewController;
    // Ties the runtime's names to this class's methods and fields. Names sent as strings in this
    // file depend on the table: the contents button sends "showTOC:", which ends in impl_showTOC,
    // and runtimeItem's getters are looked up here too. Renaming an entry without changing those
    // strings breaks the link with no error from the compiler. The base class given here is also
    // the one the obSendSuper calls above refer to, so the two have to change together.
    r.def<C, FLBookViewController>("FLThumbnailBookViewController")
        .adopts("FLPageNavigationDelegate")
        .adopts("FLContentViewControllerLayoutDelegate")
        .adopts("FLThumbnailScrubberDelegate")
        .adopts("FLThumbnailDirectoryDelegate")
        .adopts("VXRenderingCacheCallback")
        // The presenting container asks only a conforming reader whether and how it may be pinched closed.
        .adopts("VXPinchToCloseDelegate")
        .adopts("VXPinchToCloseGestureDelegate")
        .ivar("_directoryType", &C::_directoryType)
        .ivar("_backgroundView", &C::_backgroundView)
        .ivar("_topToolbar", &C::_topToolbar)
        .ivar("_bottomToolbar", &C::_bottomToolbar)
        .ivar("_directoryController", &C::_directoryController)
        .ivar("_pageDirectory", &C::_pageDirectory)
        .ivar("_tocDirectory", &C::_tocDirectory)
        .ivar("_bookmarkDirectory", &C::_bookmarkDirectory)
        .ivar("_titleHUD", &C::_titleHUD)
        .ivar("_pageNumberHUD", &C::_pageNumberHUD)
        .ivar("_directorySwitch", &C::_directorySwitch)
        .ivar("_audioBarButtonItem", &C::_audioBarButtonItem)
        .ivar("_scrubber", &C::_scrubber)
        .ivar("_initialJumpLocation", &C::_initialJumpLocation)
        .exposed("backgroundView", &C::backgroundView)
        .exposed("topToolbar", &C::topToolbar)
        .exposed("bottomToolbar", &C::bottomToolbar)
        .property("directoryType", &C::directoryType, &C::setDirectoryType)
        .exposed("directorySwitcher", &C::directorySwitcher)
        .exposed("_directoryController", &C::directoryController)
        .exposed("_pageDirectory", &C::pageDirectory)
        .exposed("_tocDirectory", &C::tocDirectory)
        .exposed("_bookmarkDirectory", &C::bookmarkDirectory)
        .exposed("_directoryForType:", &C::directoryForType)
        .exposed("scrubber", &C::scrubber)
        .exposed("scrubberBarButtonItem", &C::scrubberBarButtonItem)
        .exposed("configuration", &C::configuration)
        .exposed("currentPageLocation", &C::currentPageLocation)
        .exposed("visibleContentViewController", &C::visibleContentViewController)
        .exposed("existingContentViewControllerForPageNumber:", &C::existingContentViewControllerForPageNumber)
        .exposed("contentViewControllerForPageNumber:", &C::contentViewControllerForPageNumber)
        .exposed("pageNavigationDidRemoveContentForPageNumber:", &C::pageNavigationDidRemoveContentForPageNumber)
        .exposed("pageNavigationDidRemoveContentViewController:", &C::pageNavigationDidRemoveContentViewController)
        .exposed("pageNavigationDidChangeLocation:", &C::pageNavigationDidChangeLocation)
        .exposed("pageNavigationDidBeginInteracting:", &C::pageNavigationDidBeginInteracting)
        .exposed("pageNavigationToggleControls:", &C::pageNavigationToggleControls)
        .exposed("turnToInitialPage:", &C::turnToInitialPage_animated)
        .exposed("setPageCount:", &C::setPageCount)
        .exposed("setControlsVisible:animated:completion:", &C::setControlsVisible_animated_completion)
        .exposed("makeTOCVisible", &C::makeTOCVisible)
        .exposed("makeContentVisible", &C::makeContentVisible)
        .exposed("zoomOutAnimationDidStop:finished:context:", &C::zoomOutAnimationDidStop_finished_context)
        .exposed("zoomInAnimationDidStop:finished:context:", &C::zoomInAnimationDidStop_finished_context)
        .exposed("tocViewController:didSelectChapter:", &C::tocViewController_didSelectChapter)
        .exposed("directoryContent:pageNumberForLocation:", &C::directoryContent_pageNumberForLocation)
        .exposed("directoryContent:locationForPageNumber:", &C::directoryContent_locationForPageNumber)
        .exposed("thumbnailScrubber:pageTitleForPageNumber:", &C::thumbnailScrubber_pageTitleForPageNumber)
        .exposed("thumbnailScrubber:thumbnailForPage:size:context:", &C::thumbnailScrubber_thumbnailForPage_size_context)
        .exposed("thumbnailScrubber:cancelPreviousRenderRequestsWithContext:",
                 &C::thumbnailScrubber_cancelPreviousRenderRequestsWithContext)
        .exposed("thumbnailDirectory:thumbnailForPage:size:context:", &C::thumbnailDirectory_thumbnailForPage_size_context)
        .exposed("thumbnailDirectory:cancelPreviousRenderRequestsWithContext:",
                 &C::thumbnailDirectory_cancelPreviousRenderRequestsWithContext)
        .exposed("renderingCacheCallbackImage:context:pageNumber:", &C::renderingCacheCallbackImage_context_pageNumber)
        .exposed("edgeInsetsForContentViewController:", &C::edgeInsetsForContentViewController)
        .exposed("separatorInsetsForContentViewController:", &C::separatorInsetsForContentViewController)
        .exposed("transitionContentView", &C::transitionContentView)
        .exposed("transitionContentBackgroundColor", &C::transitionContentBackgroundColor)
        .exposed("supportsPinchToClose", &C::supportsPinchToClose)
        .exposed("pinchToCloseScaleDampening", &C::pinchToCloseScaleDampening)
        .exposed("pinchToCloseMinimumScale", &C::pinchToCloseMinimumScale)
        .exposed("pinchToCloseGestureDelegate", &C::pinchToCloseGestureDelegate)
        .exposed("pinchToCloseGestureRecognizerShouldBegin:", &C::pinchToCloseGestureRecognizerShouldBegin)
        .exposed("pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:",
                 &C::pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer)
        .exposed("newGlassButton", &C::newGlassButton)
        .exposed("searchButton", &C::searchButton)
        .exposed("fontButton", &C::fontButton)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("_updateTopToolbar:", &C::_updateTopToolbar)
        .exposed("_updateBottomToolbar:", &C::_updateBottomToolbar)
        .exposed("_update", &C::_update)
        .exposed("_updateFrames", &C::_updateFrames)
        .exposed("_updateToolbarConstraints", &C::_updateToolbarConstraints)
        .exposed("_statusBarHeightChangedNotification:", &C::_statusBarHeightChangedNotification)
        .exposed("statusBarHeight", &C::statusBarHeight)
        .dispatched("_updateAudioBarButtonItem", &C::impl_updateAudioBarButtonItem)
        // The toolbar's items, got through the runtime when the toolbar is built.
        .dispatched("_libraryBarButtonItem", &C::libraryBarButtonItem)
        .dispatched("_searchBarButtonItem", &C::searchBarButtonItem)
        .dispatched("_tocBarButtonItem", &C::tocBarButtonItem)
        .dispatched("_brightnessBarButtonItem", &C::brightnessBarButtonItem)
        .dispatched("_bookmarkBarButtonItem", &C::bookmarkBarButtonItem)
        .dispatched("_directorySwitchBarButtonItem", &C::directorySwitchBarButtonItem)
        .exposed("updateBookmarkButton:", &C::updateBookmarkButton)
        .exposed("_updateBuyButton", &C::_updateBuyButton)
        .exposed("_updateDirectorySwitch", &C::_updateDirectorySwitch)
        .exposed("directorySwitchPressed:", &C::directorySwitchPressed)
        .exposed("setPageNumberHudTextLabelForValidatedPageNumber:visiblePageCount:validatedPageCount:",
                 &C::setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount)
        .dispatched("scrubValueChanged:", &C::scrubValueChanged)  // the scrubber's action
        .exposed("_updatePageNumberHUD", &C::_updatePageNumberHUD)
        .exposed("_updatePageNumberHUDVisible:", &C::_updatePageNumberHUDVisible)
        .exposed("_updateScrubber", &C::_updateScrubber)
        .dispatched("imageCache", &C::impl_noCache)
        .dispatched("paginationController", &C::impl_paginationController)
        .dispatched("pageLocationForPageNumber:", &C::impl_pageLocationForPageNumber)
        .dispatched("_contentAspectRatio", &C::impl_contentAspectRatio)
        .dispatched("canOrdinalOnlyLocationsBeVisible", &C::impl_no)
        .dispatched("canShowControlsDuringOpenClose", &C::impl_no)
        .dispatched("currentPages", &C::impl_currentPages)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("turnToPageNumber:animated:", &C::impl_turnToPageNumber)
        .dispatched("turnPages:animated:", &C::impl_turnPages)
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .dispatched("didChangeLocation", &C::impl_didChangeLocation)
        .dispatched("hasHighlightedText", &C::impl_hasHighlightedText)
        .dispatched("highlightSearchResult:", &C::impl_highlightSearchResult)
        .dispatched("toggleControls:", &C::impl_toggleControls)
        .dispatched("setSection:animated:", &C::impl_setSection_animated)
        .dispatched("showTOC:", &C::impl_showTOC)
        .exposed("resume:", &C::impl_resume)
        .exposed("showOverlayViewController:fromView:popoverOnPhone:passthroughViews:",
                 &C::showOverlayViewController_fromView_popoverOnPhone_passthroughViews)
        .dispatched("showLibrary:", &C::impl_showLibrary)
        .dispatched("storeChangedNotification:", &C::impl_storeChangedNotification)
        .dispatched("assetViewControllerUpdateToolbars", &C::impl_assetViewControllerUpdateToolbars)
        .dispatched("contentViewReady:", &C::impl_contentViewReady)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("willTransitionToTraitCollection:withTransitionCoordinator:", &C::impl_willTransitionToTraitCollection)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("canBecomeFirstResponder", &C::impl_yes)
        .dispatched("keyCommands", &C::impl_keyCommands)
        .exposed("nextPageKeyCommand:", &C::nextPageKeyCommand)
        .exposed("previousPageKeyCommand:", &C::previousPageKeyCommand)
        .exposed("bookmarkKeyCommand:", &C::bookmarkKeyCommand)
        .exposed("searchKeyCommand:", &C::searchKeyCommand);
}
