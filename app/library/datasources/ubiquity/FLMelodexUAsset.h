#pragma once
// The record of one course-material book in the course container of Skyvault: always
// a cloud book, named by a temporary asset ID made from its permlink.

#include "app/library/datasources/FLFieldsAsset.h"

#include <string>

class SYEduCloudBookItem;

class FLMelodexUAsset : public FLFieldsAsset {
public:
    static Ref<FLMelodexUAsset> make() { return adopt(new FLMelodexUAsset()); }
    // "newAssetFromBookItem:dataSourceIdentifier:": none for an item whose permlink gives no identifier.
    static Ref<FLMelodexUAsset> newAssetFromBookItem_dataSourceIdentifier(SYEduCloudBookItem* item,
                                                                         const std::string& dataSourceIdentifier);
    // "p_assetContentTypeFromFileName:": as the cloud record's.
    static int16_t p_assetContentTypeFromFileName(const std::string& path);

    bool isEphemeral() const override { return false; }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLMelodexUAsset() = default;
};
