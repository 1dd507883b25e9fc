/*
 * Registers the three required getters that let differing asset classes be used alike.
 */
#include "DXAssetProtocol.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetProtocol);

void obRegisterDXAssetProtocol(OBRegistry& r) {
    r.protocol("DXAsset")
        .required<std::string()>("assetType")
        .required<std::string()>("assetID")
        .required<Ref<OBURL>()>("url");
}
