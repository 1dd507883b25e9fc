#pragma once
// What to send for one upload row: the file, its type, its parent and the
// account it goes up as.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class DirectUploadEntity;
class OBRegistry;

class DirectUploadRequest : public OBObject {
public:
    // Without an account, the "account_id" of the upload's post (none when it has none).
    static Ref<DirectUploadRequest> initWithEntity_accountIdentifier(DirectUploadEntity* entity, const OBValue& accountIdentifier);
    static Ref<DirectUploadRequest> init() { return adopt(new DirectUploadRequest()); }
    Ref<DirectUploadRequest> copy() const;

    int64_t databaseIdentifier = 0;
    OBValue accountIdentifier;
    Ref<OBURL> localAssetURL;
    std::string UTI;
    std::string parentRelationshipType;
    int64_t parentUploadIdentifier = 0;
    std::string sourceApplication;

    static void obRegister(OBRegistry&);

private:
    DirectUploadRequest() = default;
};
