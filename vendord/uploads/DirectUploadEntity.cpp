/*
 * Carries one row of the upload table through its life: values built from a client's attachment,
 * state changes during sending, and removal together with its artists and file. Each state change
 * gathers its columns in one dictionary and writes them with one setValuesWithDictionary call.
 * Deletion runs in a transaction and handles the file while the row can still be read, because the
 * row says where the file is and whether the daemon owns it. For clients,
 * enumerateVSVDirectUploads turns the rows of a query into records.
 */
#include "vendord/uploads/DirectUploadEntity.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVDirectUpload.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/uploads/DirectUploadArtistEntity.h"
#include "vendord/uploads/DirectUploadDatabaseSchema.h"
#include "vendord/uploads/MediaSocialPostEntity.h"
#include "vendord/uploads/UploadsEntityDescription.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(DirectUploadEntity);

namespace fs = std::filesystem;

namespace {

// A missing or non-text value sets no column at all, so the table's default or NOT NULL rule
// applies instead.
void copyString(OBDictionary& values, const char* column, const OBValue& attachment, std::string_view key) {
    const OBValue& value = attachment[key];
    if (value.isString()) values.set(column, value);
}

std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

// Whether the path names a regular file (not a link) whose folder is the uploads folder or below it.
bool isOwnedAssetPath(const std::string& path) {
    // With an error code the filesystem calls report failure instead of throwing, and either
    // failure counts as not owned.
    std::error_code error;
    fs::path folder = fs::weakly_canonical(DirectUploadDatabaseSchema::assetsFolderPath(), error);
    if (error) return false;
    // Just the parent is resolved, so a link in the last component stays visible to lstat below.
    // Resolving also removes "..": for "Uploads/../a.jpg" the parent is the folder above Uploads,
    // which is refused.
    fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), error);
    if (error) return false;
    // Compares whole path components, so a sibling such as "Uploads2" does not match "Uploads" as
    // it would in a plain text prefix test. Reaching the folder's end means the parent is that
    // folder or lies below it.
    auto mismatch = std::mismatch(folder.begin(), folder.end(), parent.begin(), parent.end());
    if (mismatch.first != folder.end()) return false;
    struct stat info;
    // lstat describes a link itself rather than its target, so a link fails the regular file test,
    // as do folders and missing files.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// The description is built on the first call and shared afterwards. Its names are the 26 columns
// of the upload table and have to stay in step with the schema.
const VSSQLiteEntityDescription* DirectUploadEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = UploadsEntityDescription<DirectUploadEntity>(
        "DirectUploadEntity", "upload",
        {"pid", "album_id", "asset_token", "asset_token_type", "asset_url", "category_name", "creation_time", "description",
         "error_code", "error_domain", "error_message", "failure_count", "is_explicit", "kind", "owns_asset",
         "parent_relationship_type", "parent_upload_id", "preview_frame_time", "post_id", "source_app", "state", "subtitle",
         "thumbnail_url", "title", "upload_time", "uti"},
        // Top-level rows sort before their children.
        {{"is_child", {"(upload.parent_upload_id != 0)", "", ""}}});
    return description;
}

// Leaves out post_id, parent_upload_id, parent_relationship_type and source_app, which the caller
// has to add where they apply. Without text for the asset URL or the type identifier, the NOT NULL
// columns make the insert fail.
OBDictionary DirectUploadEntity::newEntityValuesWithMediaSocialAttachment(const OBValue& attachment) {
    namespace K = VSVMediaSocialItemKey;
    OBDictionary values;
    copyString(values, "album_id", attachment, K::AlbumIdentifier);
    copyString(values, "asset_url", attachment, K::AssetURL);
    copyString(values, "description", attachment, K::AttachmentDescription);
    copyString(values, "category_name", attachment, K::CategoryName);
    copyString(values, "subtitle", attachment, K::Subtitle);
    copyString(values, "title", attachment, K::Title);
    copyString(values, "uti", attachment, K::TypeIdentifier);
    // Stored as 0 or 1, matching the INTEGER column.
    values.set("owns_asset", OBValue(int64_t(attachment[K::DeleteAfterUpload].boolValue())));
    values.set("is_explicit", OBValue(int64_t(attachment[K::IsExplicit].boolValue())));
    values.set("preview_frame_time", OBValue(attachment[K::PreviewFrameTime].doubleValue()));
    values.set("kind", OBValue(VSVDirectUploadKindZorbi));
    return values;
}

