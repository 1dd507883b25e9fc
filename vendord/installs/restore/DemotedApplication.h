#pragma once
// What the store needs to download an offloaded application again (account,
// item, version, family, store front, vendor identifier): read from the
// application's record, kept as the offloaded placeholder's metadata, and made
// into the restore item the store is asked for.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;
class PSApplicationProxy;
class RestoreDownloadItem;

class DemotedApplication : public OBObject {
public:
    static Ref<DemotedApplication> make() { return adopt(new DemotedApplication()); }
    static Ref<DemotedApplication> initWithApplication(const PSApplicationProxy* application);
    // Each key taken only when its value has the field's type.
    static Ref<DemotedApplication> initWithDictionaryRepresentation(const OBValue& dictionary);

    OBDictionary dictionaryRepresentation() const;
    Ref<RestoreDownloadItem> restoreDownloadItem() const;
    Ref<DemotedApplication> copy() const;

    OBValue accountIdentifier;          // a string
    OBValue downloaderIdentifier;       // numbers, from here on
    OBValue externalVersionIdentifier;
    OBValue familyIdentifier;
    OBValue itemIdentifier;
    OBValue purchaserIdentifier;
    OBValue storeFrontIdentifier;
    OBValue vendorIdentifier;  // a string

    static void obRegister(OBRegistry&);

private:
    DemotedApplication() = default;
};
