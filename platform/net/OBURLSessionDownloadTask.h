#pragma once
// A task whose body goes to a temporary file. The delegate hears the progress
// and then the file's location; the file is removed once that message (or the
// completion handler) returns, so the receiver moves or opens it there.

#include "platform/net/OBURLSessionTask.h"

#include <string>

class OBURL;

class OBURLSessionDownloadTask : public OBURLSessionTask {
public:
    // The file's location (null on failure), the response and the error.
    using CompletionHandler = std::function<void(OBURL* location, OBURLResponse* response, OBError* error)>;

    ~OBURLSessionDownloadTask() override;

    static void obRegister(OBRegistry&);

protected:
    friend class OBURLSession;
    OBURLSessionDownloadTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                             CompletionHandler completion)
        : OBURLSessionTask(session, identifier, request), _completion(std::move(completion)) {}
    // The body goes to this file instead (made with its folder, never through a link) and stays there.
    void setDestinationPath(std::string path) { _destinationPath = std::move(path); }
    const std::string& destinationPath() const noexcept { return _destinationPath; }
    bool responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) override;

private:
    Ref<OBError> bodyArrived(const uint8_t* bytes, size_t length) override;
    void loadEnded(const Ref<OBError>& error) override;
    void closeFile();
    void deliverProgress();
    void deliverFinished(const Ref<OBError>& error);

    CompletionHandler _completion;
    std::string _destinationPath;
    int _fd = -1;
    std::string _path;
    int64_t _written = 0;
    int64_t _writtenSinceReport = 0;
    bool _progressQueued = false;
};
