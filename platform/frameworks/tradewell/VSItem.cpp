#include "platform/frameworks/tradewell/VSItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

OB_REGISTERS(VSItem);

namespace {

uint64_t identifierOf(const OBValue& value) {
    if (!value.isNumber() && !value.isString()) return 0;
    int64_t identifier = value.longLongValue();
    return identifier > 0 ? uint64_t(identifier) : 0;
}

std::string textOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

Ref<VSItem> VSItem::initWithItemDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<VSItem> item = make();
    item->_storeIdentifier = identifierOf(dictionary[VSDownloadMetadataKeyItemIdentifier]);
    item->_preOrderIdentifier = identifierOf(dictionary[VSDownloadMetadataKeyPreOrderIdentifier]);
    if (!item->_storeIdentifier && !item->_preOrderIdentifier) return nullptr;
    item->_itemKind = textOf(dictionary[VSDownloadMetadataKeyKind]);
    item->_itemTitle = textOf(dictionary[VSDownloadMetadataKeyTitle]);
    item->_artistName = textOf(dictionary[VSDownloadMetadataKeyArtistName]);
    item->_releaseDateString = textOf(dictionary[VSDownloadMetadataKeyReleaseDateString]);
    const OBValue& released = dictionary[VSDownloadMetadataKeyReleaseDate];
    if (released.isDate()) item->_releaseDate = released.date();
    else if (released.isNumber()) item->_releaseDate = OBDate::withTimeIntervalSinceReferenceDate(released.doubleValue());
    return item;
}

void VSItem::obRegister(OBRegistry& r) { r.def<VSItem, OBObject>("VSItem"); }
