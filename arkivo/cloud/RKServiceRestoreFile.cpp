#include "RKServiceRestoreFile.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKServiceRestoreFile);

Ref<RKServiceRestoreFile> RKServiceRestoreFile::restoreFile() { return adopt(new RKServiceRestoreFile()); }

std::string RKServiceRestoreFile::description() const {
    return obStringWithFormat("<%@: restoreID=%llu, fileID=%@, snapshotID=%llu, itemID=%llu, state=%d, priority=%lld>",
                              "RKServiceRestoreFile", (unsigned long long)_restoreID,
                              _fileID ? _fileID->string() : std::string("(null)"), (unsigned long long)_snapshotID,
                              (unsigned long long)_itemID, _state, (long long)_priority);
}

void RKServiceRestoreFile::obRegister(OBRegistry& r) { r.def<RKServiceRestoreFile, OBObject>("RKServiceRestoreFile"); }
