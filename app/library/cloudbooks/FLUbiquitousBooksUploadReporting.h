#pragma once
// What the cloud books source tells of the uploads it watches.

#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class FLUbiquitousBooksUploadReporting {
public:
    virtual ~FLUbiquitousBooksUploadReporting() = default;
    // "reportUploadErrorForBooks:": records whose upload failed for lack of cloud space.
    virtual void reportUploadErrorForBooks(const OBArray& records) = 0;
    // "reportUploadCompleteForBooks:": asset IDs whose upload completed.
    virtual void reportUploadCompleteForBooks(const std::vector<std::string>& assetIDs) = 0;
};
