/*
 * Lists the migrated-books folder, sorts the items and hands them to the library one by one on the
 * thread that runs the operation.
 */
#include "FLLibraryImportMigratedBooksOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include <algorithm>
#include <filesystem>
#include <vector>

OB_REGISTERS(FLLibraryImportMigratedBooksOperation);

// The operation holds a strong reference, so the library lives at least as long as it does. With a
// null provider the items are listed but not imported.
Ref<FLLibraryImportMigratedBooksOperation> FLLibraryImportMigratedBooksOperation::initWithLibraryAssetProvider(
    FLLibrary* provider) {
    Ref<FLLibraryImportMigratedBooksOperation> operation = adopt(new FLLibraryImportMigratedBooksOperation());
    operation->_libraryAssetProvider = Ref<FLLibrary>(provider);
    return operation;
}

void FLLibraryImportMigratedBooksOperation::impl_main() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The listing is complete before the first import, so changes an import makes to the folder
    // cannot disturb the iteration. A missing folder sets the error code instead of throwing and
    // leaves the list empty.
    std::vector<fs::path> items;
    for (fs::directory_iterator it(OBDeviceRoot::hostPath(kFLLibraryMigratedBooksPath), ec), end; !ec && it != end;
         it.increment(ec))
        items.push_back(it->path());
    // A listing in name order, so the imports come in the same order on every run.
    std::sort(items.begin(), items.end());
    for (const fs::path& item : items) {
        if (isCancelled()) return;
        if (_libraryAssetProvider)
            _libraryAssetProvider->importURL_options_completion(OBURL::fileURLWithPath(item.string()).get(), {}, nullptr);
    }
}

void FLLibraryImportMigratedBooksOperation::obRegister(OBRegistry& r) {
    r.def<FLLibraryImportMigratedBooksOperation, OBOperation>("FLLibraryImportMigratedBooksOperation")
        .dispatched("main", &FLLibraryImportMigratedBooksOperation::impl_main)
        .classMethod("initWithLibraryAssetProvider:", &FLLibraryImportMigratedBooksOperation::initWithLibraryAssetProvider);
}
