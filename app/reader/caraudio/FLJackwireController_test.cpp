#include "FLJackwireController.h"

#include "FLCarAudioTesting.h"

#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaQueryPlaybackQueue.h"

namespace {

using FLJackwireControllerTest = FLCarAudioLibraryFixture;

Ref<OBMediaQueryPlaybackQueue> queueOf(const std::vector<int64_t>& pids, std::optional<int64_t> first) {
    std::vector<std::string> ids;
    for (int64_t pid : pids) ids.push_back(std::to_string(pid));
    if (first) ids.push_back("first=" + std::to_string(*first));
    return OBMediaQueryPlaybackQueue::makeWithIdentifiers(ids);
}

}  // namespace

// The track and place a queue starts at: the named track at its saved place unless heard to its end, else the
// track heard last; a named track the library does not hold is no track.
TEST_F(FLJackwireControllerTest, TheQueueNamesTheTrackAndThePlace) {
    const std::vector<int64_t> book = addBook("Queued", {{1200.5, {}, 1200}, {1200, {}, 600, true, 300}, {900, {}, 30, false, 100}});
    ASSERT_EQ(book.size(), 3u);
    struct Case {
        const char* what;
        std::vector<int64_t> items;
        std::optional<int64_t> first;
        int64_t track;  // -1 none
        double offset;
    } cases[] = {
        {"heard to within a second of its end", book, book[0], book[0], 0},
        {"stopped in the middle", book, book[1], book[1], 600},
        {"no first: the one heard last", book, std::nullopt, book[1], 600},
        {"an unknown first", book, 424242, -1, 0},
        {"only unknown items", {424242}, std::nullopt, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double offset = -1;
        Ref<OBMediaItem> track = FLJackwireController::trackForQueue_offset(queueOf(c.items, c.first).get(), &offset);
        EXPECT_EQ(track ? track->persistentID() : -1, c.track);
        EXPECT_DOUBLE_EQ(offset, c.offset);
    }
    EXPECT_TRUE(FLJackwireController::optionsForApplicationActive(true).empty());
    EXPECT_EQ(FLJackwireController::optionsForApplicationActive(false).size(), 3u);
}

// The statuses of the command as an accessory sends it: no library track 100, no usable queue or no presenter 200.
TEST_F(FLJackwireControllerTest, TheCommandAnswersItsStatus) {
    const std::vector<int64_t> book = addBook("Sent", {{600}});
    FLJackwireController::setup();
    FLJackwireController::setup();
    OBRemoteCommand* command = OBRemoteCommandCenter::sharedCommandCenter()->setPlaybackQueueCommand();
    EXPECT_TRUE(command->isEnabled());
    auto send = [&](Ref<OBObject> queue) {
        Ref<OBRemoteCommandEvent> event = OBRemoteCommandEvent::make("setPlaybackQueue");
        event->playbackQueue = std::move(queue);
        return int64_t(command->sendEvent(event.get()));
    };
    EXPECT_EQ(send(nullptr), 200) << "no queue";
    EXPECT_EQ(send(OBMediaQuery::make()), 200) << "not a media-query queue";
    EXPECT_EQ(send(queueOf({}, 424242)), 100);
    EXPECT_EQ(send(queueOf({424242}, std::nullopt)), 100);
    EXPECT_EQ(send(queueOf(book, book[0])), 200) << "no book presenter in this program";
    int64_t status = -1;
    FLJackwireController::sharedController()->handleSetPlaybackQueueCommand_completionHandler(nullptr, [&](int64_t s) { status = s; });
    EXPECT_EQ(status, 200);
}
