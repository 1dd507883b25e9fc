#pragma once
// A data task whose body is a file: streamed from it, never read whole, with
// its length as "Content-Length" so sent-bytes progress knows the total. Each
// transfer of the request (a background retry) sends the file from its start.
// The file is opened when the task is made, so the bytes sent are those of
// the file as it was then even if its name is reused. The answer's body is
// bounded: past kMaximumResponseLength the task fails.

#include "platform/net/OBURLSessionDataTask.h"

#include "platform/core/OBURL.h"

#include <memory>
#include <string>

class OBURLSessionUploadTask : public OBURLSessionDataTask {
public:
    static constexpr size_t kMaximumResponseLength = 1 << 20;

    // The file's length as it was opened, -1 when it could not be.
    int64_t fileLength() const noexcept { return _fileLength; }

    static void obRegister(OBRegistry&);

private:
    friend class OBURLSession;
    struct File;
    OBURLSessionUploadTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                           CompletionHandler completion, std::shared_ptr<File> file, int64_t length);

    OBURLRequestBodyStream bodyStreamForTransfer(const Ref<OBURLRequest>& request) override;
    Ref<OBError> bodyArrived(const uint8_t* bytes, size_t length) override;
    void loadEnded(const Ref<OBError>& error) override;

    std::shared_ptr<File> _file;
    int64_t _fileLength;
    size_t _received = 0;
    Ref<OBURL> _URL;  // read under the task's lock, where originalRequest() cannot be
};
