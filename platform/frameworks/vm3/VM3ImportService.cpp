/*
 * Turns an archive of track dictionaries into rows of the media library. The archive is decoded
 * and checked as a whole before anything is written; then one write transaction takes the tracks
 * in order, and a track that cannot be written ends it with nothing kept. A track whose identifier
 * names no row first gets an item and an album, after which new and existing tracks share the
 * steps that set columns and chapters. Values are looked up by numeric codes, which a table maps
 * to track properties. The outcome reaches the caller through the completion handler alone.
 */
#include "VM3ImportService.h"

#include "VM3DatabaseImport.h"
#include "VM3MediaLibrary.h"
#include "VM3Track.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

OB_REGISTERS(VM3ImportService);

namespace {

// importTrack reads these codes directly because they decide which row, album or chapter list is
// written; the media type is also an ordinary column in the table below. As a worked key, group
// 0x0A with index 14 is 10 * 16777216 + 14 = 167772174, so the dictionary key is the text
// "167772174".
constexpr int64_t kPersistentIDCode = VM3ImportPropertyCode(0x0A, 14);
constexpr int64_t kMediaTypeCode = VM3ImportPropertyCode(0x01, 1);
constexpr int64_t kAlbumTitleCode = VM3ImportPropertyCode(0x0A, 4);
constexpr int64_t kAlbumArtistCode = VM3ImportPropertyCode(0x0A, 3);
constexpr int64_t kChapterDataCode = VM3ImportPropertyCode(0x08, 1);

// How a code's value becomes its property's.
enum class Conversion { Same, MillisecondsToSeconds, ExplicitRank };

struct CodeColumn {
    int64_t code;
    std::string_view property;
    bool text;  // a string value; otherwise a number
    Conversion conversion = Conversion::Same;
};

// Built on first use and never freed, so no destructor runs at process exit while something may
// still read it. A plain column needs only a row here to be imported: the type check and the
// conversion both follow from the row.
const std::vector<CodeColumn>& codeColumns() {
    static const auto* table = new std::vector<CodeColumn>{
        {kMediaTypeCode, VM3TrackPropertyMediaType, false},
        {VM3ImportPropertyCode(0x01, 22), VM3TrackPropertyTrackNumber, false},
        {VM3ImportPropertyCode(0x01, 31), VM3TrackPropertyPurchaseDate, false},
        {VM3ImportPropertyCode(0x02, 1), VM3TrackPropertyTitle, true},
        {VM3ImportPropertyCode(0x02, 4), VM3TrackPropertyTrackCount, false},
        {VM3ImportPropertyCode(0x02, 5), VM3TrackPropertyDuration, false, Conversion::MillisecondsToSeconds},
        {VM3ImportPropertyCode(0x02, 13), VM3TrackPropertyIsExplicit, false, Conversion::ExplicitRank},
        {VM3ImportPropertyCode(0x02, 14), VM3TrackPropertyContentRating, false},
        {VM3ImportPropertyCode(0x02, 20), VM3TrackPropertyShortDescription, true},
        {VM3ImportPropertyCode(0x02, 21), VM3TrackPropertyLongDescription, true},
        {VM3ImportPropertyCode(0x05, 3), VM3TrackPropertyDownloadIdentifier, true},
        {VM3ImportPropertyCode(0x06, 1), VM3TrackPropertyStoreItemID, false},
        {VM3ImportPropertyCode(0x06, 4), VM3TrackPropertyStorePlaylistID, false},
        {VM3ImportPropertyCode(0x06, 16), VM3TrackPropertyStoreAccountID, false},
        {VM3ImportPropertyCode(0x06, 25), VM3TrackPropertyReleaseDate, false},
        {VM3ImportPropertyCode(0x0A, 1), VM3TrackPropertyArtist, true},
        {VM3ImportPropertyCode(0x0A, 6), VM3TrackPropertyGenre, true},
    };
    return *table;
}

OBLog& importLog() {
    static OBLog* log = OBLog::logWithSubsystem_category("com.orivane.vm3", "import").leak();
    return *log;
}

// The domain is shared with VM3MediaLibrary, which uses 7 for a bad path. Here 10 is too much
// data, 11 data of the wrong shape, 12 too many tracks, 13 a track that failed and 14 a failure
// without a reason of its own.
Ref<OBError> importError(int64_t code, const std::string& message) {
    return OBError::make(std::string(OBMediaLibraryErrorDomain), code, message);
}

const OBValue* codeValue(const OBDictionary& track, int64_t code) { return track.find(VM3ImportTrackKey(code)); }

// Absent and non-text values both become "", so a track without album codes still reaches
// albumNamed, with empty names.
std::string textOf(const OBDictionary& track, int64_t code) {
    const OBValue* v = codeValue(track, code);
    return v && v->isString() ? v->string() : std::string();
}

OBValue converted(const OBValue& v, Conversion conversion) {
    switch (conversion) {
        // The division is done in floating point, which keeps the fraction: 90500 becomes 90.5.
        case Conversion::MillisecondsToSeconds: return OBValue(v.doubleValue() / 1000.0);
        // Rank 1 alone means explicit; 0, 2 or another number gives false.
        case Conversion::ExplicitRank: return OBValue(v.longLongValue() == 1);
        case Conversion::Same: break;
    }
    return v;
}

}  // namespace

