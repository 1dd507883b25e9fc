/*
 * Builds the page in code, fills it from the book record at once, and overwrites that when the
 * profile future resolves. impl_loadView makes the views, and impl_viewDidLoad then starts the
 * cover, the profile and the theme. All three write into those views, so the book and the future
 * have to be set before the view loads. Cover images and late profiles come back through weak
 * references on the main queue. The stored profile and the book together decide whether this is a
 * preorder, which sets the button's title and colour and whether a tap reaches the buy delegate.
 */
#include "app/reader/pageturning/FLSampleNativeUpsellViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/UXImage+VXOutline.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/shell/content/FLContentViewControllerDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(FLSampleNativeUpsellViewController);

namespace {

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLSampleNativeUpsellViewController>(), key);
}

// A profile's value by name; none when it does not answer.
OBValue ask(OBObject* profile, std::string_view selector, std::vector<OBValue> arguments = {}) {
    const OBSel sel = obSel(selector);
    // A missing profile and a selector it does not answer both give an empty value, so callers can
    // go straight to their fallback without testing the profile first.
    if (!profile || !obRespondsToSelector(profile, sel)) return OBValue();
    return obSendBoxed(profile, sel, arguments);
}

// A value that is not a string gives the empty string instead of being converted, so the caller's
// fallback applies to it as well.
std::string stringOf(const OBValue& v) { return v.isString() ? v.string() : std::string(); }

}  // namespace

FLSampleNativeUpsellViewController::~FLSampleNativeUpsellViewController() {
    // The source came from the shared cache and may outlive the page, so the observer has to be
    // taken off it here.
    if (_coverSource && _coverSourceObserver) _coverSource->removeCoverImageObserver(_coverSourceObserver.get());
}

void FLSampleNativeUpsellViewController::impl_loadView() {
    // The page's interface: the cover over the lead-in, the title, the author and the button.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // A margin of 20 on every side: 320 - 40 = 280 wide and 480 - 40 = 440 high. The flexible
    // width and height keep the margin when the root is resized.
    _contentContainerView = UXView::make({{20, 20}, {280, 440}});
    _contentContainerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Centred in the 280 wide container, as (280 - 140) / 2 = 70. The flexible side margins keep
    // it centred while its own size stays fixed.
    _coverImageView = UXImageView::make({{70, 0}, {140, 210}});
    _coverImageView->setContentMode(UXViewContentModeScaleAspectFit);
    _coverImageView->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin);
    // The rows below the cover, which ends at 210, must not overlap: lead-in 225 to 269, title 275
    // to 323, author 325 to 347, button 360 to 390.
    _leadinLabel = UXLabel::make({{0, 225}, {280, 44}});
    _leadinLabel->setText(localized("Sample_Upsell_Leadin"));
    _leadinLabel->setNumberOfLines(2);
    _titleLabel = UXLabel::make({{0, 275}, {280, 48}});
    _titleLabel->setFont(UXFont::boldSystemFontOfSize(20));
    _authorLabel = UXLabel::make({{0, 325}, {280, 22}});
    for (UXLabel* label : {_leadinLabel.get(), _titleLabel.get(), _authorLabel.get()}) {
        label->setTextAlignment(UXTextAlignmentCenter);
        label->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    }
    _buyButton = UXButton::buttonWithType(UXButtonTypeCustom);
    _buyButton->setFrame({{90, 360}, {100, 30}});
    _buyButton->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin);
    // The tap arrives by selector, so the name has to match the "buy:" that obRegister exposes.
    _buyButton->addTarget_action_forControlEvents(this, OB_SEL("buy:"), UXControlEventTouchUpInside);
    for (UXView* v : {static_cast<UXView*>(_coverImageView.get()), static_cast<UXView*>(_leadinLabel.get()),
                      static_cast<UXView*>(_titleLabel.get()), static_cast<UXView*>(_authorLabel.get()),
                      static_cast<UXView*>(_buyButton.get())})
        _contentContainerView->addSubview(v);
    root->addSubview(_contentContainerView.get());
    setView(root.get());
}

void FLSampleNativeUpsellViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidLoad"));
    // The provider must exist before observeCover, which hands it to the cache twice, as the
    // book's description and as the resolver.
    _coverProvider = FLSampleCoverProvider::makeWithBook(book());
    observeCover();
    _coverImageView->layer()->setCornerRadius(2);
    _coverImageView->setClipsToBounds(true);
    loadProfile();
    // Set once at load. _configureWithProfile changes the button's title, visibility and style but
    // not its enabled state, so a managed account's button stays disabled, in its faint colours,
    // when a profile arrives later.
    if (BCUserAccount::isPrimaryAccountManagedOrivaneID()) _buyButton->setEnabled(false);
    _applyCurrentTheme();
    // Last, so the delegate hears of a page whose texts and colours are already in place.
    announceContentReady();
}

void FLSampleNativeUpsellViewController::observeCover() {
    // The handler keeps this identifier by value and compares it with the source's at the time of
    // each call. Without a book it is empty.
    const std::string identifier = book() ? book()->bookUniqueId() : std::string();
    _coverSource = BCCoverCache::sharedInstance()->coverSourceForInfo_resolver_size_options_identifier(
        _coverProvider.get(), _coverProvider.get(), kCoverSize, kCoverOptions, identifier);
    if (!_coverSource) return;
    Weak<FLSampleNativeUpsellViewController> weak(this);
    // Asks to be notified immediately, so a cover the source already holds is shown without
    // waiting for the next change. The handler runs on the main queue because it touches the image
    // view.
    _coverSourceObserver = _coverSource->addCoverImageObserverWithHandler_queue_notifyImmediately(
        [weak, identifier] {
            Ref<FLSampleNativeUpsellViewController> self = weak.lock();
            // A source that now serves another book is not this page's.
            if (!self || !self->_coverSource || self->_coverSource->identifier() != identifier) return;
            int32_t state = 0;
            // While the source has no image yet, the image view keeps what it shows.
            if (Ref<GFImage> image = self->_coverSource->coverImageState_flags(&state, 0))
                self->_coverImageView->setImage(UXImage::imageWithGFImage(image));
        },
        obDispatchGetMainQueue(), true);
}

void FLSampleNativeUpsellViewController::loadProfile() {
    // Without a future the page is still filled, from the book record alone.
    if (!_profileFuture) return _configureWithProfile(nullptr);
    const bool resolved = _profileFuture->isResolved();
    // A future that has already resolved is applied during loading, so the book record's texts are
    // not shown first. An unresolved one passes null here and configures the page a second time
    // from the callback.
    _configureWithProfile(resolved ? _profileFuture->value().objectPointer() : nullptr);
    if (resolved) return;
    Weak<FLSampleNativeUpsellViewController> weak(this);
    _profileFuture->get([weak](const OBValue& value, OBError* error) {
        // On an error the page stays as the book record filled it.
        if (error) return;
        // A counted reference is taken before the hop, since the value is only lent for the length
        // of this callback.
        Ref<OBObject> profile = value.object();
        // The future may resolve on any thread; the page is the main thread's.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, profile] {
            if (Ref<FLSampleNativeUpsellViewController> self = weak.lock()) self->_configureWithProfile(profile.get());
        });
    });
}

bool FLSampleNativeUpsellViewController::isPreorder() {
    DXBookInfo* b = book();
    // Either source is enough. The book can say so before the profile resolves, and the profile is
    // asked afresh on each call, so a changed answer takes effect the next time the button is
    // styled or tapped.
    return (b && b->isPreorder().boolValue()) || ask(_profile.get(), "isPreorder").boolValue();
}

