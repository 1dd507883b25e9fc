/*
 * Exercises the values kept on a task against real session tasks, without waiting for a transfer.
 * One task is cancelled directly and must show no reason, while a second is cancelled through the
 * pipeline's function and must give back its reason, error and consumer.
 */
#include "vendord/downloads/pipeline/OBURLSessionTask+Daemon.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"

#include <gtest/gtest.h>

TEST(OBURLSessionTaskDaemon, ATaskKeepsItsCancelReasonErrorAndConsumer) {
    OBTemporaryDeviceRoot root;
    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration());
    Ref<OBURLSessionDataTask> byPlatform = session->dataTaskWithRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("http://127.0.0.1:9/a")));
    // A plain cancel() bypasses the function that stores the values, so the reason reads 0 and the
    // error is empty.
    byPlatform->cancel();
    EXPECT_EQ(OBURLSessionTask_MelodexStoreCancelReason(byPlatform.get()), 0) << "cancelled by the platform itself";
    EXPECT_FALSE(OBURLSessionTask_MelodexStoreCancelError(byPlatform.get()));

    Ref<OBURLSessionDataTask> task = session->dataTaskWithRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("http://127.0.0.1:9/b")));
    Ref<OBError> why = OBError::make("VSErrorDomain", 3, "Service unavailable");
    OBURLSessionTask_cancelWithMelodexStoreReason_error(task.get(), DownloadTaskCancelReasonFailed, why.get());
    EXPECT_EQ(OBURLSessionTask_MelodexStoreCancelReason(task.get()), DownloadTaskCancelReasonFailed);
    // Comparing pointers shows that the task hands back the same error object, not an equal one.
    EXPECT_EQ(OBURLSessionTask_MelodexStoreCancelError(task.get()).get(), why.get());

    auto consumer = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(root.path() + "/a.bin", {}, 0);
    // The consumer is set after the cancel, which shows that a cancelled task still takes and
    // returns values.
    OBURLSessionTask_setMelodexStoreDataConsumer(task.get(), consumer.get());
    EXPECT_EQ(OBURLSessionTask_MelodexStoreDataConsumer(task.get()).get(), consumer.get());
    // The same values by name, as the runtime finds them.
    EXPECT_EQ(obSend<int64_t>(task.get(), obSel("MelodexStoreCancelReason")), DownloadTaskCancelReasonFailed);
    // Null clears the stored consumer, so the next read finds none.
    OBURLSessionTask_setMelodexStoreDataConsumer(task.get(), nullptr);
    EXPECT_FALSE(OBURLSessionTask_MelodexStoreDataConsumer(task.get()));
    session->invalidateAndCancel();
}
