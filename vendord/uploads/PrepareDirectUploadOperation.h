#pragma once
// Turns one upload request into what its background transfer needs: the
// POST to the upload service's endpoint for its kind of media, with the
// store's and the upload's own header fields, and the background session's
// configuration (one per source application and cellular choice).

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/uploads/DirectUploadRequest.h"

#include <functional>
#include <mutex>

class OBRegistry;
class OBURLRequest;
class OBURLSessionConfiguration;

class PrepareDirectUploadOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(OBURLSessionConfiguration* configuration, OBURLRequest* request, OBError* error)>;

    static Ref<PrepareDirectUploadOperation> initWithRequest(Ref<DirectUploadRequest> request) {
        return adopt(new PrepareDirectUploadOperation(std::move(request)));
    }
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    // "com.orivane.vendord", then "." and the source application when it is a plain name, then ".cell".
    static std::string sessionIdentifierForSourceApplication_cellular(const std::string& sourceApplication, bool cellular);
    // The endpoint of the request's kind: the bag's, else "VIDirectUploadURL" with the kind's path.
    Ref<OBURL> _uploadURL();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit PrepareDirectUploadOperation(Ref<DirectUploadRequest> request) : _request(std::move(request)) {}
    Ref<OBURLRequest> _newURLRequestWithURL(const Ref<OBURL>& url, const OBValue& trustedDomains);

    Ref<DirectUploadRequest> _request;
    OBValue _trustedDomains;
    mutable std::mutex _lock;
    OutputBlock _outputBlock;
};
