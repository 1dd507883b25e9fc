#include "platform/frameworks/tradewell/VSPreorder.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

OB_REGISTERS(VSPreorder);

Ref<VSPreorder> VSPreorder::initWithPersistentID(int64_t persistentID) {
    Ref<VSPreorder> preorder = adopt(new VSPreorder());
    preorder->_persistentID = persistentID;
    return preorder;
}

OBValue VSPreorder::copyWyreEncoding() const {
    if (_persistentID == 0) return {};
    OBDictionary encoding{{"pid", _persistentID}};
    auto setText = [&](const char* key, const OBValue& value) {
        if (value.isString()) encoding.set(key, value);
    };
    setText("artistName", artistName);
    setText("kind", itemKind);
    setText("releaseDateString", releaseDateString);
    setText("title", title);
    if (storeAccountIdentifier.isNumber()) encoding.set("accountID", storeAccountIdentifier.longLongValue());
    if (releaseDate) encoding.set("releaseDate", releaseDate->timeIntervalSinceReferenceDate());
    if (storeItemIdentifier) encoding.set("itemID", int64_t(storeItemIdentifier));
    if (storePreorderIdentifier) encoding.set("preorderID", int64_t(storePreorderIdentifier));
    if (imageCollection)
        if (auto data = imageCollection->copyArchivedData()) encoding.set("imageCollection", *data);
    return OBValue(std::move(encoding));
}

Ref<VSPreorder> VSPreorder::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["pid"].isNumber() || encoding["pid"].longLongValue() == 0) return nullptr;
    Ref<VSPreorder> preorder = initWithPersistentID(encoding["pid"].longLongValue());
    auto text = [&](const char* key) { return encoding[key].isString() ? encoding[key] : OBValue(); };
    preorder->artistName = text("artistName");
    preorder->itemKind = text("kind");
    preorder->releaseDateString = text("releaseDateString");
    preorder->title = text("title");
    if (encoding["accountID"].isNumber()) preorder->storeAccountIdentifier = encoding["accountID"].longLongValue();
    if (encoding["releaseDate"].isNumber()) preorder->releaseDate = OBDate::withTimeIntervalSinceReferenceDate(encoding["releaseDate"].doubleValue());
    if (encoding["itemID"].isNumber()) preorder->storeItemIdentifier = uint64_t(encoding["itemID"].longLongValue());
    if (encoding["preorderID"].isNumber()) preorder->storePreorderIdentifier = uint64_t(encoding["preorderID"].longLongValue());
    if (encoding["imageCollection"].isData())
        preorder->imageCollection = VSItemImageCollection::collectionWithArchivedData(encoding["imageCollection"].data());
    return preorder;
}

void VSPreorder::obRegister(OBRegistry& r) { r.def<VSPreorder, OBObject>("VSPreorder"); }
