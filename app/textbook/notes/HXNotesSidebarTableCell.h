#pragma once
// One row of the notes sidebar: the provider's thumbnail, its subtitle over its title, and its note count (an
// ellipsis while some of its notes still wait to be carried over from an earlier version). The borders above,
// below and beside the thumbnail are made when first shown. Pressing and choosing the row are told to its
// delegate.

#include "HXNotesSidebarTableCellDelegate.h"

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class HXNotesViewSectionProvider;
class OBRegistry;
class UXImageView;
class UXLabel;

class HXNotesSidebarTableCell : public UXTableViewCell {
public:
    static constexpr GFFloat kThumbnailHeight = 58;
    static constexpr int64_t kCountLabelTag = 4, kChapterLabelTag = 5, kChapterNameTag = 6, kBorderTag = 7;

    static Ref<HXNotesSidebarTableCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);
    static Ref<HXNotesSidebarTableCell> makeWithReuseIdentifier(std::string reuseIdentifier) {
        return makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, std::move(reuseIdentifier));
    }

    void setSectionProvider(HXNotesViewSectionProvider* provider);
    UXLabel* countLabel() const noexcept { return mCountLabel.get(); }
    UXImageView* chapterThumb() const noexcept { return mChapterThumb.get(); }
    UXLabel* chapterLabel() const noexcept { return mChapterLabel.get(); }
    UXLabel* chapterName() const noexcept { return mChapterName.get(); }
    UXView* topBorder() const noexcept { return mTopBorder.get(); }
    UXView* bottomBorder() const noexcept { return mBottomBorder.get(); }
    UXView* imageBorder() const noexcept { return mImageBorder.get(); }
    uint64_t annotationCount() const noexcept { return _annotationCount; }
    bool needsMigration() const noexcept { return _needsMigration; }

    bool topBorderVisible() const;
    void setTopBorderVisible(bool visible);
    bool bottomBorderVisible() const;
    void setBottomBorderVisible(bool visible);
    bool imageBorderVisible() const;
    void setImageBorderVisible(bool visible);

    HXNotesSidebarTableCellDelegate* delegate() const;
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesSidebarTableCell() = default;
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    void impl_setSelected(bool on, bool animated);
    void impl_setHighlighted(bool on, bool animated);

private:
    std::string countText() const;
    void layOutCount(GFSize size);
    void layOutText(GFSize size);
    void layOutBorders(GFSize size);
    // Made on first demand, then only shown or hidden.
    UXView* border(Ref<UXView>& border, bool besideImage);
    void setBorderVisible(Ref<UXView>& border, bool besideImage, bool visible);
    void applyColours();

    Ref<UXLabel> mCountLabel;
    Ref<UXImageView> mChapterThumb;
    Ref<UXLabel> mChapterLabel;
    Ref<UXLabel> mChapterName;
    Ref<UXView> mTopBorder;
    Ref<UXView> mBottomBorder;
    Ref<UXView> mImageBorder;
    uint64_t _annotationCount = 0;
    bool _needsMigration = false;
    Weak<OBObject> _delegate;
};
