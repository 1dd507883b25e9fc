/*
 * Reads a book's identifier and location from records of differing shapes, using key lookup where
 * no typed access applies and giving empty results instead of errors.
 */
#include "FLUbiquitousBookRecord.h"

#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/frameworks/fllibrary/FLAsset.h"

namespace {

OBValue recordValue(const OBValue& record, std::string_view key) {
    try {
        // A lookup that throws, as for a key the record lacks, becomes an empty value, which both
        // callers treat as absent.
        return obValueForKey(record, key);
    } catch (const OBException&) {
        return {};
    }
}

}  // namespace

std::string FLUbiquitousBookRecordAssetID(const OBValue& record) {
    // A source's own record answers through the asset protocol: not every one exposes it by name.
    if (auto* asset = dynamic_cast<const FLAsset*>(record.object().get())) return asset->assetID();
    OBValue id = recordValue(record, "assetID");
    return id.isString() ? id.string() : std::string();
}

Ref<OBURL> FLUbiquitousBookRecordURL(const OBValue& record) {
    OBValue url = recordValue(record, "url");
    if (Ref<OBURL> u = url.objectAs<OBURL>()) return u;
    if (!url.isString() || url.string().empty()) return nullptr;
    if (Ref<OBURL> u = OBURL::URLWithString(url.string()); u && u->isFileURL()) return u;
    return OBURL::fileURLWithPath(url.string());
}
