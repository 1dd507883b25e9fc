/*
 * Describes playlists to VM3Entity, which reads, writes and matches them from the table
 * entityTables returns. Added here are finding or making a playlist by its global identifier, and
 * deleting its row. Both write inside a library transaction and record the change there, once the
 * statement has succeeded.
 */
#include "VM3Container.h"

#include "VM3ComparisonPredicate.h"
#include "VM3DatabaseConnection.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

OB_REGISTERS(VM3Container);

const VM3EntityTables& VM3Container::entityTables() {
    using C = VM3PropertyColumn;
    // Built once and kept for the life of the process. With no side tables the FROM clause is just
    // "container", and with a null media types statement recordChange passes 0 for the types.
    static const auto* tables = new VM3EntityTables{
        "container",
        {},
        OBMediaLibraryEntityContainer,
        nullptr,
        {
            {VM3ContainerPropertyName, "container", "name", C::Text},
            {VM3ContainerPropertyLikedState, "container", "liked_state", C::Integer},
            {VM3ContainerPropertyCloudGlobalID, "container", "cloud_global_id", C::Text},
        },
    };
    return *tables;
}

Ref<VM3Container> VM3Container::newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library) {
    return entity<VM3Container>(persistentID, std::move(library));
}

Ref<VM3Container> VM3Container::anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate) {
    return firstMatching<VM3Container>(library, predicate);
}

Ref<VM3Container> VM3Container::containerWithCloudGlobalID_name_inLibrary(const std::string& globalID, const std::string& name,
                                                                         Ref<VM3MediaLibrary> library) {
    if (!library || globalID.empty()) return nullptr;
    Ref<VM3Container> container;
    // Look-up and insert share one transaction. A playlist already there is returned as it is; the
    // name is used only for a new row.
    library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection* writer) {
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3ContainerPropertyCloudGlobalID, OBValue(globalID));
        container = anyInLibrary_predicate(library, predicate.get());
        if (container) return true;
        const int64_t pid = OBMediaLibraryStore::makePersistentID();
        if (!writer->executeUpdate_withParameters("INSERT INTO container (persistent_id, name, cloud_global_id) VALUES (?, ?, ?)",
                                                  {OBValue(pid), OBValue(name), OBValue(globalID)}))
            return false;
        container = newWithPersistentID_inLibrary(pid, library);
        container->recordChange(false);
        return true;
    });
    // The container is set before the transaction ends, so its row is looked up once more: null is
    // returned if the write did not last.
    return container && container->existsInLibrary() ? container : nullptr;
}

bool VM3Container::removeRows(VM3DatabaseConnection* writer) {
    if (!writer->executeUpdate_withParameters("DELETE FROM container WHERE persistent_id = ?", {OBValue(_persistentID)})) return false;
    // No media types are read for a playlist, so recording can follow the delete.
    recordChange(true);
    return true;
}

void VM3Container::obRegister(OBRegistry& r) { r.def<VM3Container, VM3Entity>("VM3Container").factory(nullptr); }
