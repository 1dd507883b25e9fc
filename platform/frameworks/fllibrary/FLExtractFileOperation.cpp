/*
 * Moves a book, or unpacks its archive, to a destination path as an operation. The main method
 * checks its input, makes the parent directory, runs the move or the unpacking, cleans up after a
 * failed archive, and then reports the outcome on the main queue. Source, destination, type and
 * delegate are plain fields without a lock, so they must be set before the operation starts;
 * progress is atomic and can be read meanwhile.
 */
#include "FLExtractFileOperation.h"

#include "FLLibraryDataSourceProtocol.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"

#include <cstdio>
#include <filesystem>

OB_REGISTERS(FLExtractFileOperation);

namespace {

constexpr int64_t kExtractionError = -5004;

// The lower-level error, if there is one, is kept inside so the cause isn't lost.
Ref<OBError> extractionError(const std::string& why, Ref<OBError> underlying) {
    OBDictionary info{{std::string(OBLocalizedDescriptionKey), why}};
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(underlying));
    return OBError::make(std::string(kFLLibraryDataSourceDomain), kExtractionError, std::move(info));
}

}  // namespace

Ref<FLExtractFileOperation> FLExtractFileOperation::make() { return adopt(new FLExtractFileOperation()); }

Ref<FLExtractFileOperation> FLExtractFileOperation::makeWithSource_destination_type_delegate_userContext(
    std::string source, std::string destination, int64_t type, OBObject* delegate, OBValue userContext) {
    Ref<FLExtractFileOperation> op = make();
    op->_source = std::move(source);
    op->_destination = std::move(destination);
    op->_type = type;
    op->_delegate.set(delegate);
    op->_userContext = std::move(userContext);
    return op;
}

// The value is stored before the delegate is called, so a delegate that reads progress() sees the
// new one. The call comes on the thread that runs the operation.
void FLExtractFileOperation::setProgress(double progress) {
    _progress.store(progress);
    auto d = _delegate.lock();
    if (d && obRespondsToSelector(d.object.get(), OB_SEL("extractOperationDidUpdateProgress:"))) d->extractOperationDidUpdateProgress(this);
}

bool FLExtractFileOperation::extract(Ref<OBError>* outError) {
    Ref<OBError> error;
    // The false keeps a top folder shared by all entries as part of the unpacked paths.
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(_source, false, &error);
    if (!archive) return obSetError(outError, extractionError("The archive " + _source + " cannot be opened", error));
    if (!archive->extractToPath_error(_destination, &error))
        return obSetError(outError, extractionError("The archive " + _source + " cannot be unpacked", error));
    return true;
}

bool FLExtractFileOperation::place(Ref<OBError>* outError) {
    std::error_code ec;
    // The error_code form reports failure instead of throwing, which lets the copy below take
    // over.
    std::filesystem::rename(_source, _destination, ec);
    if (!ec) return true;
    // Across file systems a move is a copy and a removal.
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->copyItemAtPath(_source, _destination, &error))
        return obSetError(outError, extractionError("The book " + _source + " cannot be placed", error));
    // Reached only after a complete copy, so a failed copy leaves the source in place.
    OBFileManager::defaultManager()->removeItemAtPath(_source);
    return true;
}

void FLExtractFileOperation::impl_main() {
    setProgress(0);
    Ref<OBError> error;
    bool ok = false;
    if (_source.empty() || _destination.empty()) {
        error = extractionError("No source or destination", nullptr);
    } else if (isCancelled()) {
        // Uses the Cocoa domain, so a delegate can tell cancelling from a failed extraction.
        error = OBError::make(std::string(OBCocoaErrorDomain), 3072, "Cancelled");
    } else {
        // The parent must exist before a rename or copy: for "/books/a.epub" this makes "/books".
        OBFileManager::defaultManager()->createDirectoryAtPath(_destination.substr(0, _destination.rfind('/')), true);
        // Any type other than the file one is unpacked as an archive.
        ok = _type == FLExtractFileOperationSourceTypeFile ? place(&error) : extract(&error);
    }
    // Only archives are cleaned up, as unpacking can stop halfway; a failed move leaves its
    // destination alone.
    if (!ok && !_skipCleanup && _type == FLExtractFileOperationSourceTypeZipArchive) {
        std::error_code ec;
        std::filesystem::remove_all(_destination, ec);
    }
    // Stored before the dispatch, since the block on the main queue reads it from there.
    _error = error;
    if (ok) setProgress(1);
    // The captured reference keeps the operation alive until the block has run. The delegate is
    // locked only then, so one released in the meantime hears nothing.
    Ref<FLExtractFileOperation> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, ok] {
        auto d = self->_delegate.lock();
        if (!d) return;
        if (ok && obRespondsToSelector(d.object.get(), OB_SEL("extractOperationDidFinish:"))) d->extractOperationDidFinish(self.get());
        if (!ok && obRespondsToSelector(d.object.get(), OB_SEL("extractOperation:didFailWithError:")))
            d->extractOperation_didFailWithError(self.get(), self->_error.get());
    });
}

void FLExtractFileOperation::obRegister(OBRegistry& r) {
    r.def<FLExtractFileOperation, OBOperation>("FLExtractFileOperation")
        .dispatched("main", &FLExtractFileOperation::impl_main)
        .exposed("sourceFilePath", &FLExtractFileOperation::sourceFilePath)
        .exposed("destinationFilePath", &FLExtractFileOperation::destinationFilePath)
        .exposed("progress", &FLExtractFileOperation::progress);
    r.protocol("FLExtractFileOperationDelegate");
}