OBArray DirectUploadEntity::artists() {
    OBArray artists;
    auto query = DirectUploadArtistEntity::queryWithDatabase_predicate(
        database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("upload_id", persistentID()),
        {"order_index"});
    // The row follows the order of the requested properties: 0 is artist_id, 1 is name. A value
    // that is not text is left out, so an artist with neither gives an empty dictionary.
    query->enumeratePersistentIDsAndProperties_usingBlock({"artist_id", "name"}, [&](int64_t, const OBArray& row, bool*) {
        OBDictionary artist;
        if (row[0].isString()) artist.set(std::string(VSVMediaSocialItemKey::Identifier), row[0]);
        if (row[1].isString()) artist.set(std::string(VSVMediaSocialItemKey::Name), row[1]);
        artists.emplace_back(std::move(artist));
    });
    return artists;
}

// The upload must already have its row, since its persistent id links the artists to it. An artist
// whose insert gives null is skipped: if the second of three fails, two entities come back with
// order_index 0 and 2.
std::vector<Ref<DirectUploadArtistEntity>> DirectUploadEntity::insertEntitiesForArtists_withProperties(
    const OBArray& artists, const OBDictionary& properties) {
    std::vector<Ref<DirectUploadArtistEntity>> inserted;
    for (size_t index = 0; index < artists.size(); ++index) {
        OBDictionary values = DirectUploadArtistEntity::newEntityValuesWithMediaSocialArtist(artists[index]);
        values.set("upload_id", OBValue(persistentID()));
        values.set("order_index", OBValue(int64_t(index)));
        // Applied last, so the caller's properties win over the values set above, including
        // upload_id and order_index.
        for (const auto& [key, value] : properties) values.set(key, value);
        if (auto artist = DirectUploadArtistEntity::initWithPropertyValues_inDatabase(values, database()))
            inserted.push_back(std::move(artist));
    }
    return inserted;
}

// Null when post_id is 0, the mark of an upload without a post.
Ref<MediaSocialPostEntity> DirectUploadEntity::postEntity() {
    int64_t post = valueForProperty("post_id").longLongValue();
    return post ? MediaSocialPostEntity::initWithPersistentID_inDatabase(post, database()) : nullptr;
}

// Clears the last error and returns the row to waiting. failure_count is kept, so failures add up
// across retries.
bool DirectUploadEntity::resetStatusProperties() {
    return setValuesWithDictionary({{"error_code", OBValue()}, {"error_domain", OBValue()}, {"error_message", OBValue()},
                                    {"state", OBValue(int64_t(VSVDirectUploadStateWaiting))}});
}

// Reads the stored count and writes it back one higher: a row at 2 is stored as 3, and 3 is
// returned for the caller to judge by.
int64_t DirectUploadEntity::setFailedWithError(const OBError* error) {
    int64_t count = valueForProperty("failure_count").longLongValue() + 1;
    OBDictionary values{{"state", OBValue(int64_t(VSVDirectUploadStateFailed))}, {"failure_count", OBValue(count)}};
    if (error) {
        if (!error->domain().empty()) values.set("error_domain", OBValue(error->domain()));
        std::string message = error->localizedDescription();
        if (!message.empty()) values.set("error_message", OBValue(message));
        values.set("error_code", OBValue(error->code()));
    } else {
        // The domain matters as much as the code: enumerateVSVDirectUploads reports an error just
        // for rows that have one.
        values.set("error_code", OBValue(VSErrorUnknown));
        values.set("error_domain", OBValue(VSErrorDomain));
    }
    setValuesWithDictionary(values);
    return count;
}

