#pragma once
// The platform media library's adds from the store's catalogue: store items become tracks of the media
// library and cloud playlists become its playlists. The catalogue stands in for the store's cloud: a
// property list at "/var/mobile/Library/MediaLibrary/StoreCatalogue.plist" (README.md gives its form).
// An identifier the catalogue does not know makes nothing. Completions run before the call returns.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBMediaLibrary;
class VM3Container;
class VM3Track;

inline constexpr std::string_view VM3StoreCatalogueDevicePath = "/var/mobile/Library/MediaLibrary/StoreCatalogue.plist";
inline constexpr size_t VM3StoreCatalogueMaximumBytes = size_t(16) << 20;

using VM3CatalogueTracksCompletion = std::function<void(const std::vector<Ref<VM3Track>>& tracks, Ref<OBError> error)>;
using VM3CataloguePlaylistCompletion = std::function<void(Ref<VM3Container> playlist, Ref<OBError> error)>;

// "addStoreItemIDs:andAddTracksToCloudLibrary:withCompletion:": the known items as subscription tracks
// (a track already holding the item is updated), in the order asked.
void vm3_addStoreItemIDs_andAddTracksToCloudLibrary_withCompletion(OBMediaLibrary* library, const std::vector<int64_t>& storeIDs,
                                                                   bool addToCloudLibrary,
                                                                   const VM3CatalogueTracksCompletion& completion);
// "addNonLibraryOwnedPlaylistWithGlobalID:completion:": the playlist, or null with an error when unknown.
void vm3_addNonLibraryOwnedPlaylistWithGlobalID_completion(OBMediaLibrary* library, const std::string& globalID,
                                                           const VM3CataloguePlaylistCompletion& completion);
