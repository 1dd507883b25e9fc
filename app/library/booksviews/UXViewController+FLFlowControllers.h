#pragma once
// The flow controllers a books view asks by name: the nearest controller up the tree (parents,
// then whoever presents) adopting a protocol, and through the mini player's flow an audiobook's
// status (the flow gives the book's presenter, whose mini controller gives its state adopting
// "DXAssetAudiobookStatus"). Each step only when answered.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class UXViewController;

// "vx_ancestorFlowControllerConformingToProtocol:", starting above the controller; none when no
// controller up the tree adopts the protocol (and answers the selector, when one is given).
UXViewController* flAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol,
                                                              std::string_view selector = {});
// A new user transaction of the application delegate ("newShowAssetTransaction", "newShowURLTransaction"),
// or none when it makes none.
Ref<OBObject> flNewApplicationTransaction(std::string_view selector);
Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID);
