#pragma once
// Whose book a cloud source may resolve. The library asks every source in rank order when a
// book's own source declines; a cloud source knows only the books it reported itself.

#include <string_view>

class FLLibraryAsset;

// Whether the book holds records of other sources only: then it is theirs (a local book of the
// device's plist sources opens as it is). A book without records is nobody's yet: not others'.
bool FLLibraryAssetIsOnlyOthers(FLLibraryAsset* asset, std::string_view identifier);