// Can be called repeatedly: each call replaces the profile and recomputes every text from it, so
// passing null returns the page to the book record.
void FLSampleNativeUpsellViewController::_configureWithProfile(OBObject* profile) {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLSampleNativeUpsellViewController _configureWithProfile:]",
                  "this operation must only be performed on the main thread (FLSampleNativeUpsellViewController)"))
        return;
    // Stored before anything else because isPreorder, used below and in _styleBuyButton, reads the
    // member and not the argument.
    _profile = Ref<OBObject>(profile);
    DXBookInfo* b = book();
    if (!isViewLoaded()) return;
    const std::string author = stringOf(ask(profile, "author")), title = stringOf(ask(profile, "title"));
    // The profile's text wins, then the book's, then an empty string. An empty text in the profile
    // counts as no answer.
    _authorLabel->setText(!author.empty() ? author : b ? b->bookAuthor() : std::string());
    _titleLabel->setText(!title.empty() ? title : b ? b->bookTitle() : std::string());
    // The title is the price, or failing that the profile's action text, and a preorder replaces
    // both. With "$4.99" the button reads that; with no price and "Buy Book" as action text it
    // reads "Buy Book"; with neither, and no preorder, it is hidden.
    std::string buttonTitle = stringOf(ask(profile, "priceString"));
    if (buttonTitle.empty()) buttonTitle = stringOf(ask(profile, "actionTextWithType:", {OBValue(int64_t(2))}));
    if (isPreorder()) buttonTitle = localized("Book_PREORDERED_Button");
    _buyButton->setHidden(buttonTitle.empty());
    if (!buttonTitle.empty()) _buyButton->setTitle_forState(buttonTitle, UXControlStateNormal);
    // Styled again each time, since a new profile can turn the page into a preorder or back.
    _styleBuyButton(_buyButton.get());
}

void FLSampleNativeUpsellViewController::_styleBuyButton(UXButton* button) {
    if (!button) return;
    const Ref<UXColor> tint = isPreorder() ? UXColor::colorWithRed_green_blue_alpha(1.0, 165.0 / 255, 49.0 / 255, 1)
                                           : UXColor::colorWithRed_green_blue_alpha(25.0 / 255, 171.0 / 255, 32.0 / 255, 1);
    // Highlighted and disabled share one look, the tint at a quarter of its opacity, for both
    // title and outline.
    const Ref<UXColor> faint = tint->colorWithAlphaComponent(0.25);
    button->setTitleColor_forState(tint, UXControlStateNormal);
    button->setTitleColor_forState(faint, UXControlStateHighlighted);
    button->setTitleColor_forState(faint, UXControlStateDisabled);
    button->setBackgroundImage_forState(vxRoundedOutlineImage(tint), UXControlStateNormal);
    Ref<UXImage> faintOutline = vxRoundedOutlineImage(faint);
    button->setBackgroundImage_forState(faintOutline, UXControlStateHighlighted);
    button->setBackgroundImage_forState(faintOutline, UXControlStateDisabled);
    if (UXLabel* label = button->titleLabel()) {
        label->setFont(UXFont::systemFontOfSize(14));
        label->setTextColor(tint);
    }
    button->setContentEdgeInsets({5, 11, 5, 11});
}

void FLSampleNativeUpsellViewController::buy(OBObject* sender) {
    // A preorder's button is visible and can be tapped, so the tap has to be stopped here.
    if (isPreorder()) return;
    // Locking the weak delegate keeps it alive for the length of the call; if it is gone, the tap
    // does nothing.
    Ref<OBObject> delegate = _buyDelegate.lock();
    static const OBSel sel = obSel("buy:");
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSendBoxed(delegate.get(), sel, {OBValue(Ref<OBObject>(sender))});
}

void FLSampleNativeUpsellViewController::announceContentReady() {
    contentReady();
    if (!isViewLoaded()) return;
    // A delegate of another type is passed over, as the cast gives null.
    if (auto* delegate = dynamic_cast<FLContentViewControllerDelegate*>(this->delegate())) delegate->contentViewReady(this);
}

