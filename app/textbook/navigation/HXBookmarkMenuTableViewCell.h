#pragma once
// One row of the bookmark menu: the page's thumbnail, the bookmark's title and its page number, left to right and
// centred on the row. The page number keeps its width; the title gives way to it.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class BETableViewCellPageNumberLabel;
class HXAspectFitImageView;
class OBRegistry;
class UXLabel;

class HXBookmarkMenuTableViewCell : public UXTableViewCell {
public:
    static constexpr GFFloat kHorizontalInset = 15;
    static constexpr GFFloat kGapBetweenLabels = 15;
    static constexpr GFFloat kImageViewMaxWidth = 60;
    static constexpr GFFloat kThumbnailHeight = 45;

    static Ref<HXBookmarkMenuTableViewCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);
    HXBookmarkMenuTableViewCell() = default;

    HXAspectFitImageView* thumbnail() const noexcept { return _thumbnail.get(); }
    UXLabel* bookmarkTitleLabel() const noexcept { return _bookmarkTitleLabel.get(); }
    BETableViewCellPageNumberLabel* pageNumberLabel() const noexcept { return _pageNumberLabel.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    UXView* thumbnailView() const;
    UXLabel* pageNumberView() const;

    Ref<HXAspectFitImageView> _thumbnail;
    Ref<UXLabel> _bookmarkTitleLabel;
    Ref<BETableViewCellPageNumberLabel> _pageNumberLabel;
};
