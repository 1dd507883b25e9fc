#pragma once
// The painted shelves behind the bookshelf grid: the area above the first shelf in the theme's
// top colour, and under every row a band of the theme's gradients and a translucent fill whose
// alpha grows down the screen, with a one-pixel light line at the row's bottom. It follows the
// grid's scrolling by moving a fixed set of row views (as many as the screen's larger side holds,
// plus two), never one per row of the library.
#include "platform/ui/UXView.h"

#include <vector>

class UXGradientLayer;
class VXThemdEdorahelf;

class FLLibraryBookshelfBackgroundView : public UXView {
public:
    static Ref<FLLibraryBookshelfBackgroundView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<FLLibraryBookshelfBackgroundView>(frame);
    }
    FLLibraryBookshelfBackgroundView();
    ~FLLibraryBookshelfBackgroundView() override;

    GFFloat firstShelfTop() const noexcept { return _firstShelfTop; }
    void setFirstShelfTop(GFFloat top);
    GFFloat topClip() const noexcept { return _topClip; }
    void setTopClip(GFFloat clip);
    GFFloat topShelfHeight() const noexcept { return _topShelfHeight; }
    void setTopShelfHeight(GFFloat height) { _topShelfHeight = height; }
    GFFloat shelfHeight() const noexcept { return _shelfHeight; }
    void setShelfHeight(GFFloat height);
    GFFloat cellHeight() const noexcept { return _cellHeight; }
    void setCellHeight(GFFloat height);
    VXThemdEdorahelf* theme() const noexcept { return _theme.get(); }
    void setTheme(Ref<VXThemdEdorahelf> theme);
    bool needsUpdateViews() const noexcept { return _needsUpdateViews; }
    GFFloat shelfWidth() const noexcept { return _shelfWidth; }

    UXView* topBackgroundView() const noexcept { return _topBackgroundView.get(); }
    UXView* shelvesView() const noexcept { return _shelvesView.get(); }
    UXView* topShelfBackgroundView() const noexcept { return _topShelfBackgroundView.get(); }
    UXView* otherShelvesBackgroundView() const noexcept { return _otherShelvesBackgroundView.get(); }
    const std::vector<Ref<UXView>>& shelfOverlayViews() const noexcept { return _shelfOverlayViews; }
    const std::vector<Ref<UXGradientLayer>>& shelfOverlayGradients() const noexcept { return _shelfOverlayGradients; }
    UXView* shelfOverlayGradientClipView() const noexcept { return _shelfOverlayGradientClipView.get(); }
    UXGradientLayer* topShelfOverlayGradientForFirstShelf() const noexcept { return _topShelfOverlayGradientForFirstShelf.get(); }
    UXGradientLayer* topShelfOverlayGradientForOtherShelf() const noexcept { return _topShelfOverlayGradientForOtherShelf.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    bool hasUsableShelfHeight() const;
    size_t rowViewCount() const;
    void _updateViews();
    void _update();
    void _updateShelfBackgroundImage();
    void _updatePerShelfOverlayGradients();
    void layoutShelves();
    bool hasRowTopGradient() const;

    bool _needsUpdateViews = false;
    GFFloat _firstShelfTop = 0;
    GFFloat _topClip = 0;
    GFFloat _topShelfHeight = 0;
    GFFloat _shelfHeight = 0;
    GFFloat _cellHeight = 0;
    Ref<VXThemdEdorahelf> _theme;
    GFFloat _shelfWidth = 0;
    Ref<UXView> _topBackgroundView;
    Ref<UXView> _shelvesView;
    Ref<UXView> _topShelfBackgroundView;
    Ref<UXView> _otherShelvesBackgroundView;
    std::vector<Ref<UXView>> _shelfOverlayViews;
    std::vector<Ref<UXGradientLayer>> _shelfOverlayGradients;
    Ref<UXView> _shelfOverlayGradientClipView;
    Ref<UXGradientLayer> _topShelfOverlayGradientForOtherShelf;
    Ref<UXGradientLayer> _topShelfOverlayGradientForFirstShelf;
};
