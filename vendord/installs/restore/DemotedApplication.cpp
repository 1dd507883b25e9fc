/*
 * Carries the store's values for one application between three forms: the application's record, a
 * metadata dictionary and a restore download item. A table of keys and member pointers drives both
 * dictionary directions, so reading and writing agree on names and types. Values from the record
 * are first brought to the type the table expects, since reading a dictionary drops values of
 * another type. A null member means the value is unknown, and it is left out of the dictionary
 * and, for the most part, of the item.
 */
#include "vendord/installs/restore/DemotedApplication.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"

OB_REGISTERS(DemotedApplication);

namespace {

// Ties a dictionary key to the member that holds its value. isString is the type accepted on
// reading: a string when true, a number when false.
struct Field {
    std::string_view key;
    OBValue DemotedApplication::*member;
    bool isString;
};
// In the order of the dictionary form.
constexpr Field kFields[] = {
    {"softwareVersionExternalIdentifier", &DemotedApplication::externalVersionIdentifier, false},
    {"itemId", &DemotedApplication::itemIdentifier, false},
    {"s", &DemotedApplication::storeFrontIdentifier, false},
    {"vid", &DemotedApplication::vendorIdentifier, true},
    {"accountId", &DemotedApplication::accountIdentifier, true},
    {"downloaderId", &DemotedApplication::downloaderIdentifier, false},
    {"familyId", &DemotedApplication::familyIdentifier, false},
    {"purchaserId", &DemotedApplication::purchaserIdentifier, false},
};

// Takes a number as it is and converts a string of digits, so "42" becomes 42, while "-5", "12a"
// and an empty string give null. At most 18 digits are accepted, which always fits in int64_t, so
// stoll cannot throw out of range.
OBValue number(const OBValue& value) {
    if (value.isNumber()) return value;
    if (value.isString() && !value.string().empty() && value.string().size() < 19 &&
        value.string().find_first_not_of("0123456789") == std::string::npos)
        return OBValue(int64_t(std::stoll(value.string())));
    return OBValue();
}

std::string text(const OBValue& value) { return value.isString() ? value.string() : value.isNumber() ? std::to_string(value.longLongValue()) : std::string(); }

}  // namespace

Ref<DemotedApplication> DemotedApplication::initWithApplication(const PSApplicationProxy* application) {
    Ref<DemotedApplication> made = make();
    if (!application) return made;
    OBValue account = application->storeValue(PSApplicationStoreAccountIdentifierKey);
    // The account is kept as text even if the record holds a number: 42 becomes "42". As a number
    // it would be dropped when the dictionary is read back.
    if (!account.isNull()) made->accountIdentifier = OBValue(text(account));
    made->downloaderIdentifier = number(application->storeValue(PSApplicationStoreDownloaderIdentifierKey));
    made->externalVersionIdentifier = number(application->storeValue(PSApplicationStoreExternalVersionIdentifierKey));
    made->familyIdentifier = number(application->storeValue(PSApplicationStoreFamilyIdentifierKey));
    made->itemIdentifier = number(application->storeValue(PSApplicationStoreItemIdentifierKey));
    made->purchaserIdentifier = number(application->storeValue(PSApplicationStorePurchaserIdentifierKey));
    made->storeFrontIdentifier = number(application->storeValue(PSApplicationStoreFrontKey));
    if (std::string vendor = application->deviceIdentifierForVendor(); !vendor.empty()) made->vendorIdentifier = OBValue(vendor);
    return made;
}

Ref<DemotedApplication> DemotedApplication::initWithDictionaryRepresentation(const OBValue& dictionary) {
    Ref<DemotedApplication> made = make();
    for (const Field& field : kFields) {
        const OBValue& value = dictionary[field.key];
        // A missing key or a value of the wrong type leaves the member null; the other fields are
        // still read.
        if (field.isString ? value.isString() : value.isNumber()) (*made).*field.member = value;
    }
    return made;
}

OBDictionary DemotedApplication::dictionaryRepresentation() const {
    OBDictionary dictionary;
    // Null members get no key, so an unknown value reads back as null.
    for (const Field& field : kFields)
        if (!(this->*field.member).isNull()) dictionary.set(std::string(field.key), this->*field.member);
    return dictionary;
}

Ref<RestoreDownloadItem> DemotedApplication::restoreDownloadItem() const {
    Ref<RestoreDownloadItem> item = RestoreDownloadItem::initWithDownloadIdentifier(0);
    item->setValue_forDownloadProperty(OBValue(std::string(VSDownloadKindSoftwareApplication)), VSDownloadPropertyKind);
    item->setHasRestoreData(false);
    item->setRestoreDataSize(0);
    // The store front and the version are held as numbers but go to the item as text, while the
    // item identifier is passed on unchanged.
    if (!storeFrontIdentifier.isNull()) item->setValue_forDownloadProperty(OBValue(text(storeFrontIdentifier)), VSDownloadPropertyStoreFrontIdentifier);
    if (!itemIdentifier.isNull()) item->setValue_forDownloadProperty(itemIdentifier, VSDownloadPropertyStoreItemIdentifier);
    if (!externalVersionIdentifier.isNull())
        item->setValue_forDownloadProperty(OBValue(text(externalVersionIdentifier)), VSDownloadPropertyStoreSoftwareVersionIdentifier);
    if (vendorIdentifier.isString()) item->setVendorIdentifier(vendorIdentifier.string());
    // With a family identifier other than zero the downloader and purchaser name the accounts:
    // downloader 11 and purchaser 12 give store account 11 and original purchaser 12, and
    // accountIdentifier is not used. Otherwise the account comes from accountIdentifier alone.
    if (familyIdentifier.longLongValue() != 0) {
        if (downloaderIdentifier.isNumber()) item->setStoreAccountID(downloaderIdentifier.longLongValue());
        if (purchaserIdentifier.isNumber()) item->setStoreOriginalPurchaserAccountID(purchaserIdentifier.longLongValue());
    } else {
        int64_t account = VSAccountGetUniqueIdentifierFromValue(accountIdentifier);
        item->setValue_forDownloadProperty(OBValue(account), VSDownloadPropertyStoreAccountIdentifier);
    }
    return item;
}

// Copies by way of the dictionary form, so a member whose value has the wrong type for its field
// comes out null in the copy.
Ref<DemotedApplication> DemotedApplication::copy() const { return initWithDictionaryRepresentation(OBValue(dictionaryRepresentation())); }

void DemotedApplication::obRegister(OBRegistry& r) {
    r.def<DemotedApplication, OBObject>("DemotedApplication")
        .exposed("dictionaryRepresentation", &DemotedApplication::dictionaryRepresentation)
        .exposed("restoreDownloadItem", &DemotedApplication::restoreDownloadItem);
}
