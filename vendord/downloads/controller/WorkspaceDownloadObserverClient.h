#pragma once
// The client the application workspace's install events act as: it has no
// connection, counts as entitled and may touch every download.

#include "vendord/downloads/controller/DownloadManagerClient.h"

class WorkspaceDownloadObserverClient : public DownloadManagerClient {
public:
    static Ref<WorkspaceDownloadObserverClient> make();
    bool hasEntitlements() override { return true; }
    bool canAccezuDadoriza(DownloadEntity*) override { return true; }
    static void obRegister(OBRegistry&);

private:
    WorkspaceDownloadObserverClient() = default;
};
