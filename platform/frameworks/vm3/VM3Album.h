#pragma once
// An album of the media library; its store values are those of its representative track.

#include "VM3Entity.h"

inline constexpr std::string_view VM3AlbumPropertyTitle = "VM3AlbumPropertyTitle";
inline constexpr std::string_view VM3AlbumPropertyArtist = "VM3AlbumPropertyArtist";
inline constexpr std::string_view VM3AlbumPropertyLikedState = "VM3AlbumPropertyLikedState";
inline constexpr std::string_view VM3AlbumPropertyStoreAlbumID = "VM3AlbumPropertyStoreAlbumID";
inline constexpr std::string_view VM3AlbumPropertyRepresentativeItemPersistentID = "VM3AlbumPropertyRepresentativeItemPersistentID";

class VM3Album : public VM3Entity {
public:
    static Ref<VM3Album> newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library);
    static Ref<VM3Album> anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate);

    static const VM3EntityTables& entityTables();
    static void obRegister(OBRegistry&);

private:
    using VM3Entity::VM3Entity;
    friend class VM3Entity;
    const VM3EntityTables& tables() const override { return entityTables(); }
    // Its tracks (and their files) go; the album goes with the last.
    bool removeRows(VM3DatabaseConnection* writer) override;
};
