/*
 * Fetches one image at a time through a store operation with the view as its delegate. Setting an
 * address cancels the earlier operation, empties the view and queues a new one, and the delegate
 * methods then take the result. _operation marks the fetch that counts: an answer from another
 * operation is ignored.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIImageView.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(VKUIImageView);

VKUIImageView::VKUIImageView() = default;
VKUIImageView::~VKUIImageView() { cancelLoad(); }

void VKUIImageView::cancelLoad() {
    if (!_operation) return;
    // _operation is cleared before the cancel, so a callback made during it no longer matches and
    // changes nothing.
    Ref<VIStoreURLOperation> operation = std::exchange(_operation, nullptr);
    operation->setDelegate(nullptr);
    operation->cancel();
}

void VKUIImageView::setImageURLString(const std::string& address) {
    cancelLoad();
    // The address is kept even when it is refused below, so imageURLString can name an image that
    // is not loading.
    _imageURLString = address;
    setImage(nullptr);
    if (address.empty()) return;
    Ref<OBURL> url = OBURL::URLWithString(address);
    if (!VKUIURL::isWebURL(url.get())) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
        log->error("Refused an image address that is no web address: %@", OBValue(address));
        return;
    }
    _operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(address).get());
    _operation->setDataProvider(VIURLOperationDataProvider::make().get());
    // The delegate is set before the operation is queued, so a quick finish still finds the view.
    _operation->setDelegate(this);
    VIOperationQueue::mainQueue()->addOperation(_operation.get());
}

void VKUIImageView::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    if (operation != _operation.get()) return;
    // Cleared before the data is checked, so isLoading is false even when the output is rejected.
    // Exactly 8388608 bytes still pass; one more does not.
    _operation = nullptr;
    if (!output.isData() || output.data().size() > kMaximumImageBytes) return;
    setImage(UXImage::imageWithData(output.data()));
}

void VKUIImageView::operation_failedWithError(VIStoreURLOperation* operation, OBError*) {
    if (operation == _operation.get()) _operation = nullptr;
}

void VKUIImageView::obRegister(OBRegistry& r) {
    r.def<VKUIImageView, UXImageView>("VKUIImageView")
        .adopts("VIStoreURLOperationDelegate")
        .exposed("operation:finishedWithOutput:", &VKUIImageView::operation_finishedWithOutput)
        .exposed("operation:failedWithError:", &VKUIImageView::operation_failedWithError);
}
