#pragma once
// Puts a book where it belongs: a zip archive from outside is unpacked
// through the checked archive reader (every entry checked before anything is
// written; nothing left behind on failure), or a file or folder is moved
// there. The delegate hears the progress on any thread, and the finish or
// the failure on the main thread.

#include "platform/core/OBError.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"

#include <atomic>
#include <string>

class FLExtractFileOperation;
class OBError;
class OBRegistry;

enum FLExtractFileOperationSourceType : int64_t {
    FLExtractFileOperationSourceTypeZipArchive = 1,
    FLExtractFileOperationSourceTypeFile = 2,
};

class FLExtractFileOperationDelegate {
public:
    virtual ~FLExtractFileOperationDelegate() = default;
    virtual void extractOperationDidFinish(FLExtractFileOperation*) {}
    virtual void extractOperation_didFailWithError(FLExtractFileOperation*, OBError*) {}
    virtual void extractOperationDidUpdateProgress(FLExtractFileOperation*) {}
};

class FLExtractFileOperation : public OBOperation {
public:
    static Ref<FLExtractFileOperation> make();
    static Ref<FLExtractFileOperation> makeWithSource_destination_type_delegate_userContext(std::string source,
                                                                                            std::string destination,
                                                                                            int64_t type, OBObject* delegate,
                                                                                            OBValue userContext);

    const std::string& sourceFilePath() const noexcept { return _source; }
    void setSourceFilePath(std::string path) { _source = std::move(path); }
    const std::string& destinationFilePath() const noexcept { return _destination; }
    void setDestinationFilePath(std::string path) { _destination = std::move(path); }
    int64_t sourceFileType() const noexcept { return _type; }
    void setSourceFileType(int64_t type) { _type = type; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const OBValue& userContext() const noexcept { return _userContext; }
    void setUserContext(OBValue context) { _userContext = std::move(context); }
    double progress() const { return _progress.load(); }
    bool skipCleanupDestinationFile() const noexcept { return _skipCleanup; }
    void setSkipCleanupDestinationFile(bool skip) { _skipCleanup = skip; }
    // Taken: the platform coordinates nothing more here than a plain move or unpack.
    void setUseFileCoordination(bool use) { _useFileCoordination = use; }
    Ref<OBError> error() const { return _error; }

    static void obRegister(OBRegistry&);

private:
    FLExtractFileOperation() = default;
    void impl_main();
    bool extract(Ref<OBError>* outError);
    bool place(Ref<OBError>* outError);
    void setProgress(double progress);

    std::string _source, _destination;
    int64_t _type = FLExtractFileOperationSourceTypeZipArchive;
    OBWeakDelegate<FLExtractFileOperationDelegate> _delegate;
    OBValue _userContext;
    std::atomic<double> _progress{0};
    bool _skipCleanup = false;
    bool _useFileCoordination = false;
    Ref<OBError> _error;
};
