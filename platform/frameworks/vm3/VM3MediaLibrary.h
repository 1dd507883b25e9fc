#pragma once
// The device's media library as its writer sees it: the one store of the media layer (its files' only
// opener), with transactions, database properties, reader connections and the account cache. Entities
// (VM3Track, VM3Album, VM3Container) read and write through it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class OBError;
#include "platform/media/OBMediaLibraryStore.h"
class VM3AccountCacheDatabase;
class VM3DatabaseConnection;

class VM3MediaLibrary : public OBObject {
public:
    // The library of the device root in use (opened again when the root changes or another process
    // replaced a damaged file); null when it cannot be opened.
    static Ref<VM3MediaLibrary> sharedLibrary();
    static std::string sharedLibraryDatabasePath();
    // The library whose database file is this host path (only a "MediaLibrary.sqlitedb"); null otherwise.
    static Ref<VM3MediaLibrary> libraryWithDatabasePath(const std::string& path, Ref<OBError>* error);

    std::string databasePath() const;
    OBMediaLibraryStore* store() const { return _store.get(); }

    // Runs the block in one write transaction, committed when it answers true; writes of entities inside
    // join it. The connection runs statements on the writer.
    bool performDatabaseTransactionWithBlock(const std::function<bool(VM3DatabaseConnection*)>& block);

    // Text values of the library kept under names of their callers' own; null when absent.
    OBValue valueForDatabaseProperty(std::string_view property);
    // A null value removes the property.
    bool setValue_forDatabaseProperty(const OBValue& value, std::string_view property);

    // A read-only connection of its own; hand it back with checkInDatabaseConnection.
    Ref<VM3DatabaseConnection> checkoutReaderConnection();
    void checkInDatabaseConnection(VM3DatabaseConnection* connection);

    Ref<VM3AccountCacheDatabase> accountCacheDatabase();

    static void obRegister(OBRegistry&);

private:
    VM3MediaLibrary(Ref<OBMediaLibraryStore> store, std::string folder) : _store(std::move(store)), _folder(std::move(folder)) {}
    static Ref<VM3MediaLibrary> libraryInFolder(const std::string& folder, Ref<OBError>* error);

    Ref<OBMediaLibraryStore> _store;
    std::string _folder;
};
