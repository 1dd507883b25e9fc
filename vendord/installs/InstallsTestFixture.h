#pragma once
// For the installs tests: a device root of its own with its downloads
// database, download rows written as the purchase and download queues write
// them, and the shared workspace's queue held while a test lines operations up.

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/ApplicationWorkspaceTestDrain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

class InstallsTestFixture : public ::testing::Test {
public:
    static Ref<ApplicationHandle> handle(int64_t downloadID, std::optional<std::string> bundleID, int64_t transactionID = 3) {
        return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(transactionID, downloadID, std::move(bundleID));
    }
protected:
    static bool sql(const std::string& statement) {
        return DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock(
                   [&](DownloadsTransaction* transaction) { return transaction->database()->executeSQL(statement); }) != nullptr;
    }
    // A software download row with the given columns (SQL literals by column name).
    static bool addSoftwareDownload(int64_t pid, const std::string& bundleID, const std::string& columns = "", const std::string& values = "") {
        return sql("INSERT INTO download (pid, kind, bundle_id" + (columns.empty() ? "" : ", " + columns) + ") VALUES (" + std::to_string(pid) +
                   ", 'VSDownloadKindSoftwareApplication', '" + bundleID + "'" + (values.empty() ? "" : ", " + values) + ")");
    }
    ApplicationWorkspace* workspace() const { return ApplicationWorkspace::defaultWorkspace(); }
    // Holds the workspace's queue until `release`, so operations line up without running.
    void hold() {
        Ref<OBDispatchSemaphore> gate = _gate = obDispatchSemaphoreCreate(0);
        obDispatchAsync(workspace()->dispatchQueue(), [gate] { obDispatchSemaphoreWait(gate.get(), OBDispatchTimeForever); });
    }
    void release() {
        if (_gate) obDispatchSemaphoreSignal(_gate.get());
        _gate = nullptr;
    }
    // Waits until everything queued so far (and the callbacks it queued) ran.
    void drain() { ASSERT_TRUE(drainApplicationWorkspace()); }
    void TearDown() override {
        release();
        drain();
    }

    OBTemporaryDeviceRoot root;
    OBLogCapture log;

private:
    Ref<OBDispatchSemaphore> _gate;
};
