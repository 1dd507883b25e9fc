#pragma once
// An accessory's set-playback-queue command for audiobooks: the track the queue names (else the one heard
// last), at its saved place unless it was heard to its end, opened in the book presenter at that track's
// number. Status 0 when the book opened, 100 when the queue names no library track, 200 otherwise.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/media/OBRemoteCommandCenter.h"

#include <functional>

class OBMediaItem;
class OBMediaQueryPlaybackQueue;

class FLJackwireController : public OBObject {
public:
    using Completion = std::function<void(int64_t status)>;
    // How long a command waits on the main thread for the presenter's answer.
    static constexpr double PresenterPatienceSeconds = 10;

    // "setup": the one instance, the command's target from now on (again: nothing).
    static void setup();
    static FLJackwireController* sharedController();
    ~FLJackwireController() override;

    void handleSetPlaybackQueueCommand_completionHandler(OBRemoteCommandEvent* event, Completion completion);
    // The track to start and where in it; none when the queue names no library track.
    static Ref<OBMediaItem> trackForQueue_offset(OBMediaQueryPlaybackQueue* queue, double* offset);
    // The presenter's options: none while the app is active.
    static OBDictionary optionsForApplicationActive(bool active);

    static void obRegister(OBRegistry&);

private:
    FLJackwireController() = default;
    OBRemoteCommandHandlerStatus handle(OBRemoteCommandEvent* event);
    Ref<OBObject> _target;
};
