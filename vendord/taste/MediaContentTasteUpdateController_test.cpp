#include "vendord/taste/MediaContentTasteUpdateController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/taste/MediaContentTasteTestFixture.h"

#include <gtest/gtest.h>

TEST(MediaContentTasteUpdateController, ThePushAndTheDaemonsStartReachItByNameAndUpdatesRunInOrder) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    {
        PreferenceService service(9);
        Ref<MediaContentTasteUpdateController> controller = MediaContentTasteUpdateController::make();
        // As the push's taste action asks: by class name, the cache invalidated, no handler.
        OBClass* requests = obClassNamed("VSVMediaContentTasteUpdateRequest");
        ASSERT_TRUE(requests);
        Ref<OBObject> request = requests->makeInstance();
        obSendBoxed(request.get(), obSel("setShouldInvalidateLocalCache:"), {OBValue(true)});
        obSendBoxed(controller.get(), obSel("updateMediaContentTasteWithRequest:completionHandler:"), {OBValue(request), OBValue()});
        // Then one with a handler, queued behind it: it sees the first one's cache.
        std::mutex lock;
        Ref<VSVMediaContentTasteUpdateResponse> answered;
        controller->updateMediaContentTasteWithRequest_completionHandler(
            VSVMediaContentTasteUpdateRequest::make().get(), [&](Ref<VSVMediaContentTasteUpdateResponse> response, Ref<OBError>) {
                std::lock_guard guard(lock);
                answered = response;
            });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard guard(lock);
            return answered != nullptr;
        }, 30));
        EXPECT_EQ(service.requests(), 1u);
        EXPECT_TRUE(answered->isCachedResponse);
        ASSERT_TRUE(controller->expirationDate());
        EXPECT_EQ(*controller->expirationDate(), answered->expirationDate);
    }
    PSNotifyCenter::setUsesInProcessHub(false);
}
