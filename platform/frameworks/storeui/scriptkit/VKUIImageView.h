#pragma once
// The script store's image view: an image of the page (a product's artwork)
// fetched from a web address as a store request, bounded, and shown once it
// decodes. A new address drops the fetch under way; an address that is no web
// address, a failed fetch or data that is no image leaves the view empty.

#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/ui/UXImageView.h"

#include <string>

class OBRegistry;
class VIStoreURLOperation;

class VKUIImageView : public UXImageView, public VIStoreURLOperationDelegate {
public:
    // An image bigger than this is not shown: artwork is a page's picture, not a download.
    static constexpr size_t kMaximumImageBytes = size_t(8) << 20;

    static Ref<VKUIImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<VKUIImageView>(frame); }
    VKUIImageView();
    ~VKUIImageView() override;

    const std::string& imageURLString() const noexcept { return _imageURLString; }
    // Fetches and shows the image at the address (empty: no image).
    void setImageURLString(const std::string& address);
    bool isLoading() const noexcept { return bool(_operation); }

    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    void cancelLoad();
    std::string _imageURLString;
    Ref<VIStoreURLOperation> _operation;
};
