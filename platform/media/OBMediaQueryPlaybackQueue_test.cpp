// The set-playback-queue command's queue, as the control socket makes it from its identifiers.
#include "OBMediaQueryPlaybackQueue.h"

#include "platform/media/OBMediaControlServer.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBRemoteCommandCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

// Sends command lines to the control server and inspects the queue that the command's handler
// receives, using the two items of a new album as valid identifiers.
TEST(OBMediaQueryPlaybackQueue, TheCommandsIdentifiersNameOnlyLibraryItems) {
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    ASSERT_TRUE(store);
    std::vector<OBMediaLibraryStore::Item> items(2);
    items[0].title = "One";
    items[1].title = "Two";
    auto pids = store->addItemsToAlbum("Book", "Reader", items, nullptr);
    ASSERT_TRUE(pids && pids->size() == 2);
    const std::string a = std::to_string((*pids)[0]), b = std::to_string((*pids)[1]);

    Ref<OBMediaQueryPlaybackQueue> last;
    OBRemoteCommand* command = OBRemoteCommandCenter::sharedCommandCenter()->setPlaybackQueueCommand();
    command->setEnabled(true);
    // The loop below reads last as soon as answer() returns, so the handler must have run by then.
    Ref<OBObject> target = command->addTargetWithHandler([&](OBRemoteCommandEvent* e) {
        last = obCast<OBMediaQueryPlaybackQueue>(e->playbackQueue);
        return OBRemoteCommandHandlerStatusSuccess;
    });
    Ref<OBMediaControlServer> server = OBMediaControlServer::make(nullptr);
    // In the fourth row 999999 is a number that matches no item, while x, -3 and 1e3 are dropped,
    // which leaves one item. first=999999 still makes a queue, with nothing in it, and first=x
    // counts as a named item that is unknown. A line with neither a number nor first= gives no
    // queue.
    struct Case {
        std::string line;
        bool queue;
        size_t items;
        std::string first;  // "" none named, "?" named but unknown
    } cases[] = {
        {"command setPlaybackQueue " + a + " " + b, true, 2, ""},
        {"command setPlaybackQueue " + a + " first=" + b, true, 2, b},
        {"command setPlaybackQueue first=" + a, true, 1, a},
        {"command setPlaybackQueue " + a + " 999999 x -3 1e3", true, 1, ""},
        {"command setPlaybackQueue first=999999", true, 0, "?"},
        {"command setPlaybackQueue first=x " + a, true, 1, "?"},
        {"command setPlaybackQueue nothing", false, 0, ""},
        {"command setPlaybackQueue", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared so that a row whose command brings no queue is not judged by the previous row's.
        last = nullptr;
        EXPECT_EQ(server->answer(c.line), "ok 0");
        ASSERT_EQ(bool(last), c.queue);
        if (!last) continue;
        EXPECT_EQ(last->query()->items().size(), c.items);
        EXPECT_EQ(last->namesFirstItem(), !c.first.empty());
        EXPECT_EQ(last->firstItem() ? std::to_string(last->firstItem()->persistentID()) : (c.first.empty() ? "" : "?"), c.first);
    }
    // The command center is shared and the handler refers to the local variable last, so it must
    // be removed before the test returns.
    command->removeTarget(target);
    command->setEnabled(false);
}
