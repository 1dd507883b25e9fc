#include "tools/folians-book/folians-book-book.h"

#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"

std::optional<FoliansBookOpened> foliansBookParse(const std::string& path, uint64_t maxUnpackedSize, Ref<OBError>* outError) {
    bool isFolder = false;
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path, &isFolder)) {
        obSetError(outError, OBError::make("folians-book", 1, "There is no file or folder " + path));
        return std::nullopt;
    }
    FoliansBookOpened opened;
    // Held open for the whole run, the zip is the one the parse reads: its
    // central directory is read and checked once, with this run's limits.
    if (!isFolder) {
        PSZipLimits limits;
        limits.maxTotalSize = maxUnpackedSize;
        opened.archive = FLEpubBookFolder::makeWithArchivePath_limits(path, limits, outError);
        if (!opened.archive) return std::nullopt;
    }
    // The book database lives in memory: it is thrown away at the end, so it
    // needs no file and no sync, and neither does the parse's cached data.
    // Annotations, never read here, would go to the device root's store, in
    // the scratch folder too.
    FLEpubBookParser::setKeepsCachedDataInMemory(true);
    opened.source = DXEpubInfoSource::makeInMemoryForOneRead(outError);
    if (!opened.source) return std::nullopt;
    opened.context = opened.source->newManagedObjectContext();
    opened.book = opened.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(),
                                                                               opened.context.get(), outError);
    if (!opened.book) return std::nullopt;
    return opened;
}
