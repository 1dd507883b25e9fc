#pragma once
// The one-line description the plain asset records give of themselves:
// "<Class=address accountID=… assetID=… storeID=… temporaryAssetID=… author=…
// title=… sortTitle=… url=… genre=…>"; the desktop-sync record leaves storeID out.

#include "platform/core/OBURL.h"

#include <cstdio>
#include <string>

template <class Fields>
std::string FLAssetRecordDescription(const std::string& className, const void* address, const Fields& f,
                                     bool withStoreID = true) {
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", address);
    return "<" + className + "=" + pointer + " accountID=" + f.accountID + " assetID=" + f.assetID +
           (withStoreID ? " storeID=" + f.storeID : std::string()) + " temporaryAssetID=" + f.temporaryAssetID + " author=" + f.author +
           " title=" + f.title + " sortTitle=" + f.sortTitle + " url=" + (f.url ? f.url->absoluteString() : "(null)") +
           " genre=" + f.genre + ">";
}
