#pragma once
// One page's thumbnail: its image, or, until the image comes, the page's
// number (or printed label) large on a translucent white page; over an image
// the number can show as a small badge in the lower corner.

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <string>

class FLPageThumbnailView : public UXView {
public:
    FLPageThumbnailView() = default;
    static Ref<FLPageThumbnailView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLPageThumbnailView>(frame); }

    // The not-found value when made: an empty page.
    uint64_t pageNumber() const noexcept { return _pageNumber; }
    // Another number clears the title.
    void setPageNumber(uint64_t page);
    bool isEmptyPage() const noexcept;
    const std::string& pageTitle() const noexcept { return _pageTitle; }
    void setPageTitle(std::string title);
    bool showsPageNumber() const noexcept { return _showsPageNumber; }
    void setShowsPageNumber(bool shows);
    UXImage* image() const { return _imageView ? _imageView->image().get() : nullptr; }
    void setImage(Ref<UXImage> image);
    UXImageView* imageView() const noexcept { return _imageView.get(); }
    UXLabel* pageLabel() const noexcept { return _pageLabel.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    void layoutLabel();

    uint64_t _pageNumber = uint64_t(INT64_MAX);
    std::string _pageTitle;
    bool _showsPageNumber = false;
    Ref<UXImageView> _imageView;
    Ref<UXLabel> _pageLabel;
};
