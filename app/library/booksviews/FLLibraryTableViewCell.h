#pragma once
// A book's row in the library's list: the cover on the leading side with its sash and, for an
// audiobook, a badge; title, author and genre; an edit field over the title while an editable
// title is edited. Compact (60-point rows, a 36 × 48 cover, no genre) in a compact environment,
// regular (92-point rows, a 60 × 80 cover) otherwise. The cover comes from a cover source the row
// observes; it is fetched in the next layout pass after the source reports a change for the book
// the row shows now, and the sash and the badge wait for it.
//
// The toolkit has no layout constraints: the five "constraints" are the constants the layout pass
// places the cover and the title with.

#include "app/library/booksviews/FLImageViewContainer.h"
#include "app/library/booksviews/FLLibraryTableViewCellDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTextField.h"

#include <optional>
#include <string>
#include <vector>

class OBNotification;
class UXColor;
class UXImage;
class UXImageView;
class UXLabel;
class UXTextField;
class UXTraitCollection;

class FLLibraryTableViewCell : public UXTableViewCell, public UXTextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "FLLibraryTableViewCell";

    // Made as the interface file makes it (its outlets, then awakeFromNib).
    static Ref<FLLibraryTableViewCell> makeFromInterface();
    FLLibraryTableViewCell() = default;
    ~FLLibraryTableViewCell() override;

    static GFFloat defaultCellHeightForTraitCollection(UXTraitCollection* traits);
    static GFEdgeInsets separatorInsetForTraitCollection(UXTraitCollection* traits);
    static bool isRTL();
    static Ref<UXColor> titleEditingColor();
    // The sash image of a banner code, or none.
    static const char* imageNameForBanner(int32_t banner);

    // --- Content ----------------------------------------------------------------------------------
    void updateFonts(uint64_t seed);
    void updateBookColor_authorColor_genreColor_highlightedColor(Ref<UXColor> book, Ref<UXColor> author, Ref<UXColor> genre,
                                                                Ref<UXColor> highlighted);
    void setBookCoverImage(Ref<UXImage> image);
    void setBookCoverImageHidden(bool hidden);
    std::vector<Ref<UXView>> viewsForCoverArt() const;
    int32_t banner() const noexcept { return _banner; }
    void setBanner(int32_t banner);
    int32_t bannerWhenBookImageReady() const noexcept { return _bannerWhenBookImageReady; }
    void setBannerWhenBookImageReady(int32_t banner) { _bannerWhenBookImageReady = banner; }
    bool audiobookWhenBookImageReady() const noexcept { return _audiobookWhenBookImageReady; }
    void setAudiobookWhenBookImageReady(bool on) { _audiobookWhenBookImageReady = on; }
    Ref<UXImage> _imageForBanner();
    // Dispatched: the series row puts its sash on the stack.
    void pUpdateBannerImage();
    void setAudiobook(bool on);
    void setHasGenericAudioIcon(bool on);
    // Objects adopting FLBookCoverSource and FLSeriesCoverSource.
    const Ref<OBObject>& coverSource() const noexcept { return _coverSource; }
    void setCoverSource(Ref<OBObject> source);
    const Ref<OBObject>& seriesImageSource() const noexcept { return _seriesImageSource; }
    void setSeriesImageSource(Ref<OBObject> source);
    // Dispatched: nothing here; the series row draws its stack.
    void setSeriesImages(const std::vector<Ref<GFImage>>& images);
    void makeFolderImage();
    void _layoutInvalidateCoverImage();
    void _layoutInvalidateSeriesImages();
    bool usingGenericArtwork() const noexcept { return _usingGenericArtwork; }
    const std::string& identifier() const noexcept { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    bool canEditTitle() const noexcept { return _canEditTitle; }
    void setCanEditTitle(bool on) { _canEditTitle = on; }
    FLLibraryTableViewCellDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // The delegate as an object (the list screen), none once it is gone.
    Ref<OBObject> delegateObject() const { return _delegate.object(); }
    const Ref<OBObject>& audiobookStatus() const noexcept { return _audiobookStatus; }
    void setAudiobookStatus(Ref<OBObject> status) { _audiobookStatus = std::move(status); }
    const std::optional<std::string>& latestEditedTitle() const noexcept { return _latestEditedTitle; }

    // --- Layout and state ---------------------------------------------------------------------------
    void configureForCompact(bool compact);
    bool isCompactForm() const noexcept { return _coverImageWidth == kCompact.coverWidth; }
    void configureForEditing(bool editing);

    // --- Title editing --------------------------------------------------------------------------------
    // Made on first use, only when the title may be edited.
    UXTextField* editTitleTextField();
    void titleTextDidChange(OBNotification* note);
    void textFieldDidBeginEditing(UXTextField* field) override;
    void textFieldDidEndEditing(UXTextField* field) override;
    bool textFieldShouldReturn(UXTextField* field) override;

    // Outlets.
    UXImageView* bannerView() const noexcept { return _bannerView.get(); }
    UXImageView* coverImageView() const noexcept { return _coverImageView.get(); }
    FLImageViewContainer* coverImageViewContainer() const noexcept { return _coverImageViewContainer.get(); }
    UXLabel* bookName() const noexcept { return _bookName.get(); }
    UXLabel* authorName() const noexcept { return _authorName.get(); }
    UXLabel* genreLabel() const noexcept { return _genreLabel.get(); }
    GFFloat coverImageWidth() const noexcept { return _coverImageWidth; }
    GFFloat coverImageHeight() const noexcept { return _coverImageHeight; }
    GFFloat coverImageLeading() const noexcept { return _coverImageLeading; }
    GFFloat bookNameLabelLeading() const noexcept { return _bookNameLabelLeading; }
    bool bookNameLabelNormalActive() const noexcept { return _bookNameLabelNormal; }

    static void obRegister(OBRegistry&);

protected:
    struct Form {
        GFFloat coverWidth, coverHeight, coverLeading, titleLeading;
    };
    static constexpr Form kCompact{36, 48, 8, 10};
    static constexpr Form kRegular{60, 80, 16, 12};
    // The outlets the interface file gives every list row.
    void buildInterface();
    void impl_awakeFromNib();
    void impl_prepareForReuse();
    void impl_layoutSubviews();
    bool tableIsScrolling() const;

private:
    void impl_didMoveToWindow();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_setSelected(bool on, bool animated);
    void impl_setHighlighted(bool on, bool animated);
    void impl_setEditing(bool on, bool animated);
    void impl_willTransitionToState(uint64_t state);
    void impl_didTransitionToState(uint64_t state);
    void impl_pUpdateBannerImage();
    void impl_setSeriesImages(const std::vector<Ref<GFImage>>&) {}
    void impl_makeFolderImage() {}
    void layoutTexts();
    void dropEditField();

    bool _layoutInvalidCoverImage = false;
    bool _layoutInvalidSeriesImages = false;
    bool _usingGenericArtwork = false;
    bool _swipeToDelete = false;
    bool _canEditTitle = false;
    bool _audiobookWhenBookImageReady = false;
    int32_t _banner = 0;
    int32_t _bannerWhenBookImageReady = 0;
    Ref<UXImageView> _bannerView;
    Ref<UXImageView> _coverImageView;
    Ref<FLImageViewContainer> _coverImageViewContainer;
    Ref<UXLabel> _bookName;
    Ref<UXLabel> _authorName;
    Ref<UXLabel> _genreLabel;
    GFFloat _coverImageWidth = 0, _coverImageHeight = 0, _coverImageLeading = 0, _bookNameLabelLeading = 0;
    bool _bookNameLabelNormal = false;
    OBWeakDelegate<FLLibraryTableViewCellDelegate> _delegate;
    std::string _identifier;
    Ref<OBObject> _coverSource;
    Ref<OBObject> _seriesImageSource;
    Ref<UXTextField> _editTitleTextField;
    Ref<OBObject> _audiobookStatus;
    Ref<OBObject> _coverObserver;
    Ref<OBObject> _seriesImageObserver;
    uint64_t _fontSeed = 0;
    std::optional<std::string> _latestEditedTitle;
};
