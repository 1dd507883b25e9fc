#pragma once
// The one-line description the plain asset records give of themselves:
// "<Class=address accountID=… assetID=… storeID=… temporaryAssetID=… author=…
// title=… sortTitle=… url=… genre=…>".

#include "platform/core/OBURL.h"

#include <cstdio>
#include <string>

template <class Fields>
std::string FLAssetRecordDescription(const std::string& className, const void* address, const Fields& f) {
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", address);
    return "<" + className + "=" + pointer + " accountID=" + f.accountID + " assetID=" + f.assetID +
           " storeID=" + f.storeID + " temporaryAssetID=" + f.temporaryAssetID + " author=" + f.author +
           " title=" + f.title + " sortTitle=" + f.sortTitle + " url=" + (f.url ? f.url->absoluteString() : "(null)") +
           " genre=" + f.genre + ">";
}
