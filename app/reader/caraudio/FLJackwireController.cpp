/*
 * Turns the remote command that sets a playback queue into a request to open an audiobook. The
 * shared controller registers itself once as the command's target; each event then goes through
 * handle, which starts the asynchronous request and blocks until a status arrives or the patience
 * runs out. The request picks a track and offset from the queue, makes a location from the track's
 * number and asks the book presenter to open it. Each outcome is reported through one completion,
 * which handle turns into the command's return value.
 */
#include "FLJackwireController.h"

#include "FLCarBookOpener.h"
#include "FLPlayableContentManager.h"

#include "app/library/datasources/OBMediaItem+FLAdditions.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaQueryPlaybackQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <cmath>
#include <memory>

OB_REGISTERS(FLJackwireController);

namespace {

const OBLog& jackwireLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "jackwire");
    return *log;
}

}  // namespace

FLJackwireController* FLJackwireController::sharedController() {
    // The static initialiser runs once, so repeated setup calls add no second target. The leaked
    // reference keeps the instance for the life of the program.
    static FLJackwireController* shared = [] {
        FLJackwireController* c = adopt(new FLJackwireController()).leak();
        OBRemoteCommand* command = OBRemoteCommandCenter::sharedCommandCenter()->setPlaybackQueueCommand();
        command->setEnabled(true);
        Weak<FLJackwireController> weak(c);
        // The handler holds the controller weakly, so the registration does not keep it alive; an
        // event that arrives after it is gone is answered as failed. The returned token is kept
        // because removeTarget needs it.
        c->_target = command->addTargetWithHandler([weak](OBRemoteCommandEvent* event) {
            Ref<FLJackwireController> self = weak.lock();
            return self ? self->handle(event) : OBRemoteCommandHandlerStatusCommandFailed;
        });
        return c;
    }();
    return shared;
}

void FLJackwireController::setup() { sharedController(); }

FLJackwireController::~FLJackwireController() {
    if (_target) OBRemoteCommandCenter::sharedCommandCenter()->setPlaybackQueueCommand()->removeTarget(_target);
}

// The command centre asks for a status at once: the presenter's answer is waited for, on the main thread by
// turning its run loop (the open itself runs there).
OBRemoteCommandHandlerStatus FLJackwireController::handle(OBRemoteCommandEvent* event) {
    struct Answer {
        std::mutex lock;
        std::condition_variable given;
        std::optional<int64_t> status;
    };
    // Shared with the completion because the answer may come after the wait has timed out, when
    // this frame no longer exists.
    auto answer = std::make_shared<Answer>();
    handleSetPlaybackQueueCommand_completionHandler(event, [answer](int64_t s) {
        std::lock_guard g(answer->lock);
        answer->status = s;
        answer->given.notify_all();
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(PresenterPatienceSeconds);
    // Takes the lock itself, so it is only for the main-thread loop. The wait below runs its
    // predicate with the lock already held and reads the status directly; calling this there would
    // lock the mutex twice.
    auto given = [&] {
        std::lock_guard g(answer->lock);
        return answer->status.has_value();
    };
    if (OBThread::isMainThread()) {
        while (!given() && std::chrono::steady_clock::now() < until) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.01, true);
    } else {
        // A request that failed at once has already set the status; the predicate sees it and the
        // wait returns without sleeping.
        std::unique_lock lock(answer->lock);
        answer->given.wait_until(lock, until, [&] { return answer->status.has_value(); });
    }
    std::lock_guard g(answer->lock);
    // No answer within the patience counts as a failed command, even if the book opens later.
    return OBRemoteCommandHandlerStatus(answer->status.value_or(OBRemoteCommandHandlerStatusCommandFailed));
}

Ref<OBMediaItem> FLJackwireController::trackForQueue_offset(OBMediaQueryPlaybackQueue* queue, double* offset) {
    double start = 0;
    Ref<OBMediaItem> track;
    if (queue && queue->namesFirstItem()) {
        // Only a track of the library: one named but unknown is no track, not the one heard last.
        track = queue->firstItem();
        // A saved place less than a second from the end means the track was finished, so it starts
        // over: 1200 of 1200.5 seconds gives 0, while 600 of 1200 gives 600. A length that is not
        // finite also gives 0.
        const double saved = track ? track->bookmarkTime() : 0, length = track ? track->playbackDuration() : 0;
        if (track && std::isfinite(saved) && saved > 0 && std::isfinite(length) && std::fabs(saved - length) >= 1) start = saved;
    } else if (queue && queue->query()) {
        // With no named track, the same rule as the car's resume entry applies: the track accessed
        // last, at its bookmark.
        track = FLPlayableContentManager::_currentMediaItemFromQuery_offset(queue->query()->items(), &start);
    }
    if (offset) *offset = track ? start : 0;
    return track;
}

OBDictionary FLJackwireController::optionsForApplicationActive(bool active) {
    OBDictionary options;
    if (!active) FLCarBookOpener::addBackgroundOptions(options);
    return options;
}

void FLJackwireController::handleSetPlaybackQueueCommand_completionHandler(OBRemoteCommandEvent* event, Completion completion) {
    // Copied into the presenter's callback, since that may run after this method has returned.
    // Each path below calls it once and returns or ends.
    auto finish = [completion](int64_t status) {
        jackwireLog().info("Playback queue command status: %ld", status);
        if (completion) completion(status);
    };
    // A queue of another class casts to null and is answered like a missing one.
    Ref<OBMediaQueryPlaybackQueue> queue = event ? obCast<OBMediaQueryPlaybackQueue>(event->playbackQueue) : nullptr;
    const std::string what = event ? event->description() : std::string("none");
    if (!queue) {
        jackwireLog().error("No queue available from playback queue command. %@", what);
        return finish(OBRemoteCommandHandlerStatusCommandFailed);
    }
    jackwireLog().info("Playback queue request: %@", queue->description());
    double offset = 0;
    Ref<OBMediaItem> track = trackForQueue_offset(queue.get(), &offset);
    if (!track) {
        jackwireLog().error("No media item available from playback queue command. %@", what);
        return finish(OBRemoteCommandHandlerStatusNoSuchContent);
    }
    OBObject* delegate = FLCarBookOpener::appDelegate();
    const OBValue number = track->valueForProperty(OBMediaItemPropertyAlbumTrackNumber);
    // The ordinal here is the album track number, not the chapter index the browse tree uses,
    // hence the separate location type. A track without a number gets ordinal 0.
    Ref<OBObject> location = FLAudioTrackNumberLocation::makeWithOrdinal_offset(number.isNumber() ? number.longLongValue() : 0, offset);
    const bool asked = FLCarBookOpener::showAsset(delegate, fl_assetID(track.get()), location, optionsForApplicationActive(FLCarBookOpener::applicationIsActive()),
                                                  [finish](bool opened, Ref<OBObject>, Ref<OBObject>) {
                                                      finish(opened ? OBRemoteCommandHandlerStatusSuccess : OBRemoteCommandHandlerStatusCommandFailed);
                                                  });
    // When nothing was asked, the callback will not run, so the status has to be given here.
    if (!asked) {
        jackwireLog().error("No book presenter.");
        finish(OBRemoteCommandHandlerStatusCommandFailed);
    }
}

void FLJackwireController::obRegister(OBRegistry& r) {
    r.def<FLJackwireController, OBObject>("FLJackwireController").factory(nullptr).classMethod("setup", &FLJackwireController::setup);
}