// An empty token or type leaves the stored column as it was. upload_time is set in seconds since
// 1970.
bool DirectUploadEntity::setProcessingWithAssetToken_tokenType(const std::string& token, const std::string& tokenType) {
    OBDictionary values{{"state", OBValue(int64_t(VSVDirectUploadStateProcessing))},
                        {"upload_time", OBValue(OBDate::now().timeIntervalSince1970())}};
    if (!token.empty()) values.set("asset_token", OBValue(token));
    if (!tokenType.empty()) values.set("asset_token_type", OBValue(tokenType));
    return setValuesWithDictionary(values);
}

void DirectUploadEntity::deleteAssetFile() {
    OBArray row = getValues_forProperties({"asset_url", "owns_asset"});
    // Files the row does not own stay on disk, as do rows without a text URL.
    if (!row[0].isString() || !row[1].boolValue()) return;
    Ref<OBURL> url = OBURL::URLWithString(row[0].string());
    if (!url || !url->isFileURL()) return;
    std::string path = url->path();
    if (!isOwnedAssetPath(path)) {
        VSDebugLog(1, "DirectUploadEntity: Not deleting a file outside the uploads folder: %@", path);
        return;
    }
    // ENOENT means the file vanished after the check above, which leaves nothing to do.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        VSDebugLog(1, "DirectUploadEntity: Could not delete asset file: %@, URL: %@", OBValue(OBError::posix(errno, path)),
                   row[0].string());
}

bool DirectUploadEntity::deleteFromDatabase() {
    return database()->performTransactionWithBlock([&] {
        // The schema has no cascade, so these rows would otherwise stay behind with an upload_id
        // that names nothing.
        database()->executeSQL_bindings("DELETE FROM artist WHERE upload_id = ?", {persistentID()});
        // Must come before the row is deleted, because it reads asset_url and owns_asset from it.
        deleteAssetFile();
        // The qualified name calls the base version; a plain call would come back to this method
        // without end.
        return VSSQLiteEntity::deleteFromDatabase();
    });
}

bool DirectUploadEntity::enumerateVSVDirectUploads(VSSQLiteQuery* query,
                                                   const std::function<void(VSVDirectUpload* upload, bool* stop)>& block) {
    // The indexes into row below follow this order, so a change here must be made there too.
    static const std::vector<std::string> properties{"category_name", "error_code", "error_domain", "error_message",
                                                     "is_explicit",   "state",      "subtitle",     "thumbnail_url",
                                                     "title",         "kind",       "uti"};
    return query->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& row, bool* stop) {
        Ref<VSVDirectUpload> upload = VSVDirectUpload::init();
        if (row[2].isString()) upload->setError(OBError::make(row[2].string(), row[1].longLongValue(), stringOf(row[3])));
        upload->setCategoryName(stringOf(row[0]));
        upload->setExplicitContent(row[4].boolValue());
        upload->setPersistentIdentifier(pid);
        upload->setState(row[5].longLongValue());
        upload->setSubtitle(stringOf(row[6]));
        upload->setThumbnailImageURL(stringOf(row[7]));
        upload->setTitle(stringOf(row[8]));
        upload->setUploadKind(stringOf(row[9]));
        upload->setTypeIdentifier(stringOf(row[10]));
        // The local reference holds the record until the block returns; a block that keeps it
        // longer needs its own. Setting stop is passed on to the query's enumeration.
        block(upload.get(), stop);
    });
}

void DirectUploadEntity::obRegister(OBRegistry& r) { r.def<DirectUploadEntity, VSSQLiteEntity>("DirectUploadEntity"); }
