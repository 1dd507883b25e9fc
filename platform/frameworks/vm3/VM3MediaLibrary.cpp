/*
 * Gives the process its one media library object and routes reads, writes and reader connections
 * to the store behind it. The ways to get a library meet in one function, which under a lock
 * reuses the current object or opens the folder anew. Writes go through a single transaction
 * function, which the database properties use as well. Readers are separate connections that the
 * caller closes by handing them back.
 */
#include "VM3MediaLibrary.h"

#include "VM3AccountCacheDatabase.h"
#include "VM3DatabaseConnection.h"
#include "VM3DatabaseResult.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(VM3MediaLibrary);

namespace {

constexpr const char* kLibraryFileName = "MediaLibrary.sqlitedb";

// Guards currentLibrary(). Like the library reference it is never destroyed, so a late call during
// process exit still finds both.
std::mutex& libraryLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// The process's library object: one at a time, so a process that moves between roots (tests, tools) keeps
// no connection to a root it left. Callers holding the old object keep it working.
Ref<VM3MediaLibrary>& currentLibrary() {
    static auto* library = new Ref<VM3MediaLibrary>;
    return *library;
}

}  // namespace

// The lock is held while the store opens, so two threads asking at once cannot end up with two
// stores for the same folder.
Ref<VM3MediaLibrary> VM3MediaLibrary::libraryInFolder(const std::string& folder, Ref<OBError>* error) {
    std::lock_guard g(libraryLock());
    Ref<VM3MediaLibrary>& current = currentLibrary();
    // Reuse needs the same folder and a file that has not been replaced on disk; otherwise the
    // held store would go on serving the old file.
    if (current && current->_folder == folder && !current->_store->isReplaced()) return current;
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openInFolder(folder, error);
    // On failure the current object stays in place, because it is exchanged only after a store has
    // opened.
    if (!store) return nullptr;
    current = adopt(new VM3MediaLibrary(store, folder));
    return current;
}

Ref<VM3MediaLibrary> VM3MediaLibrary::sharedLibrary() { return libraryInFolder(OBMediaLibraryStore::defaultFolder(), nullptr); }

std::string VM3MediaLibrary::sharedLibraryDatabasePath() {
    return OBMediaLibraryStore::defaultFolder() + "/" + kLibraryFileName;
}

Ref<VM3MediaLibrary> VM3MediaLibrary::libraryWithDatabasePath(const std::string& path, Ref<OBError>* error) {
    const std::filesystem::path file(path);
    // Checks the path's form only; whether a library can be opened there is decided by
    // libraryInFolder. A path in another folder makes that folder's library the process's current
    // one.
    if (file.filename() != kLibraryFileName || !file.is_absolute()) {
        if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 7, "not a media library: " + path);
        return nullptr;
    }
    return libraryInFolder(file.parent_path().string(), error);
}

std::string VM3MediaLibrary::databasePath() const { return _store->databasePath(); }

// The block's false, like a failed commit, comes back as false. The connection belongs to this
// function, so the block must not keep the pointer.
bool VM3MediaLibrary::performDatabaseTransactionWithBlock(const std::function<bool(VM3DatabaseConnection*)>& block) {
    Ref<VM3DatabaseConnection> writer = VM3DatabaseConnection::makeWriter(_store);
    return _store->performWrite([&] { return block(writer.get()); }, nullptr);
}

// The key is bound as a parameter, so quotes in it are plain text. A failed query and a missing
// key both give null and cannot be told apart.
OBValue VM3MediaLibrary::valueForDatabaseProperty(std::string_view property) {
    Ref<VM3DatabaseResult> found = VM3DatabaseConnection::makeWriter(_store)->executeQuery_withParameters(
        "SELECT value FROM database_property WHERE key = ?", {OBValue(property)});
    return found && found->rowCount() == 1 ? found->rows()[0][0] : OBValue();
}

bool VM3MediaLibrary::setValue_forDatabaseProperty(const OBValue& value, std::string_view property) {
    // Refused before a transaction starts: only text is kept, and null is the request to remove.
    if (!value.isNull() && !value.isString()) return false;
    return performDatabaseTransactionWithBlock([&](VM3DatabaseConnection* connection) {
        if (value.isNull())
            return connection->executeUpdate_withParameters("DELETE FROM database_property WHERE key = ?", {OBValue(property)});
        return connection->executeUpdate_withParameters("INSERT OR REPLACE INTO database_property (key, value) VALUES (?, ?)",
                                                         {OBValue(property), value});
    });
}

Ref<VM3DatabaseConnection> VM3MediaLibrary::checkoutReaderConnection() { return VM3DatabaseConnection::makeReader(_store, nullptr); }

// No pool stands behind this: the connection is closed, each checkout makes a new one, and the
// caller must not use this one again. Null is accepted.
void VM3MediaLibrary::checkInDatabaseConnection(VM3DatabaseConnection* connection) {
    if (connection) connection->close();
}

Ref<VM3AccountCacheDatabase> VM3MediaLibrary::accountCacheDatabase() { return VM3AccountCacheDatabase::make(_store); }

void VM3MediaLibrary::obRegister(OBRegistry& r) {
    r.def<VM3MediaLibrary, OBObject>("VM3MediaLibrary")
        .factory(nullptr)
        .classMethod("sharedLibrary", &VM3MediaLibrary::sharedLibrary)
        .classMethod("sharedLibraryDatabasePath", &VM3MediaLibrary::sharedLibraryDatabasePath)
        .exposed("checkoutReaderConnection", &VM3MediaLibrary::checkoutReaderConnection)
        .exposed("checkInDatabaseConnection:", &VM3MediaLibrary::checkInDatabaseConnection)
        .exposed("accountCacheDatabase", &VM3MediaLibrary::accountCacheDatabase);
}
