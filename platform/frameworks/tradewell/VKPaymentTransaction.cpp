#include "VKPaymentTransaction.h"

#include "VKDownload.h"
#include "VKMutablePayment.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKPaymentTransaction);

namespace {

bool sameDownloads(const std::vector<Ref<VKDownload>>& a, const std::vector<Ref<VKDownload>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].get() != b[i].get()) return false;
    return true;
}

}  // namespace

VKPaymentTransaction::~VKPaymentTransaction() {
    for (const auto& download : _internal.downloads) download->_setTransaction(nullptr);
}

Ref<VKPaymentTransaction> VKPaymentTransaction::initWithPayment(const VKPayment* payment) {
    auto transaction = make();
    if (payment) transaction->_internal.payment = payment->copy();
    return transaction;
}

const std::optional<std::string>& VKPaymentTransaction::matchingIdentifier() const noexcept {
    return _internal.transactionIdentifier ? _internal.transactionIdentifier : _internal.temporaryIdentifier;
}

void VKPaymentTransaction::_setDownloads(const std::vector<Ref<VKDownload>>& downloads) {
    if (&downloads == &_internal.downloads) return;
    for (const auto& download : _internal.downloads) download->_setTransaction(nullptr);
    _internal.downloads = downloads;
    for (const auto& download : _internal.downloads) download->_setTransaction(this);
}

bool VKPaymentTransaction::canMergeWithTransaction(const OBObject* other) const {
    if (!other || !obIsKindOfClass(other, obClass())) return false;
    const auto* transaction = static_cast<const VKPaymentTransaction*>(other);
    const VKPayment* mine = payment().get();
    const VKPayment* theirs = transaction->payment().get();
    if (mine != theirs && (!mine || !mine->isEqual(theirs))) return false;
    return !transactionIdentifier() || transactionIdentifier() == transaction->transactionIdentifier();
}

bool VKPaymentTransaction::mergeWithTransaction(const VKPaymentTransaction* other) {
    if (!other) return false;
    _internal.error = other->error();
    const bool stateChanged = _internal.transactionState != other->transactionState();
    _internal.transactionState = other->transactionState();
    _internal.originalTransaction = other->originalTransaction();
    _internal.transactionDate = other->transactionDate();
    _internal.transactionIdentifier = other->transactionIdentifier();
    _internal.temporaryIdentifier = other->temporaryIdentifier();
    _internal.transactionReceipt = other->transactionReceipt();
    if (sameDownloads(_internal.downloads, other->downloads())) return stateChanged;
    _setDownloads(other->downloads());
    return true;
}

OBValue VKPaymentTransaction::copyWyreEncoding() const {
    OBDictionary encoding;
    const VKPayment* paid = payment().get();
    const VKPaymentTransaction* original = originalTransaction().get();
    OBArray downloads;
    for (const auto& download : _internal.downloads) downloads.push_back(download->copyWyreEncoding());
    if (paid) VKWyreDictionarySetCFObject(encoding, "0", VKWyreOptionalValue(paid->applicationUsername()));
    VKWyreDictionarySetCFObject(encoding, "1", OBValue(std::move(downloads)));
    VKWyreDictionarySetCFObject(encoding, "2", VKWyreOptionalValue(VKGetDataForError(error().get())));
    if (paid) VKWyreDictionarySetCFObject(encoding, "3", VKWyreOptionalValue(paid->productIdentifier()));
    if (original) {
        VKWyreDictionarySetCFObject(encoding, "4", VKWyreOptionalValue(original->transactionDate()));
        VKWyreDictionarySetCFObject(encoding, "5", VKWyreOptionalValue(original->transactionIdentifier()));
    }
    if (paid) {
        VKWyreDictionarySetCFObject(encoding, "14", VKWyreOptionalValue(paid->partnerIdentifier()));
        VKWyreDictionarySetCFObject(encoding, "15", VKWyreOptionalValue(paid->partnerTransactionIdentifier()));
    }
    VKWyreDictionarySetCFObject(encoding, "6", VKWyreOptionalValue(transactionDate()));
    encoding.set("7", static_cast<long long>(paid ? paid->quantity() : 0));
    VKWyreDictionarySetCFObject(encoding, "8", VKWyreOptionalValue(transactionReceipt()));
    if (paid) {
        VKWyreDictionarySetCFObject(encoding, "9", VKWyreOptionalValue(paid->requestData()));
        VKWyreDictionarySetCFObject(encoding, "10", VKWyreOptionalValue(paid->requestParameters()));
    }
    encoding.set("11", static_cast<long long>(transactionState()));
    VKWyreDictionarySetCFObject(encoding, "12", VKWyreOptionalValue(temporaryIdentifier()));
    VKWyreDictionarySetCFObject(encoding, "13", VKWyreOptionalValue(transactionIdentifier()));
    encoding.set("16", paid && paid->simulatesAskToBuyInSandbox());
    return OBValue(std::move(encoding));
}

