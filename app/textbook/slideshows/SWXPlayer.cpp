/*
 * Picks the player class for a show document, builds it over a layer and hands it back ready to
 * prepare. The document's own legacy flag chooses the branch, and both branches meet again at the
 * controller interface, where the same two flags are set. The runtime registration publishes the
 * factory and the protocols that players and their delegates are checked against.
 */
#include "app/textbook/slideshows/SWXPlayer.h"

#include "app/textbook/slideshows/CASWXPlayerController.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXDocumentProtocol.h"
#include "app/textbook/slideshows/SWXPlayerControllerDelegateProtocol.h"
#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(SWXPlayer);

namespace {

// A null document, or an object without the document protocol, counts as not legacy and so goes to
// the newer player.
bool isLegacyDocument(OBObject* document) {
    const auto* d = dynamic_cast<const SWXDocumentProtocol*>(document);
    return d && d->isLegacy();
}

// The newer player lives in its own class, looked up by name, so that this factory does not build on it.
Ref<OBObject> newerPlayer(OBObject* document, UXLayer* layer) {
    OBClass* cls = obClassNamed(SWXZinjoPlayerControllerClassName);
    Ref<OBObject> player = cls ? cls->makeInstance() : nullptr;
    static const OBSel init = obSel("initWithSWXDocument:showLayer:");
    // The class is known here by name alone, so the initializer is checked before it is sent. A
    // class that is not found or does not answer gives no player.
    if (!player || !obRespondsToSelector(player.get(), init)) return nullptr;
    // A document of another class is passed on as null, not refused: the player is still made.
    OBObject* zinjo = obCast<SWXZinjoDocument>(document) ? document : nullptr;
    obSendBoxed(player.get(), init, {OBValue(zinjo), OBValue(layer)});
    return player;
}

}  // namespace

SWXPlayerControllerProtocol* SWXPlayer::playerController(OBObject* player) {
    return dynamic_cast<SWXPlayerControllerProtocol*>(player);
}

Ref<OBObject> SWXPlayer::createPlayerWithSWXDocument_bundle_layer(OBObject* document, OBBundle* bundle, UXLayer* layer) {
    // The bundle acts as a precondition here; nothing is read from it.
    if (!bundle) return nullptr;
    Ref<OBObject> player;
    if (isLegacyDocument(document)) {
        // The branch was chosen by the flag, but the cast goes by class. A document flagged legacy
        // that is not an SWXDocument arrives as null.
        Ref<CASWXPlayerController> legacy =
            CASWXPlayerController::makeWithSWXDocument_showLayer(obCast<SWXDocument>(document).get(), layer);
        legacy->resetToFirstEventAndShouldAutoPlay(false);
        player = legacy;
    } else {
        player = newerPlayer(document, layer);
    }
    // A null player from the newer branch also ends here, since the cast of null gives null.
    SWXPlayerControllerProtocol* controller = playerController(player.get());
    if (!controller) return nullptr;
    controller->setAllowsShowToEndInternally(true);
    controller->setPlaysAutomaticEvents(true);
    return player;
}

void SWXPlayer::obRegister(OBRegistry& r) {
    r.def<SWXPlayer, OBObject>("SWXPlayer")
        .classMethod("createPlayerWithSWXDocument:bundle:layer:", &SWXPlayer::createPlayerWithSWXDocument_bundle_layer)
        .factory({});
    // The required entries match the pure virtual methods of SWXPlayerControllerProtocol and the
    // optional ones those with default bodies, so a change to either list belongs in both.
    r.protocol(SWXPlayerControllerProtocolName)
        .inherits(RVWTransportControlSlaveProtocol)
        .required<void(std::function<void()>)>("prepareWithEndShowHandler:")
        .required<void()>("playPreparedShow")
        .required<bool()>("isPlaying")
        .required<bool()>("isBackgroundSoundPlaying")
        .required<void()>("endshow")
        .required<void()>("tearDownShow")
        .required<bool(GFPoint)>("handleTouchAtLocation:")
        .required<OBValue()>("hyperlinksRectArray")
        .required<void()>("gotoNextEvent")
        .required<void()>("gotoPreviousEvent")
        .required<void()>("gotoPreviousSlide")
        .required<void()>("pauseMediaPlayback")
        .required<void()>("resumeMediaPlayback")
        .required<void()>("pauseBackgroundSoundtrack")
        .required<void()>("resumeBackgroundSoundtrack")
        .required<bool()>("allowsShowToEndInternally")
        .required<void(bool)>("setAllowsShowToEndInternally:")
        .required<bool()>("playsAutomaticEvents")
        .required<void(bool)>("setPlaysAutomaticEvents:")
        .required<bool()>("isAnimating")
        .optional<Ref<OBObject>()>("swxPlayerControllerDelegate")
        .optional<void(OBObject*)>("setSwxPlayerControllerDelegate:")
        .optional<bool()>("isTransitioningToStop");
    r.protocol(SWXPlayerControllerDelegateProtocolName).required<bool(OBObject*, const Ref<OBURL>&)>(SWXPlayerHandleURLSelector);
}
