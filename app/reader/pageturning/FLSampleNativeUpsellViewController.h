#pragma once
// The page after a store sample's last page: the book's cover, a lead-in, the
// title, the author and a buy button titled with the price, which hands the
// purchase to the book view controller. The store's product profile comes as
// a future; until it resolves the page shows the book record's title and
// author and no button (a preorder shows its preordered button at once and
// buys nothing).

#include "app/reader/pageturning/FLSampleCoverProvider.h"

#include "app/reader/shell/content/FLContentViewController.h"

#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCFutureValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

class FLSampleNativeUpsellViewController : public FLContentViewController {
public:
    static constexpr GFSize kCoverSize{285, 800};
    static constexpr uint64_t kCoverOptions = 194;

    FLSampleNativeUpsellViewController() = default;
    static Ref<FLSampleNativeUpsellViewController> make() { return makeController<FLSampleNativeUpsellViewController>(); }
    ~FLSampleNativeUpsellViewController() override;

    Ref<OBObject> buyDelegate() const { return _buyDelegate.lock(); }
    void setBuyDelegate(OBObject* delegate) { _buyDelegate = Weak<OBObject>(delegate); }
    BCFutureValue* profileFuture() const noexcept { return _profileFuture.get(); }
    void setProfileFuture(BCFutureValue* future) { _profileFuture = Ref<BCFutureValue>(future); }
    GFSize contentSize() const noexcept { return _contentSize; }
    void setContentSize(GFSize size) { _contentSize = size; }

    UXView* contentContainerView() const noexcept { return _contentContainerView.get(); }
    UXButton* buyButton() const noexcept { return _buyButton.get(); }
    UXLabel* authorLabel() const noexcept { return _authorLabel.get(); }
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    UXLabel* leadinLabel() const noexcept { return _leadinLabel.get(); }
    UXImageView* coverImageView() const noexcept { return _coverImageView.get(); }
    BCBookCoverSource* coverSource() const noexcept { return _coverSource.get(); }
    FLSampleCoverProvider* coverProvider() const noexcept { return _coverProvider.get(); }

    void buy(OBObject* sender);
    // The page has nothing to load: the base's, then the delegate hears it is ready once the view is loaded.
    void announceContentReady();
    void _applyCurrentTheme();
    // The profile read by name ("title", "author", "priceString", "actionTextWithType:", "isPreorder").
    void _configureWithProfile(OBObject* profile);
    void _styleBuyButton(UXButton* button);
    // The book or the resolved profile is a preorder.
    bool isPreorder();

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewDidLoad();
    bool impl_isContentLoaded() const { return true; }
    int64_t impl_effectivePageOffset() { return 0; }
    Ref<FLLocation> impl_currentLocation();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_viewDidLayoutSubviews();
    void impl_themeDidChange();
    void observeCover();
    void loadProfile();

    Weak<OBObject> _buyDelegate;
    Ref<BCFutureValue> _profileFuture;
    Ref<OBObject> _profile;
    Ref<UXView> _contentContainerView;
    Ref<UXButton> _buyButton;
    Ref<UXLabel> _authorLabel, _titleLabel, _leadinLabel;
    Ref<UXImageView> _coverImageView;
    Ref<BCBookCoverSource> _coverSource;
    Ref<OBObject> _coverSourceObserver;
    Ref<FLSampleCoverProvider> _coverProvider;
    GFSize _contentSize{};
};
