#pragma once
// Makes the player controller for a show document: the legacy player for a
// legacy document, the newer-format player (found by its class name) for a
// newer one, each allowed to end the show itself and to play automatic events.
// Main thread only.

#include "platform/core/OBObject.h"

class OBBundle;
class OBRegistry;
class SWXPlayerControllerProtocol;
class UXLayer;

inline constexpr const char* SWXZinjoPlayerControllerClassName = "SWXZinjoPlayerController";

class SWXPlayer : public OBObject {
public:
    // "createPlayerWithSWXDocument:bundle:layer:": none without a bundle. A document of the other format
    // reaches the player as none (the player then shows nothing).
    static Ref<OBObject> createPlayerWithSWXDocument_bundle_layer(OBObject* document, OBBundle* bundle, UXLayer* layer);
    // The player's controller interface; none for an object that does not answer it.
    static SWXPlayerControllerProtocol* playerController(OBObject* player);

    static void obRegister(OBRegistry&);

private:
    SWXPlayer() = default;
};