Ref<FLLocation> FLSampleNativeUpsellViewController::impl_currentLocation() { return FLLocation::makeWithOrdinal(ordinal()); }

void FLSampleNativeUpsellViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    Ref<UXTraitCollection> traits = traitCollection();
    // The label is tested because traits can change before the view is loaded. Missing traits
    // count as not compact and leave it opaque.
    if (_authorLabel) _authorLabel->setAlpha(traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ? 0.5 : 1);
}

void FLSampleNativeUpsellViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    // 320 by 480 gives the title two lines and 480 by 320 gives it one. A square size also counts
    // as wide and gives one.
    if (_titleLabel) _titleLabel->setNumberOfLines(size.width < size.height ? 2 : 1);
}

void FLSampleNativeUpsellViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidLayoutSubviews"));
    if (!_contentContainerView) return;
    GFFloat needed = 0;
    // Adds the heights of the four text and button rows and leaves out the cover and the gaps.
    // With the frames from impl_loadView that is 44 + 48 + 22 + 30 = 144, so a container 100 high
    // hides the author. The author's height counts even while it is hidden, so the outcome does
    // not flip from one layout to the next.
    for (UXView* v : {static_cast<UXView*>(_leadinLabel.get()), static_cast<UXView*>(_titleLabel.get()),
                      static_cast<UXView*>(_authorLabel.get()), static_cast<UXView*>(_buyButton.get())})
        needed += v->frame().size.height;
    _authorLabel->setHidden(_contentContainerView->bounds().size.height < needed);
}

void FLSampleNativeUpsellViewController::_applyCurrentTheme() {
    if (!isViewLoaded()) return;
    VXTheme* theme = this->theme();
    if (!theme) {
        // Without a theme only the background is set; the labels keep their colours.
        view()->setBackgroundColor(UXColor::whiteColor());
        return;
    }
    view()->setBackgroundColor(theme->contentBackgroundColor());
    // The button is left out because its colours carry meaning: _styleBuyButton chooses them by
    // preorder or sale.
    for (UXLabel* label : {_titleLabel.get(), _authorLabel.get(), _leadinLabel.get()}) label->setTextColor(theme->contentTextColor());
}

void FLSampleNativeUpsellViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("vx_themeDidChange"));
    _applyCurrentTheme();
}

void FLSampleNativeUpsellViewController::obRegister(OBRegistry& r) {
    using C = FLSampleNativeUpsellViewController;
    // Names the protocol that the class below adopts. The selector strings in the table are what
    // the runtime and the button's action look up, so renaming a method must leave its string
    // alone.
    r.protocol("FLUpsell").required<GFSize()>("contentSize").required<void(GFSize)>("setContentSize:");
    r.def<C, FLContentViewController>("FLSampleNativeUpsellViewController")
        .adopts("FLUpsell")
        .property("buyDelegate", &C::buyDelegate, &C::setBuyDelegate)
        .property("profileFuture", &C::profileFuture, &C::setProfileFuture)
        .property("contentSize", &C::contentSize, &C::setContentSize)
        .exposed("contentContainerView", &C::contentContainerView)
        .exposed("buyButton", &C::buyButton)
        .exposed("authorLabel", &C::authorLabel)
        .exposed("titleLabel", &C::titleLabel)
        .exposed("leadinLabel", &C::leadinLabel)
        .exposed("coverImageView", &C::coverImageView)
        .exposed("coverSource", &C::coverSource)
        .exposed("coverProvider", &C::coverProvider)
        .exposed("buy:", &C::buy)
        .exposed("contentReady", &C::announceContentReady)
        .exposed("_applyCurrentTheme", &C::_applyCurrentTheme)
        .exposed("_configureWithProfile:", &C::_configureWithProfile)
        .exposed("_styleBuyButton:", &C::_styleBuyButton)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("isContentLoaded", &C::impl_isContentLoaded)
        .dispatched("effectivePageOffset", &C::impl_effectivePageOffset)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange);
}
