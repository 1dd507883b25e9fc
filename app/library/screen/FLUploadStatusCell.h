#pragma once
// A row of the upload status screen: the book's cover, title, and size with its state. Built in code
// under its reuse identifier.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <string_view>

class FLLibraryAsset;

inline constexpr std::string_view FLUploadStatusCellIdentifier = "FLUploadStatusCellIdentifier";

class FLUploadStatusCell : public UXTableViewCell {
public:
    static Ref<FLUploadStatusCell> make();
    FLUploadStatusCell() = default;

    // The asset's title and "size" or "size - Uploading"; with none, the placeholder texts.
    void configureForAsset(FLLibraryAsset* asset);
    // The same with the upload state its screen reads.
    void configureForAsset_uploadState(FLLibraryAsset* asset, int64_t state);
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    UXLabel* statusLabel() const noexcept { return _statusLabel.get(); }
    UXView* textContainerView() const noexcept { return _textContainerView.get(); }
    UXImageView* coverImageView() const noexcept { return _coverImageView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    void impl_prepareForReuse();

    Ref<UXView> _textContainerView, _coverImageContainerView;
    Ref<UXLabel> _titleLabel, _statusLabel;
    Ref<UXImageView> _coverImageView;
};
