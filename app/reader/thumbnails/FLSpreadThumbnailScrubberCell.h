#pragma once
// A strip cell (or thumb) that shows a two-page spread: a left and a right
// image, either of which may be missing (a lone first or last page), with the
// border around the pages that are there.

#include "app/reader/thumbnails/FLThumbnailScrubberCell.h"
#include "platform/ui/UXImageView.h"

class FLSpreadThumbnailScrubberCell : public FLThumbnailScrubberCell {
public:
    FLSpreadThumbnailScrubberCell() = default;
    static Ref<FLSpreadThumbnailScrubberCell> make(GFRect frame = GFRectZero) {
        return makeWithFrame<FLSpreadThumbnailScrubberCell>(frame);
    }

    UXImage* leftImage() const { return _leftImageView->image().get(); }
    void setLeftImage(Ref<UXImage> image) { _leftImageView->setImage(std::move(image)); }
    UXImage* rightImage() const { return _rightImageView->image().get(); }
    void setRightImage(Ref<UXImage> image) { _rightImageView->setImage(std::move(image)); }
    bool shouldHaveLeftImage() const noexcept { return _shouldHaveLeftImage; }
    void setShouldHaveLeftImage(bool should);
    bool shouldHaveRightImage() const noexcept { return _shouldHaveRightImage; }
    void setShouldHaveRightImage(bool should);
    UXImageView* leftImageView() const noexcept { return _leftImageView.get(); }
    UXImageView* rightImageView() const noexcept { return _rightImageView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_drawRect(GFRect) {}

    Ref<UXImageView> _leftImageView;
    Ref<UXImageView> _rightImageView;
    bool _shouldHaveLeftImage = false;
    bool _shouldHaveRightImage = false;
};
