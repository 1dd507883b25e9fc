#include "VM3Album.h"

#include "VM3DatabaseConnection.h"
#include "VM3DatabaseResult.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

OB_REGISTERS(VM3Album);

const VM3EntityTables& VM3Album::entityTables() {
    using C = VM3PropertyColumn;
    static const auto* tables = new VM3EntityTables{
        "album",
        {},
        OBMediaLibraryEntityAlbum,
        "SELECT media_type FROM item WHERE album_pid = ?",
        {
            {VM3AlbumPropertyTitle, "album", "title", C::Text},
            {VM3AlbumPropertyArtist, "album", "artist", C::Text},
            {VM3AlbumPropertyLikedState, "album", "liked_state", C::Integer},
            {VM3AlbumPropertyStoreAlbumID, "album", "store_album_id", C::Integer},
            {VM3AlbumPropertyRepresentativeItemPersistentID, "album", "representative_item_pid", C::Integer},
        },
    };
    return *tables;
}

Ref<VM3Album> VM3Album::newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library) {
    return entity<VM3Album>(persistentID, std::move(library));
}

Ref<VM3Album> VM3Album::anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate) {
    return firstMatching<VM3Album>(library, predicate);
}

bool VM3Album::removeRows(VM3DatabaseConnection* writer) {
    Ref<VM3DatabaseResult> items = writer->executeQuery_withParameters("SELECT persistent_id FROM item WHERE album_pid = ?",
                                                                       {OBValue(_persistentID)});
    if (!items) return false;
    std::vector<int64_t> pids;
    for (const auto& row : items->rows()) pids.push_back(row[0].longLongValue());
    if (!pids.empty()) return _library->store()->removeItems(pids, nullptr);
    if (!writer->executeUpdate_withParameters("DELETE FROM album WHERE persistent_id = ?", {OBValue(_persistentID)})) return false;
    recordChange(true);
    return true;
}

void VM3Album::obRegister(OBRegistry& r) { r.def<VM3Album, VM3Entity>("VM3Album").factory(nullptr); }
