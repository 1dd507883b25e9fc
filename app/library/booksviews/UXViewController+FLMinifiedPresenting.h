#pragma once
// The mini player's audiobook status of a book, as a books view finds it: the nearest parent
// controller adopting "FLMinifiedPresenting" gives the book's presenter, whose mini controller
// gives its state adopting "DXAssetAudiobookStatus". Each step only when answered.

#include "platform/core/OBObject.h"

#include <string>

class UXViewController;

Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID);
