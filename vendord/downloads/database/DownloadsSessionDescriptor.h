#pragma once
// What a session of the downloads database works with: the SQLite database,
// the in-memory external state, the download pipeline, the policy manager, and
// the downloads database they belong to. Made new for every session.

#include "platform/core/OBObject.h"
#include "vendord/downloads/database/DownloadsDatabase.h"

class DownloadPolicyManager;
class DownloadsDatabase;
class ExternalDownloadState;
class OBRegistry;
class VSSQLiteDatabase;

class DownloadsSessionDescriptor : public OBObject {
public:
    static Ref<DownloadsSessionDescriptor> make() { return adopt(new DownloadsSessionDescriptor()); }
    ~DownloadsSessionDescriptor() override;
    Ref<DownloadsSessionDescriptor> copy() const;

    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    void setDatabase(VSSQLiteDatabase* database);
    ExternalDownloadState* externalState() const noexcept { return _externalState.get(); }
    void setExternalState(ExternalDownloadState* state);
    DownloadPolicyManager* policyManager() const noexcept { return _policyManager.get(); }
    void setPolicyManager(DownloadPolicyManager* manager);
    // The download pipeline, whatever the pipeline seam gives (none until the pipeline is built).
    OBObject* pipeline() const noexcept { return _pipeline.get(); }
    void setPipeline(OBObject* pipeline);
    // Weak: the downloads database owns the sessions it makes, not the other way round.
    Ref<DownloadsDatabase> downloadsDatabase() const { return _downloadsDatabase.lock(); }
    void setDownloadsDatabase(DownloadsDatabase* database);

    static void obRegister(OBRegistry&);

private:
    DownloadsSessionDescriptor();
    Ref<VSSQLiteDatabase> _database;
    Ref<ExternalDownloadState> _externalState;
    Ref<DownloadPolicyManager> _policyManager;
    Ref<OBObject> _pipeline;
    Weak<DownloadsDatabase> _downloadsDatabase;
};
