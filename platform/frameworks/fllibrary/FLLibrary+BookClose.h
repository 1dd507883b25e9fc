#pragma once
// The library's report that a book was closed. The close joins the library's named updates, so it is
// heard only after what was asked of the library while the book was open (its last-open date) is
// saved: a screen of recent books that refreshes on it reads the book's new place.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string_view>

class FLLibrary;
class FLLibraryAsset;

// Posted on the main queue, the library as object, the closed book's identifier under
// FLLibraryAssetDidCloseAssetIDKey.
inline constexpr std::string_view FLLibraryAssetDidCloseNotification = "FLLibraryAssetDidCloseNotification";
inline constexpr std::string_view FLLibraryAssetDidCloseAssetIDKey = "assetID";

// "didCloseLibraryAsset:": nothing for a missing asset or one without an identifier.
void FLLibraryDidCloseLibraryAsset(FLLibrary* library, FLLibraryAsset* asset);

namespace flbookclose {
// The runtime's form of "didCloseLibraryAsset:" (registered with the library's class).
void sendDidCloseLibraryAsset(OBObject* self, OBSel, Ref<OBObject> asset);
}  // namespace flbookclose
