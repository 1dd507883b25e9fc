#pragma once
// A connection to the media library: a reader of its own (read-only, so whatever it runs cannot
// write) or the writer of a transaction. Values are always bound, never part of the statement.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <optional>
#include <vector>
#include <string>

#include "platform/media/OBMediaLibraryStore.h"
class VM3DatabaseResult;
struct sqlite3;

class VM3DatabaseConnection : public OBObject {
public:
    static Ref<VM3DatabaseConnection> makeReader(Ref<OBMediaLibraryStore> store, Ref<OBError>* error);
    static Ref<VM3DatabaseConnection> makeWriter(Ref<OBMediaLibraryStore> store);
    ~VM3DatabaseConnection() override;

    // The rows of a statement with one bound value per "?"; null when it does not prepare, its
    // placeholders and the parameters differ in number, or it fails.
    Ref<VM3DatabaseResult> executeQuery_withParameters(const std::string& sql, const OBArray& parameters);
    // A statement that changes the library, on the writer only.
    bool executeUpdate_withParameters(const std::string& sql, const OBArray& parameters);
    bool isReadOnly() const { return _reader != nullptr || _closed; }
    void close();

    static void obRegister(OBRegistry&);

private:
    VM3DatabaseConnection(Ref<OBMediaLibraryStore> store, sqlite3* reader) : _store(std::move(store)), _reader(reader) {}
    std::optional<std::vector<std::vector<OBValue>>> execute(const std::string& sql, const OBArray& parameters);

    Ref<OBMediaLibraryStore> _store;
    sqlite3* _reader = nullptr;
    bool _closed = false;
    std::mutex _lock;
};
