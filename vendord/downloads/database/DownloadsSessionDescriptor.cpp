/*
 * Holds the companions of one database session and hands them on by reference. The setters keep
 * strong references to what they are given, except for the downloads database, which is held
 * weakly so that a session cannot keep its owner alive.
 */
#include "vendord/downloads/database/DownloadsSessionDescriptor.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/ExternalDownloadState.h"

OB_REGISTERS(DownloadsSessionDescriptor);

DownloadsSessionDescriptor::DownloadsSessionDescriptor() = default;
DownloadsSessionDescriptor::~DownloadsSessionDescriptor() = default;

// The copy shares the companions rather than duplicating them: both descriptors point at the same
// SQLite database, external state and pipeline. Setting a companion on one afterwards leaves the
// other as it was. A member added to the class has to be added here too, or copies will lack it.
Ref<DownloadsSessionDescriptor> DownloadsSessionDescriptor::copy() const {
    Ref<DownloadsSessionDescriptor> descriptor = make();
    descriptor->_database = _database;
    descriptor->_externalState = _externalState;
    descriptor->_policyManager = _policyManager;
    descriptor->_pipeline = _pipeline;
    descriptor->_downloadsDatabase = _downloadsDatabase;
    return descriptor;
}

void DownloadsSessionDescriptor::setDatabase(VSSQLiteDatabase* database) { _database = Ref<VSSQLiteDatabase>(database); }
void DownloadsSessionDescriptor::setExternalState(ExternalDownloadState* state) { _externalState = Ref<ExternalDownloadState>(state); }
void DownloadsSessionDescriptor::setPolicyManager(DownloadPolicyManager* manager) {
    _policyManager = Ref<DownloadPolicyManager>(manager);
}
void DownloadsSessionDescriptor::setPipeline(OBObject* pipeline) { _pipeline = Ref<OBObject>(pipeline); }
void DownloadsSessionDescriptor::setDownloadsDatabase(DownloadsDatabase* database) { _downloadsDatabase = Weak<DownloadsDatabase>(database); }

void DownloadsSessionDescriptor::obRegister(OBRegistry& r) {
    r.def<DownloadsSessionDescriptor, OBObject>("DownloadsSessionDescriptor");
}
