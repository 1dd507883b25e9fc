#pragma once
// The record of one book file in the books container of Skyvault: made from the
// library metadata the file carries, kept by the cloud-documents source and in its
// cache archive between launches.

#include "app/library/datasources/FLFieldsAsset.h"

#include "platform/core/OBCoding.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBCoder;
class OBURL;

// The extension of the container's placeholder of a file whose content is not on the device.
inline constexpr std::string_view kFLUbiquityAssetPlaceholderExtension = "skyvault";

class FLUbiquityAsset : public FLFieldsAsset, public OBSecureCoding {
public:
    static Ref<FLUbiquityAsset> make() { return adopt(new FLUbiquityAsset()); }
    // "newAssetFromMetadata:url:downloaded:downloading:filesize:dataSourceIdentifier:insertionDate:":
    // none without metadata or without a non-empty asset ID. Downloading wins over downloaded.
    static Ref<FLUbiquityAsset> newAssetFromMetadata_url_downloaded_downloading_filesize_dataSourceIdentifier_insertionDate(
        const std::optional<OBDictionary>& metadata, OBURL* url, bool downloaded, bool downloading, int64_t fileSize,
        const std::string& dataSourceIdentifier, const std::optional<OBDate>& insertionDate);
    // "p_assetContentTypeFromFileName:": a placeholder's path is its item's.
    static int16_t p_assetContentTypeFromFileName(const std::string& path);

    bool isEphemeral() const override { return false; }
    // "assetIsHidden": a boolean number, or null.
    OBValue assetIsHidden() const override;
    void setAssetIsHidden(OBValue hidden);

    // "copyWithZone:": the archived fields and the generation; nothing else.
    Ref<FLUbiquityAsset> copy() const;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    std::string description() const override;
    // The names a description gives a state ("FLAssetStateLocal") and a content type ("FLAssetContentTypePDF").
    static std::string_view stateName(int64_t state);
    static std::string_view contentTypeName(int64_t contentType);
    // The description of a cloud record: "\n<class>: <address>", then "\n\t<field> - <value>" per field set.
    static std::string describe(std::string_view className, const void* address, const FLAssetRecordFields& fields,
                                const OBValue* hidden, bool temporaryIDFirst);

    static void obRegister(OBRegistry&);

private:
    FLUbiquityAsset() = default;
    mutable std::mutex _hiddenLock;
    OBValue _assetIsHidden;
};
