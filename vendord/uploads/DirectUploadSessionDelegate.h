#pragma once
// What the upload session controller tells its owner, on the owner's queue.
// Every event is optional: the defaults do nothing.

#include "vendord/uploads/DirectUploadProgress.h"

#include <cstdint>
#include <vector>

class DirectUploadResponse;
class DirectUploadSessionController;
class OBError;

class DirectUploadSessionDelegate {
public:
    virtual ~DirectUploadSessionDelegate() = default;
    virtual void uploadSessionController_uploadDidBeginTransferWithDatabaseID(DirectUploadSessionController*, int64_t) {}
    virtual void uploadSessionController_uploadProgressDidChange(DirectUploadSessionController*,
                                                                 const std::vector<DirectUploadProgress>&) {}
    virtual void uploadSessionController_uploadDidFinishWithDatabaseID_response(DirectUploadSessionController*, int64_t,
                                                                                DirectUploadResponse*) {}
    virtual void uploadSessionController_uploadDidFailWithDatabaseID_error(DirectUploadSessionController*, int64_t, OBError*) {}
    virtual void uploadSessionController_taskDidStopWithDatabaseID(DirectUploadSessionController*, int64_t) {}
};
