#pragma once
// What the presenting classes read of a reader's asset: a "DXAsset", or any asset that answers "assetID",
// "assetType" and "url" through the runtime (the EPUB reader's book info does).

#include "platform/core/OBObject.h"

#include <string>

class OBURL;
class UXViewController;

std::string flReaderAssetID(OBObject* asset);
std::string flReaderAssetType(OBObject* asset);
Ref<OBURL> flReaderAssetURL(OBObject* asset);
// The asset of a reader view controller ("DXAssetViewController"), or none.
Ref<OBObject> flReaderAssetOf(UXViewController* reader);
