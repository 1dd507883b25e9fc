#pragma once
// What the cloud side reads of a book record: a source's asset object or a dictionary, with
// "assetID" and "url" (a URL or a path).
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>

std::string FLUbiquitousBookRecordAssetID(const OBValue& record);
// Null when the record names no file.
Ref<OBURL> FLUbiquitousBookRecordURL(const OBValue& record);
