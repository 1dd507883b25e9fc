/*
 * Runs one book's structure read as an operation and turns each way it can end into state that
 * callers ask for afterwards. The description is queried by selector name for its context folder,
 * its package path and its database key; the first decides whether a read happens, the second is
 * what gets read and the third is stored after success. The error and the exception are guarded by
 * one mutex, because they are set by the thread that runs the operation and may be read from
 * another.
 */
#include "HXBookOpener.h"

#include "app/textbook/model/HXOrivanePubController.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <sys/stat.h>

OB_REGISTERS(HXBookOpener);

namespace {

const Ref<OBLog>& openerLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "textbook");
    return log;
}

// A string the book description answers by name (it sits above this library's callers).
std::string describe(OBObject* description, const char* selector) {
    // A null description, or one that does not answer the selector, gives an empty string, which
    // the read below treats as having no value.
    const OBSel sel = obSel(selector);
    return description && obRespondsToSelector(description, sel) ? obSend<std::string>(description, sel) : std::string();
}

// The package's host path: the path of the description's "bookBundleUrl".
std::string packagePath(OBObject* description) {
    const OBSel sel = obSel("bookBundleUrl");
    if (!description || !obRespondsToSelector(description, sel)) return {};
    Ref<OBURL> url = obSend<Ref<OBURL>>(description, sel);
    return url ? url->path() : std::string();
}

}  // namespace

// The limit of one running operation makes books load one after another, whichever documents they
// belong to.
OBOperationQueue* HXBookOpener::loadingQueue() {
    // Made once for the process and kept to its end.
    static Ref<OBOperationQueue>* queue = [] {
        auto* made = new Ref<OBOperationQueue>(OBOperationQueue::make());
        (*made)->setName("HXBookOpener.loadingQueue");
        (*made)->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return queue->get();
}

Ref<HXBookOpener> HXBookOpener::makeWithDocumentRoot(Ref<HXDocumentRoot> root) {
    return adopt(new HXBookOpener(std::move(root)));
}

Ref<OBError> HXBookOpener::error() const {
    // The reference is copied while the lock is held, so the caller's error stays alive even if
    // another one is stored right after.
    std::lock_guard hold(_lock);
    return _error;
}

void HXBookOpener::setError(Ref<OBError> error) {
    std::lock_guard hold(_lock);
    _error = std::move(error);
}

std::optional<OBException> HXBookOpener::exception() const {
    std::lock_guard hold(_lock);
    return _exception;
}

void HXBookOpener::setException(std::optional<OBException> exception) {
    std::lock_guard hold(_lock);
    _exception = std::move(exception);
}

bool HXBookOpener::wasError() const {
    // Both fields are tested under a single hold of the lock, so the answer describes one moment.
    std::lock_guard hold(_lock);
    return _error || _exception;
}

void HXBookOpener::impl_main() {
    // Every exception, the platform's or any other, ends the read and is kept; the operation ends normally.
    try {
        // The platform's exception is caught first so that it is kept as it was thrown; other
        // exceptions are wrapped as generic ones, with their text when they have one.
        read();
    } catch (const OBException& exception) {
        openerLog()->error("HXBookOpener caught exception: %@", std::string(exception.what()));
        setException(exception);
    } catch (const std::exception& exception) {
        openerLog()->error("HXBookOpener caught exception: %@", std::string(exception.what()));
        setException(OBException(OBGenericException, exception.what()));
    } catch (...) {
        openerLog()->error("HXBookOpener caught exception: %@", std::string("unknown exception"));
        setException(OBException(OBGenericException, "unknown exception"));
    }
}

void HXBookOpener::read() {
    if (!_documentRoot) return;
    Ref<OBObject> description = _documentRoot->bookDescription();
    const std::string contextPath = describe(description.get(), "vizObjectContextPath");
    // Without a context path the operation ends with nothing read and no error, so it still counts
    // as successful unless it was cancelled.
    if (contextPath.empty()) return;
    struct stat info {};
    // A path where nothing exists yet makes stat fail and is accepted; just an existing item that
    // is not a folder is an error.
    if (::stat(contextPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        RVU_ASSERT_FAILURE("-[HXBookOpener main]", "The object context path should have been a folder.");
        setError(OBError::make(std::string(HXBookOpenerErrorDomain), HXBookOpenerErrorObjectContextPathNotAFolder,
                               OBDictionary{{std::string(OBFilePathErrorKey), OBValue(contextPath)}}));
    }
    // This stops after the error stored above and also when the operation was cancelled before
    // reaching this point.
    if (!isSuccessful()) return;
    Ref<OBError> readError;
    const bool read = HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(
        _documentRoot.get(), packagePath(description.get()), &readError);
    // The key is stored only after a completed read, so a failed or cancelled book leaves the
    // root's key as it was.
    if (read && isSuccessful()) _documentRoot->setLibraryDatabaseKey(describe(description.get(), "databaseKey"));
    if (readError) setError(readError);
}

void HXBookOpener::obRegister(OBRegistry& r) {
    r.def<HXBookOpener, OBOperation>("HXBookOpener")
        .dispatched("main", &HXBookOpener::impl_main)
        .exposed("documentRoot", &HXBookOpener::documentRoot)
        .exposed("error", &HXBookOpener::error)
        .exposed("wasError", &HXBookOpener::wasError)
        .exposed("isSuccessful", &HXBookOpener::isSuccessful)
        .classMethod("loadingQueue", &HXBookOpener::loadingQueue);
}