Ref<VKPaymentTransaction> VKPaymentTransaction::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto transaction = make();
    auto& internal = transaction->_internal;
    if (auto data = VKWyreDictionaryCopyCFObjectWithClass(encoding, "2", "OBData"))
        internal.error = VKGetErrorForData(&data->data());
    if (auto date = VKWyreDictionaryCopyCFObjectWithClass(encoding, "6", "OBDate")) internal.transactionDate = date->date();
    if (auto state = VKWyreIntegerReading(VKWyreDictionaryCopyCFObject(encoding, "11"))) {
        internal.transactionState = *state;
        if (*state == VKPaymentTransactionStatePurchasedOrRestored)
            internal.transactionState = VKProgramLinkedReleaseCode() >= 1010 ? VKPaymentTransactionStatePurchased
                                                                             : VKPaymentTransactionStateRestored;
    }
    internal.transactionIdentifier = VKWyreDictionaryCopyString(encoding, "13");
    if (!internal.transactionIdentifier) internal.temporaryIdentifier = VKWyreDictionaryCopyString(encoding, "12");
    if (auto receipt = VKWyreDictionaryCopyCFObjectWithClass(encoding, "8", "OBData")) internal.transactionReceipt = receipt->data();

    Ref<VKPaymentTransaction> original;
    auto originalDate = VKWyreDictionaryCopyCFObjectWithClass(encoding, "4", "OBDate");
    auto originalIdentifier = VKWyreDictionaryCopyString(encoding, "5");
    if (originalDate && originalIdentifier) {
        original = make();
        original->_internal.transactionDate = originalDate->date();
        original->_internal.transactionIdentifier = originalIdentifier;
        original->_internal.transactionState = VKPaymentTransactionStatePurchased;
    }
    transaction->_decodePayment(encoding, original);
    internal.originalTransaction = original;

    if (const OBValue* list = encoding.dictionary().find("1"); list && list->isArray()) {
        std::vector<Ref<VKDownload>> downloads;
        for (const auto& element : list->array())
            if (auto download = VKDownload::initWithWyreEncoding(element)) downloads.push_back(std::move(download));
        if (!downloads.empty()) transaction->_setDownloads(downloads);
    }
    return transaction;
}

void VKPaymentTransaction::_decodePayment(const OBValue& encoding, const Ref<VKPaymentTransaction>& original) {
    auto productIdentifier = VKWyreDictionaryCopyString(encoding, "3");
    auto quantity = VKWyreIntegerReading(VKWyreDictionaryCopyCFObject(encoding, "7"));
    if (!productIdentifier || !quantity) return;
    auto payment = VKMutablePayment::make();
    payment->setProductIdentifier(productIdentifier);
    payment->setQuantity(*quantity);
    if (auto data = VKWyreDictionaryCopyCFObjectWithClass(encoding, "9", "OBData")) {
        // An application's oversized request data is dropped; the payment itself still stands.
        if (data->data().length() <= VKPayment::maximumRequestDataLength) payment->setRequestData(data->data());
    }
    if (auto parameters = VKWyreDictionaryCopyCFObjectWithClass(encoding, "10", "OBDictionary"))
        payment->setRequestParameters(parameters->dictionary());
    payment->setApplicationUsername(VKWyreDictionaryCopyString(encoding, "0"));
    payment->setPartnerIdentifier(VKWyreDictionaryCopyString(encoding, "14"));
    payment->setPartnerTransactionIdentifier(VKWyreDictionaryCopyString(encoding, "15"));
    if (auto asks = VKWyreBooleanReading(VKWyreDictionaryCopyCFObject(encoding, "16")))
        payment->setSimulatesAskToBuyInSandbox(*asks);
    _internal.payment = payment->copy();
    if (original) original->_internal.payment = _internal.payment;
}

void VKPaymentTransaction::obRegister(OBRegistry& r) {
    r.def<VKPaymentTransaction, OBObject>("VKPaymentTransaction")
        .exposed("transactionState", &VKPaymentTransaction::transactionState)
        .exposed("_setTransactionState:", &VKPaymentTransaction::_setTransactionState);
}
