/*
 * Uploads a file as a request's body, reading it piece by piece from an open descriptor instead of
 * loading it into memory. The session's side opens and measures the file, prepares a copy of the
 * request with matching headers, and gives descriptor and length to a new task. The task makes a
 * fresh reader for each transfer and passes the answer on to the data task it extends, up to a
 * size limit.
 */
#include "platform/net/OBURLSessionUploadTask.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/core/OBException.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBURLSessionUploadTask);

struct OBURLSessionUploadTask::File {
    int fd = -1;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

OBURLSessionUploadTask::OBURLSessionUploadTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                                               CompletionHandler completion, std::shared_ptr<File> file, int64_t length)
    : OBURLSessionDataTask(session, identifier, request, std::move(completion)), _file(std::move(file)), _fileLength(length), _URL(request->URL()) {}

OBURLRequestBodyStream OBURLSessionUploadTask::bodyStreamForTransfer(const Ref<OBURLRequest>&) {
    // Every transfer starts again at the file's first byte and stops at the length it was opened with.
    auto offset = std::make_shared<int64_t>(0);
    // The reader captures its own share of the file and never the task, so the descriptor stays
    // open under a running read even after loadEnded() drops _file.
    std::shared_ptr<File> file = _file;
    int64_t length = _fileLength;
    return [file, offset, length](uint8_t* buffer, size_t capacity) -> int64_t {
        if (!file || file->fd < 0) return -1;
        int64_t left = length - *offset;
        if (left <= 0) return 0;
        ssize_t got;
        // pread takes its position from this reader's offset and leaves the shared descriptor's
        // position alone, so readers cannot disturb each other. With length 10, offset 8 and
        // capacity 4 it asks for 2 bytes.
        do got = ::pread(file->fd, buffer, size_t(std::min<int64_t>(left, int64_t(capacity))), *offset);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return -1;  // the file shrank or failed: the transfer fails rather than send short
        *offset += got;
        return got;
    };
}

Ref<OBError> OBURLSessionUploadTask::bodyArrived(const uint8_t* bytes, size_t length) {
    _received += length;
    // The count includes the new piece before the base class sees it: an answer of exactly the
    // limit passes, and the piece that crosses it is not handed on.
    if (_received > kMaximumResponseLength)
        return obURLError(OBURLErrorDataLengthExceedsMaximum, _URL.get(), "the answer is too long");
    return OBURLSessionDataTask::bodyArrived(bytes, length);
}

void OBURLSessionUploadTask::loadEnded(const Ref<OBError>& error) {
    OBURLSessionDataTask::loadEnded(error);
    _file.reset();  // the descriptor goes with the last transfer's stream
}

void OBURLSessionUploadTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionUploadTask, OBURLSessionDataTask>("OBURLSessionUploadTask").factory({});
}

// --- The session's side ------------------------------------------------------------

Ref<OBURLSessionUploadTask> OBURLSession::uploadTaskWithRequest_fromFile_completionHandler(
    const Ref<OBURLRequest>& request, const Ref<OBURL>& fileURL, OBURLSessionDataTask::CompletionHandler completion) {
    if (!request) OBException::raise(OBInvalidArgumentException, "-[OBURLSession uploadTaskWithRequest:fromFile:]: a request is required");
    checkValid();
    auto file = std::make_shared<OBURLSessionUploadTask::File>();
    int64_t length = -1;
    if (fileURL && fileURL->isFileURL()) {
        file->fd = ::open(fileURL->path().c_str(), O_RDONLY | O_CLOEXEC);
        // Measures the opened descriptor, not the path, so the length belongs to the file that
        // will be read. Anything but a regular file leaves length at -1.
        struct stat info;
        if (file->fd >= 0 && ::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode)) length = info.st_size;
    }
    Ref<OBMutableURLRequest> body = request->mutableCopy();
    body->setHTTPBody(std::nullopt);
    // A file that cannot be read gives a stream that fails at once: the task ends with an error.
    body->setValue_forHTTPHeaderField(std::to_string(std::max<int64_t>(length, 0)), "Content-Length");
    body->setHTTPBodyStream([](uint8_t*, size_t) -> int64_t { return -1; });
    // Bytes of no declared type, never a form.
    if (!body->valueForHTTPHeaderField("Content-Type")) body->setValue_forHTTPHeaderField("application/octet-stream", "Content-Type");
    // Without this, an opened directory would keep a valid descriptor with length -1, and the
    // reader would return 0, a normal end, instead of -1. An empty regular file has length 0 and
    // is kept.
    if (length < 0) file.reset();
    uint64_t identifier;
    {
        std::lock_guard g(_lock);
        identifier = _nextTaskIdentifier++;
    }
    return adopt(new OBURLSessionUploadTask(this, identifier, body->copy(), std::move(completion), std::move(file), length));
}

Ref<OBURLSessionUploadTask> OBURLSession::uploadTaskWithRequest_fromFile(const Ref<OBURLRequest>& request, const Ref<OBURL>& fileURL) {
    return uploadTaskWithRequest_fromFile_completionHandler(request, fileURL, OBURLSessionDataTask::CompletionHandler());
}
