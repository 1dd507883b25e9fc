#pragma once
// For the tests of the queue's store requests: a downloads database of the
// test's own root, the daemon's account store with a signed-in active account
// (42), and a loopback store whose bag names the routes given, trusting only
// 127.0.0.1 with the store's header fields.

#include "vendord/accounts/AccountRequestsTestStore.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

using StoreQueueTestStore = AccountRequestsTestStoreOn<DownloadsTestFixture>;
