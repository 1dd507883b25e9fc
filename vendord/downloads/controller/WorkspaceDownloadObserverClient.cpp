#include "vendord/downloads/controller/WorkspaceDownloadObserverClient.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(WorkspaceDownloadObserverClient);

Ref<WorkspaceDownloadObserverClient> WorkspaceDownloadObserverClient::make() {
    Ref<WorkspaceDownloadObserverClient> client = adopt(new WorkspaceDownloadObserverClient());
    client->setUpWithInputConnection(nullptr);
    return client;
}

void WorkspaceDownloadObserverClient::obRegister(OBRegistry& r) {
    r.def<WorkspaceDownloadObserverClient, DownloadManagerClient>("WorkspaceDownloadObserverClient");
}
