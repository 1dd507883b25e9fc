/*
 * Builds a table row showing a book's cover, title and size, and keeps the cover's shadow in step
 * with the image. The views are created in the initializer message, filled by the configure
 * methods and placed in layoutSubviews. Configuring looks up the upload state unless the caller
 * passes one, measures the file on disk and writes the texts. The cover image is not set by
 * configuring: it goes in through the image view's accessor, and prepareForReuse clears it again.
 */
#include "FLUploadStatusCell.h"

#include "app/library/cloudbooks/FLUbiquityWelcomeViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <filesystem>
#include <system_error>

OB_REGISTERS(FLUploadStatusCell);

namespace {

// The one state that changes the status text; any other value shows the bare size.
constexpr int64_t kUploading = 9;
constexpr GFSize kCoverBox{41, 53};
constexpr GFFloat kMargin = 15;

// Strings come from the bundle that holds this class, which need not be the application's main
// one.
std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLUploadStatusCell>(), key); }

// The file's own bytes (a folder's regular files summed, links not followed), else the record's size.
int64_t sizeOf(FLLibraryAsset* asset) {
    const std::string path = asset->path();
    // The error_code overloads keep a missing or unreadable file from throwing while a row is
    // being filled.
    std::error_code error;
    // An empty path or nothing on disk leaves only the size from the record.
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, error))) return asset->fileSize();
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? asset->fileSize() : int64_t(bytes);
    }
    int64_t total = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(path, error); !error && it != std::filesystem::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error) && !it->is_symlink(error)) total += int64_t(it->file_size(error));
    return total;
}

}  // namespace

// Cells must go through this initializer, because it creates the labels and image view. The
// constructor alone leaves them null, and configuring would dereference them.
Ref<FLUploadStatusCell> FLUploadStatusCell::make() {
    Ref<FLUploadStatusCell> cell = adopt(new FLUploadStatusCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::string(FLUploadStatusCellIdentifier));
    return cell;
}

void FLUploadStatusCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    _coverImageContainerView = UXView::make();
    _coverImageView = UXImageView::make();
    // The cover is scaled to fit inside its box, so the drawn picture can be smaller than the
    // view; the shadow path in layoutSubviews allows for that.
    _coverImageView->setContentMode(UXViewContentModeScaleAspectFit);
    UXLayer* shadow = _coverImageView->layer();
    shadow->setShadowColor(GFColor::makeGray(0));
    shadow->setShadowOpacity(0.2f);
    shadow->setShadowOffset({0, 2});
    shadow->setShadowRadius(3.5);
    _coverImageContainerView->addSubview(_coverImageView.get());
    _textContainerView = UXView::make();
    _titleLabel = UXLabel::make();
    _titleLabel->setFont(UXFont::boldSystemFontOfSize(15));
    _statusLabel = UXLabel::make();
    _statusLabel->setFont(UXFont::systemFontOfSize(13));
    _textContainerView->addSubview(_titleLabel.get());
    _textContainerView->addSubview(_statusLabel.get());
    contentView()->addSubview(_coverImageContainerView.get());
    contentView()->addSubview(_textContainerView.get());
}

void FLUploadStatusCell::configureForAsset(FLLibraryAsset* asset) {
    // Without an asset, or without a known status, the state passed on is 0, which shows no
    // uploading text.
    Ref<FLLibraryAssetStatus> status =
        asset ? FLLibraryAssetStatusController::sharedController()->statusForAssetID(asset->assetID()) : nullptr;
    configureForAsset_uploadState(asset, status ? status->state() : 0);
}

void FLUploadStatusCell::configureForAsset_uploadState(FLLibraryAsset* asset, int64_t state) {
    if (!asset) {
        _titleLabel->setText("General Book Title");
        _statusLabel->setText("3.4 MB - Uploading");
        return;
    }
    _titleLabel->setText(asset->title());
    const std::string size = FLUbiquityWelcomeDecimalByteCount(sizeOf(asset));
    _statusLabel->setText(state == kUploading ? obStringWithFormat(localized("Skyvault_Cell_Uploading_Format"), OBValue(size))
                                                                  : size);
    // The shadow path is computed only during layout, so a row filled with another book needs a
    // new pass.
    setNeedsLayout();
}

void FLUploadStatusCell::impl_layoutSubviews() {
    // The superclass lays out first, as the content view's bounds are read right after it.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = contentView()->bounds();
    _coverImageContainerView->setFrame({{kMargin, (b.size.height - kCoverBox.height) / 2}, kCoverBox});
    _coverImageView->setFrame({{0, 0}, kCoverBox});
    // Without a cover the shadow is a 40-point square in the box.
    const GFSize image = _coverImageView->image() ? _coverImageView->image()->size() : GFSize{40, 40};
    // A 100 by 200 cover gives min(1, 0.41, 0.265) = 0.265, so the shadow is 26.5 by 53 and starts
    // 7.25 from the left of the box. The floor of 1 avoids dividing by an empty image's size.
    const GFFloat fit = std::min({1.0, kCoverBox.width / std::max<GFFloat>(1, image.width), kCoverBox.height / std::max<GFFloat>(1, image.height)});
    const GFSize shown{image.width * fit, image.height * fit};
    _coverImageView->layer()->setShadowPath(
        GFPath::makeWithRect({{(kCoverBox.width - shown.width) / 2, (kCoverBox.height - shown.height) / 2}, shown}));
    const GFFloat x = kMargin + kCoverBox.width + kMargin;
    // The text starts at 15 + 41 + 15 = 71, so a row 320 wide leaves 320 - 71 - 15 = 234 for it.
    // Very narrow rows get 0, not a negative width.
    _textContainerView->setFrame({{x, 0}, {std::max<GFFloat>(0, b.size.width - x - kMargin), b.size.height}});
    const GFFloat w = _textContainerView->bounds().size.width;
    // The two lines sit around the middle: in a row 80 high the title covers 20 to 40 and the
    // status 42 to 60.
    _titleLabel->setFrame({{0, b.size.height / 2 - 20}, {w, 20}});
    _statusLabel->setFrame({{0, b.size.height / 2 + 2}, {w, 18}});
}

void FLUploadStatusCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    _coverImageView->setImage(nullptr);
    // Cleared with the image, or a reused row would keep the outline of the previous book's cover
    // until its next layout. The texts stay, since configuring overwrites both.
    _coverImageView->layer()->setShadowPath(nullptr);
}

void FLUploadStatusCell::obRegister(OBRegistry& r) {
    using C = FLUploadStatusCell;
    r.def<C, UXTableViewCell>("FLUploadStatusCell")
        .ivar("textContainerView", &C::_textContainerView)
        .ivar("titleLabel", &C::_titleLabel)
        .ivar("statusLabel", &C::_statusLabel)
        .ivar("coverImageView", &C::_coverImageView)
        .ivar("coverImageContainerView", &C::_coverImageContainerView)
        .exposed("configureForAsset:", &C::configureForAsset)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse);
}
