/*
 * Writes the body to a file as it arrives and hands the file's location on at the end. The hooks
 * open, fill and close the file with _lock held; deliverProgress and deliverFinished run on the
 * delegate queue and copy what they need under the lock before calling out. A non-empty _path is a
 * file not yet handed on, and an empty _destinationPath marks it as temporary, to be removed by
 * the task.
 */
#include "platform/net/OBURLSessionDownloadTask.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include <fcntl.h>
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSession.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

OB_REGISTERS(OBURLSessionDownloadTask);

namespace {

OBSel didWriteData() {
    static const OBSel sel = obSel("URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:");
    return sel;
}

// A new empty file in the temporary folder, open for writing; -1 on failure.
int makeTemporaryFile(std::string& path) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string pattern = (folder / "OBURLSessionDownload-XXXXXX").string();
    // mkostemp writes the chosen name over the X's in pattern, so path is set from it afterwards,
    // and only when a file was made.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) path = pattern;
    return fd;
}

// The destination file, emptied, made with its folder; -1 on failure. A link there is not followed.
int openDestination(const std::string& path) {
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, the open below fails and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool writeAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        // A write may take less than asked: of 10 bytes it may take 6, and the loop goes on with
        // the last 4. A result of 0 counts as failure, or the loop might never end.
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

}  // namespace

OBURLSessionDownloadTask::~OBURLSessionDownloadTask() {
    closeFile();
    // For a task that goes away before deliverFinished has taken _path; after that _path is empty
    // and nothing is removed here.
    if (!_path.empty() && _destinationPath.empty()) ::unlink(_path.c_str());
}

bool OBURLSessionDownloadTask::responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) {
    // A response after an earlier one (a load started again) starts the file again.
    closeFile();
    if (!_path.empty()) ::unlink(_path.c_str());
    _path.clear();
    _written = _writtenSinceReport = 0;
    if (_destinationPath.empty()) {
        _fd = makeTemporaryFile(_path);
    } else {
        _fd = openDestination(_destinationPath);
        if (_fd >= 0) _path = _destinationPath;
    }
    // The base class ends the task with this failure. The false below means the body never waits
    // for a disposition.
    if (_fd < 0) *failure = obURLError(OBURLErrorCannotCreateFile, response->URL().get(), std::strerror(errno));
    return false;
}

Ref<OBError> OBURLSessionDownloadTask::bodyArrived(const uint8_t* bytes, size_t length) {
    if (_fd < 0 || !writeAll(_fd, bytes, length))
        return obURLError(OBURLErrorCannotWriteToFile, _response ? _response->URL().get() : nullptr, std::strerror(errno));
    _written += int64_t(length);
    _writtenSinceReport += int64_t(length);
    Ref<OBObject> hold;
    // One queued report covers all that is written until it runs: three pieces of 1000 bytes give
    // a single delta of 3000.
    if (!_progressQueued && session()->delegateAnswering<OBURLSessionDownloadDelegate>(didWriteData(), hold)) {
        _progressQueued = true;
        Ref<OBURLSessionDownloadTask> self(this);
        deliver([self] { self->deliverProgress(); });
    }
    return nullptr;
}

// On the delegate queue: the bytes written since the last report, in one.
void OBURLSessionDownloadTask::deliverProgress() {
    int64_t delta, total, expected;
    {
        std::lock_guard g(_lock);
        _progressQueued = false;
        delta = std::exchange(_writtenSinceReport, 0);
        total = _written;
        expected = _response ? _response->expectedContentLength() : OBURLSessionTransferSizeUnknown;
    }
    Ref<OBObject> hold;
    // A new response sets the count back to zero, so a report queued before it may find nothing to
    // tell.
    if (delta > 0)
        if (auto* d = session()->delegateAnswering<OBURLSessionDownloadDelegate>(didWriteData(), hold))
            d->URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(session(), this, delta, total,
                                                                                              expected);
}

void OBURLSessionDownloadTask::closeFile() {
    // _fd is -1 once closed, so the calls from the destructor, a new response and loadEnded cannot
    // close a descriptor twice.
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
}

void OBURLSessionDownloadTask::loadEnded(const Ref<OBError>& error) {
    closeFile();
    // A partial file is removed even at a set destination, and the cleared _path makes
    // deliverFinished pass no location.
    if (error && !_path.empty()) {
        ::unlink(_path.c_str());
        _path.clear();
    }
    Ref<OBURLSessionDownloadTask> self(this);
    deliver([self, error] { self->deliverFinished(error); });
}

// On the delegate queue: the file to its receiver, then the task's end.
void OBURLSessionDownloadTask::deliverFinished(const Ref<OBError>& error) {
    std::string path;
    CompletionHandler completion;
    Ref<OBURLResponse> response;
    {
        std::lock_guard g(_lock);
        // Taking _path out moves the duty of removing the file from the destructor to this
        // function.
        path = std::exchange(_path, std::string());
        completion = std::move(_completion);
        _completion = nullptr;
        response = _response;
    }
    Ref<OBURL> location = path.empty() ? nullptr : OBURL::fileURLWithPath(path);
    if (completion) {
        completion(location.get(), response.get(), error.get());
    } else if (location) {
        Ref<OBObject> hold;
        if (auto* d = session()->delegateAnswering<OBURLSessionDownloadDelegate>(OBSel(), hold))
            d->URLSession_downloadTask_didFinishDownloadingToURL(session(), this, location.get());
    }
    // Done after the receiver has returned. If it moved the file, there is nothing under this name
    // and the failed unlink is ignored; if it opened the file, its descriptor stays readable.
    if (!path.empty() && _destinationPath.empty()) ::unlink(path.c_str());
    if (!completion) tellDelegateCompleted(error);
}

void OBURLSessionDownloadTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionDownloadTask, OBURLSessionTask>("OBURLSessionDownloadTask").factory({});
}
