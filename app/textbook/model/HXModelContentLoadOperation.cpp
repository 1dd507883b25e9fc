#include "HXModelContentLoadOperation.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"

OB_REGISTERS(HXModelContentLoadOperation);

namespace {

std::mutex& stepLock() {
    static std::mutex lock;
    return lock;
}

HXModelContentLoadOperation::ReadingStep& installedStep() {
    static HXModelContentLoadOperation::ReadingStep step;
    return step;
}

std::string withoutLeadingSlash(std::string path) {
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return path;
}

bool isFolder(const std::string& path) {
    bool folder = false;
    return OBFileManager::defaultManager()->fileExistsAtPath(path, &folder) && folder;
}

// The entry's bytes from a folder package or a zip package; an entry that would
// climb out of the package is never read.
std::optional<OBData> readPackageEntry(const std::string& packagePath, const std::string& entryPath) {
    const std::string entry = withoutLeadingSlash(entryPath);
    if (entry.empty() || !SFUZipArchive::isSafeEntryName(entry)) return std::nullopt;
    if (isFolder(packagePath)) {
        const std::string file = packagePath + "/" + entry;
        if (isFolder(file)) return std::nullopt;
        return OBData::dataWithContentsOfFile(file);
    }
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(packagePath, false);
    Ref<SFUZipEntry> zipEntry = archive ? archive->entryWithName(entry) : nullptr;
    return zipEntry ? zipEntry->data() : std::nullopt;
}

bool packageEntryIsReadable(const std::string& packagePath, const std::string& entryPath) {
    const std::string entry = withoutLeadingSlash(entryPath);
    if (entry.empty() || !SFUZipArchive::isSafeEntryName(entry)) return false;
    if (isFolder(packagePath)) {
        const std::string file = packagePath + "/" + entry;
        return !isFolder(file) && OBFileManager::defaultManager()->isReadableFileAtPath(file);
    }
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(packagePath, false);
    return archive && archive->entryWithName(entry);
}

}  // namespace

HXModelContentLoadOperation::ReadingStep HXModelContentLoadOperation::setReadingStep(ReadingStep step) {
    std::lock_guard hold(stepLock());
    std::swap(installedStep(), step);
    return step;
}

bool HXModelContentLoadOperation::packageHasEntry(const std::string& packagePath, const std::string& entryPath) {
    return !packagePath.empty() && packageEntryIsReadable(packagePath, entryPath);
}

Ref<HXModelContentLoadOperation>
HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
    OBObject* delegate, HXModelContentNode* node, HXDocumentRoot* root, const std::string& packagePath,
    const std::string& entryPath) {
    const char* method =
        "-[HXModelContentLoadOperation initWithDelegate:contentNode:documentRoot:orivanePubURL:documentEntryURI:]";
    if (!root) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "documentRoot");
    if (packagePath.empty()) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "orivanePubURL");
    if (entryPath.empty()) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "documentEntryURI");
    if (!root || !packageHasEntry(packagePath, entryPath)) return {};
    auto operation = adopt(new HXModelContentLoadOperation());
    operation->_delegate.set(delegate);
    operation->_contentNode = Weak<HXModelContentNode>(node);
    operation->_documentRoot = Ref<HXDocumentRoot>(root);
    operation->_packagePath = packagePath;
    operation->_entryPath = entryPath;
    // The package, not the entry, says EPUB: its extension, in any case.
    operation->_isEPUB = obLowercaseString(obPathExtension(packagePath)) == "epub";
    return operation;
}

HXModelContentNode* HXModelContentLoadOperation::contentNode() const { return _contentNode.lock().get(); }

Ref<OBObject> HXModelContentLoadOperation::delegate() const {
    std::lock_guard hold(_lock);
    return _delegate.object();
}

void HXModelContentLoadOperation::setDelegate(OBObject* delegate) {
    std::lock_guard hold(_lock);
    _delegate.set(delegate);
}

std::optional<OBData> HXModelContentLoadOperation::readEntryData() const { return readPackageEntry(_packagePath, _entryPath); }

void HXModelContentLoadOperation::impl_main() {
    if (isCancelled()) return;
    OBWeakDelegate<HXModelContentLoadOperationDelegate>::Held delegate;
    {
        std::lock_guard hold(_lock);
        delegate = _delegate.lock();
    }
    ReadingStep step;
    {
        std::lock_guard hold(stepLock());
        step = installedStep();
    }
    HXContentLoadResult result;
    bool read = false;
    // No exception leaves the queue's worker: one thrown by the step or by the delegate fails the load, reported.
    try {
        DocumentForm form = DocumentForm::Ordinary;
        if (_isEPUB)
            form = DocumentForm::EPUB;
        else if (delegate && delegate->navigationPageNode())
            form = DocumentForm::NavigationPage;
        read = step && step(this, form, result);
    } catch (...) {
        reportException("Exception raised during content load.");
        result = HXContentLoadResult();
    }
    if (!delegate) return;
    if (read) {
        try {
            delegate->contentLoadOperation_loadedContentBodies(this, result);
            return;
        } catch (...) {
            reportException("Exception raised while the loaded bodies were taken.");
        }
    } else if (isCancelled()) {
        return;
    }
    try {
        delegate->contentLoadOperationFailed(this);
    } catch (...) {
        reportException("Exception raised while the failed load was reported.");
    }
}

void HXModelContentLoadOperation::reportException(const char* what) const {
    std::string reason = "an exception of no known kind";
    try {
        throw;
    } catch (const std::exception& exception) {
        reason = exception.what();
    } catch (...) {
    }
    RVU_ASSERT_FAILURE("-[HXModelContentLoadOperation main]", "%s %s (%s)", what, reason.c_str(), _entryPath.c_str());
}

void HXModelContentLoadOperation::appendMainThreadCompletionBlock(std::function<void()> block) {
    const char* method = "-[HXModelContentLoadOperation appendMainThreadCompletionBlock:]";
    if (!OBThread::isMainThread()) RVU_ASSERT_FAILURE(method, "This operation must only be performed on the main thread.");
    if (!block) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "block");
        return;
    }
    bool first = false;
    {
        std::lock_guard hold(_lock);
        first = _mainThreadCompletions.empty();
        _mainThreadCompletions.push_back(std::move(block));
    }
    if (!first) return;
    Weak<HXModelContentLoadOperation> weak(this);
    setCompletionBlock([weak] {
        if (Ref<HXModelContentLoadOperation> operation = weak.lock())
            OBOperationQueue::mainQueue()->addOperationWithBlock([operation] { operation->runMainThreadCompletions(); });
    });
}

void HXModelContentLoadOperation::runMainThreadCompletions() {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard hold(_lock);
        blocks.swap(_mainThreadCompletions);
    }
    setCompletionBlock({});
    if (isCancelled() || (_documentRoot && _documentRoot->isClosing())) return;
    for (auto& block : blocks) block();
}

void HXModelContentLoadOperation::obRegister(OBRegistry& r) {
    r.def<HXModelContentLoadOperation, OBOperation>("HXModelContentLoadOperation")
        .dispatched("main", &HXModelContentLoadOperation::impl_main)
        .exposed("isEPUB", &HXModelContentLoadOperation::isEPUB);
}
