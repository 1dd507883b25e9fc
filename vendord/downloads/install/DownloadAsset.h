#pragma once
// The in-memory form of one asset of a download: its values by asset column,
// built from a client's request, an external manifest, a store record or a
// request description.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"

class OBRegistry;
class VSURLRequestProperties;

class DownloadAsset : public VSMemoryEntity {
public:
    static Ref<DownloadAsset> make() { return adopt(new DownloadAsset()); }
    // From a client's message dictionary: "0" the database id, "1" client properties, "2" a
    // request description. Client paths outside the downloads folder are dropped.
    static Ref<DownloadAsset> initWithClientWyreAsset(const OBValue& dictionary);
    // None when the dictionary is not acceptable (no type, no URL with a host, no matching variant).
    static Ref<DownloadAsset> initWithExternalManifestDictionary_validateVariants(const OBValue& dictionary, bool validateVariants);
    static Ref<DownloadAsset> initWithURLRequestProperties(const VSURLRequestProperties* properties);

    const VSSQLiteEntityDescription* databaseEntityClass() const override;
    // A job asset of the application-store daemon, or none when that class is not in this program.
    Ref<OBObject> copyJobAsset() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DownloadAsset() = default;
};
