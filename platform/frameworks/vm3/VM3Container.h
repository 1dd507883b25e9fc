#pragma once
// A playlist of the media library, known to the store's cloud by its global identifier.

#include "VM3Entity.h"

inline constexpr std::string_view VM3ContainerPropertyName = "VM3ContainerPropertyName";
inline constexpr std::string_view VM3ContainerPropertyLikedState = "VM3ContainerPropertyLikedState";
inline constexpr std::string_view VM3ContainerPropertyCloudGlobalID = "VM3ContainerPropertyCloudGlobalID";

class VM3Container : public VM3Entity {
public:
    static Ref<VM3Container> newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library);
    static Ref<VM3Container> anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate);
    // The playlist with that global identifier, made with the name when missing; null when it cannot be written.
    static Ref<VM3Container> containerWithCloudGlobalID_name_inLibrary(const std::string& globalID, const std::string& name,
                                                                      Ref<VM3MediaLibrary> library);

    static const VM3EntityTables& entityTables();
    static void obRegister(OBRegistry&);

private:
    using VM3Entity::VM3Entity;
    friend class VM3Entity;
    const VM3EntityTables& tables() const override { return entityTables(); }
    bool removeRows(VM3DatabaseConnection* writer) override;
};
