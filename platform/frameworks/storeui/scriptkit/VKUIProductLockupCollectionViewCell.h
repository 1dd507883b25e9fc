#pragma once
// The lockup at the top of a product page: the product's artwork and its
// title, as the page's document names them ({"title", "artworkURL"}).

#include "platform/core/OBValue.h"
#include "platform/ui/UXView.h"

class OBRegistry;
class UXLabel;
class VKUIImageView;

class VKUIProductLockupCollectionViewCell : public UXView {
public:
    // The artwork's box: a book's cover at the size of a product page's lockup.
    static constexpr GFFloat kArtworkWidth = 100, kArtworkHeight = 150, kMargin = 16;
    static constexpr GFFloat kHeight = kArtworkHeight + 2 * kMargin;

    static Ref<VKUIProductLockupCollectionViewCell> make(GFRect frame = GFRectZero);
    VKUIProductLockupCollectionViewCell() = default;

    VKUIImageView* artworkView() const noexcept { return _artworkView.get(); }
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    // Shows the lockup a document names: its title, and its artwork once fetched.
    void configureWithLockup(const OBDictionary& lockup);

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    Ref<VKUIImageView> _artworkView;
    Ref<UXLabel> _titleLabel;
};