std::string VM3ImportTrackKey(int64_t code) { return std::to_string(code); }

// The one reference is leaked on purpose, so the pointer stays valid until the process ends and
// callers need not hold it.
VM3ImportService* VM3ImportService::sharedService() {
    static VM3ImportService* service = make<VM3ImportService>().leak();
    return service;
}

// The checks run from cheap to costly: the byte count is tested before the archive is decoded, the
// track count before the items are walked. error must not be null, since it is written without a
// test.
std::optional<OBArray> VM3ImportService::decodeTracks(const OBData& data, Ref<OBError>* error) const {
    if (data.size() > MaximumArchiveBytes) {
        *error = importError(10, "the track data is too large");
        return std::nullopt;
    }
    // Plain data classes only; an archive that carries an object of another class, even deep
    // inside a track, fails to decode.
    static const std::vector<std::string> classes = {"OBDictionary", "OBArray", "OBString", "OBNumber", "OBData", "OBDate"};
    OBValue root = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(classes, data, error);
    // tracks points into root, so root has to live until the list is copied out by the return.
    const OBValue* tracks = root.isDictionary() ? root.dictionary().find(VM3ImportTrackItemsKey) : nullptr;
    if (!tracks || !tracks->isArray()) {
        // A reason already set by the unarchiver is more exact and is kept; this one covers an
        // archive that decodes but lacks the list.
        if (!*error) *error = importError(11, "the track data holds no track items");
        return std::nullopt;
    }
    if (tracks->array().size() > MaximumTrackCount) {
        *error = importError(12, "more than " + std::to_string(MaximumTrackCount) + " tracks in one import");
        return std::nullopt;
    }
    for (const auto& t : tracks->array())
        if (!t.isDictionary()) {
            *error = importError(11, "a track item is no dictionary");
            return std::nullopt;
        }
    return tracks->array();
}

// Each stage runs only if the one before it gave something, so a null import or a refused path
// falls through to the failure branch. Both callbacks may be empty.
void VM3ImportService::performImport_fromSource_withProgressBlock_completionHandler(VM3DatabaseImport* import, int64_t source,
                                                                                    const ProgressBlock& progress,
                                                                                    const CompletionHandler& completion) {
    Ref<OBError> error;
    Ref<VM3MediaLibrary> library = import ? VM3MediaLibrary::libraryWithDatabasePath(import->libraryPath(), &error) : nullptr;
    std::optional<OBArray> tracks = library ? decodeTracks(import->trackData(), &error) : std::nullopt;
    OBArray pids;
    // Returning false undoes the tracks already written as well. An empty track list skips the
    // loop and succeeds with an empty reply.
    const bool ok = tracks && library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        for (size_t i = 0; i < tracks->size(); ++i) {
            const int64_t pid = importTrack(library.get(), (*tracks)[i].dictionary(), source);
            if (pid == 0) {
                error = importError(13, "track " + std::to_string(i) + " could not be written");
                return false;
            }
            pids.push_back(OBValue(pid));
            // Reported from inside the transaction: with two tracks it gives 0.5 and 1.0, and 1.0
            // still comes before the commit. Success is known only from the completion.
            if (progress) progress(double(i + 1) / double(tracks->size()));
        }
        return true;
    });
    if (!ok) {
        // error is still empty here when the block itself succeeded but the transaction did not,
        // or when there was no import at all.
        if (!error) error = importError(14, "the import could not be committed");
        importLog().error("import failed: %@", error->localizedDescription());
        pids.clear();
    }
    if (completion) completion(ok, ok ? nullptr : error, ok ? OBKeyedArchiver::archivedDataWithRootObject(OBValue(pids)) : OBData());
}

