#pragma once
// Feeds every item of the migrated-books folder, one after another, to the
// library's import entry, where the importing source takes the books. It
// waits for no result; a cancel stops it before the next item.

#include "platform/dispatch/OBOperation.h"

#include <string_view>

class FLLibrary;
class OBRegistry;

// A device path: mapped under the device root like every other one.
inline constexpr std::string_view kFLLibraryMigratedBooksPath = "/var/mobile/Media/Books/Migrated";

class FLLibraryImportMigratedBooksOperation : public OBOperation {
public:
    // "initWithLibraryAssetProvider:": the library is kept.
    static Ref<FLLibraryImportMigratedBooksOperation> initWithLibraryAssetProvider(FLLibrary* provider);

    FLLibrary* libraryAssetProvider() const { return _libraryAssetProvider.get(); }

    static void obRegister(OBRegistry&);

private:
    FLLibraryImportMigratedBooksOperation() = default;
    void impl_main();

    Ref<FLLibrary> _libraryAssetProvider;
};
