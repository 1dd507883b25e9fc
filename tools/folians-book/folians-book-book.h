#pragma once
// A book parsed as a first open does, into a book database held in memory:
// what "info" prints and "resource" serves from.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "platform/core/OBError.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <cstdint>
#include <optional>
#include <string>

// What a zipped book's entries may expand to unless the command says otherwise.
inline constexpr uint64_t kFoliansBookMaxUnpackedSize = uint64_t(1) << 30;

// The book with the zip the parse read.
struct FoliansBookOpened {
    Ref<FLEpubBookFolder> archive;
    Ref<DXEpubInfoSource> source;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
};

// The book at the path (an unpacked folder or a zip, read in place); run inside a scratch device root.
std::optional<FoliansBookOpened> foliansBookParse(const std::string& path, uint64_t maxUnpackedSize, Ref<OBError>* outError);
