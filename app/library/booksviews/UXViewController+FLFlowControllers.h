#pragma once
// The flow controllers a books view asks by name: the nearest controller up the tree (parents,
// then whoever presents) adopting a protocol, and through the mini player's flow an audiobook's
// status (the flow gives the book's presenter, whose mini controller gives its state adopting
// "DXAssetAudiobookStatus"). Each step only when answered.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class UXViewController;

// "vx_ancestorFlowControllerConformingToProtocol:", starting above the controller: each controller up the tree,
// then the flow controllers it hosts ("flowControllers", in their order), that adopts the protocol (and answers
// the selector, when one is given); none when nothing does.
OBObject* flAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol, std::string_view selector = {});
// The first of the flow controllers the controller hosts that adopts the protocol (and answers the selector).
OBObject* flHostedFlowControllerConformingToProtocol(UXViewController* host, std::string_view protocol, std::string_view selector = {});
// A new user transaction of the application delegate ("newShowAssetTransaction", "newShowURLTransaction"),
// or none when it makes none.
Ref<OBObject> flNewApplicationTransaction(std::string_view selector);
Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID);
