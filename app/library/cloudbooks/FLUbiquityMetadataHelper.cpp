#include "FLUbiquityMetadataHelper.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"

OB_REGISTERS(FLUbiquityMetadataHelper);

void FLUbiquityMetadataHelper::clearUbiquityMetadataForURL(OBURL* url) {
    if (!url) return;
    for (std::string_view name : {FLUbiquityExtendedAttributeNamePluginAssetId, FLUbiquityExtendedAttributeNameTitle,
                                  FLUbiquityExtendedAttributeNameGenre, FLUbiquityExtendedAttributeNameAuthor,
                                  FLUbiquityExtendedAttributeNameExplicit})
        removeExtendedAttributeNamed_skyvaultSyncable(url, name, true);
}

void FLUbiquityMetadataHelper::obRegister(OBRegistry& r) {
    r.def<FLUbiquityMetadataHelper, OBObject>("FLUbiquityMetadataHelper")
        .exposed("clearUbiquityMetadataForURL:", &FLUbiquityMetadataHelper::clearUbiquityMetadataForURL);
}