// Answers the track's identifier, or 0 on failure. Item, columns and chapters are separate writes
// that are not undone here, so it must run inside the caller's transaction.
int64_t VM3ImportService::importTrack(VM3MediaLibrary* library, const OBDictionary& track, int64_t source) const {
    OBMediaLibraryStore* store = library->store();
    const OBValue* given = codeValue(track, kPersistentIDCode);
    int64_t pid = given && given->isNumber() ? given->longLongValue() : 0;
    // Three cases follow: a known identifier updates its row, a positive unknown one is kept for
    // the new row, and a missing, zero or negative one is passed on as 0 for the store to choose.
    const bool exists = pid > 0 && VM3Track::newWithPersistentID_inLibrary(pid, library)->existsInLibrary();
    if (!exists) {
        OBMediaLibraryStore::Item item;
        item.persistentID = pid > 0 ? pid : 0;
        const OBValue* type = codeValue(track, kMediaTypeCode);
        item.mediaType = type && type->isNumber() ? type->longLongValue() : OBImportedMediaTypeMusic;
        // The album comes first because insertItem needs its identifier. Updates skip this block,
        // so the album codes of an existing track change nothing.
        const int64_t album = store->albumNamed(textOf(track, kAlbumTitleCode), textOf(track, kAlbumArtistCode));
        if (album == 0 || !store->insertItem(item, album, nullptr)) return 0;
        store->recordEntityChange(OBMediaLibraryEntityAlbum, album, false, OBMediaLibraryStore::queryMediaTypeForImportedType(item.mediaType));
        // Read back after the insert, since a 0 has been replaced by then and the steps below need
        // the real identifier.
        pid = item.persistentID;
    }
    std::vector<std::string_view> properties;
    std::vector<OBValue> values;
    for (const auto& c : codeColumns()) {
        const OBValue* v = codeValue(track, c.code);
        // A value of the wrong type is skipped without failing the track. The two vectors grow
        // together, so index n of one belongs to index n of the other.
        if (!v || (c.text ? !v->isString() : !v->isNumber())) continue;
        properties.push_back(c.property);
        values.push_back(converted(*v, c.conversion));
    }
    // New tracks only: filling a placeholder that is already in the library leaves its flag as it
    // was.
    if (!exists && source == VM3ImportSourceStore) {
        properties.push_back(VM3TrackPropertyIsOTAPurchased);
        values.push_back(OBValue(true));
    }
    Ref<VM3Track> written = VM3Track::newWithPersistentID_inLibrary(pid, library);
    // With no usable codes there is nothing to set, and the track still counts as imported.
    if (!properties.empty() && !written->setValues_forProperties_count(values.data(), properties.data(), properties.size())) return 0;
    // Without this code the chapters a track already has are left alone.
    if (const OBValue* chapters = codeValue(track, kChapterDataCode); chapters && !importChapters(library, pid, *chapters)) return 0;
    return pid;
}

// Chapter data as VM3Track flattens it; data of another form is ignored, too many chapters refused.
bool VM3ImportService::importChapters(VM3MediaLibrary* library, int64_t persistentID, const OBValue& data) const {
    // True means "carry on" here: a false answer would make importTrack return 0 and roll back the
    // whole import.
    if (!data.isData()) return true;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data.data(), 0, nullptr, nullptr);
    const OBValue* list = plist.isDictionary() ? plist.dictionary().find("chapters") : nullptr;
    if (!list || !list->isArray()) return true;
    if (list->array().size() > MaximumChapterCount) return false;
    std::vector<OBMediaLibraryStore::Chapter> chapters;
    for (const auto& c : list->array()) {
        if (!c.isDictionary()) continue;
        const OBDictionary& d = c.dictionary();
        // A title that is not text becomes "" and the chapter is kept, while an entry that is no
        // dictionary is dropped.
        const OBValue& title = d[VM3ImportChapterTitleKey];
        chapters.push_back({OBMediaChapterKindTitle, title.isString() ? title.string() : std::string(),
                            d[VM3ImportChapterStartTimeKey].doubleValue(), d[VM3ImportChapterDurationKey].doubleValue(), "", ""});
    }
    return library->store()->replaceChapters(persistentID, chapters, nullptr);
}

// Reads back what the completion handler was given. One element that is no number discards the
// whole list, so a caller never gets a shortened one whose positions no longer match its tracks;
// an empty list gives an empty vector, not nothing.
std::optional<std::vector<int64_t>> VM3ImportService::persistentIDsOfReply(const OBData& reply) {
    OBValue list = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBArray", "OBNumber"}, reply, nullptr);
    if (!list.isArray()) return std::nullopt;
    std::vector<int64_t> pids;
    for (const auto& v : list.array()) {
        if (!v.isNumber()) return std::nullopt;
        pids.push_back(v.longLongValue());
    }
    return pids;
}

void VM3ImportService::obRegister(OBRegistry& r) {
    r.def<VM3ImportService, OBObject>("VM3ImportService").classMethod("sharedService", &VM3ImportService::sharedService);
}
