#pragma once
// What the push service keeps across runs: each (environment, port)'s token,
// each port's environment, enabled topics and owner, and the messages held for
// ports without a live connection. One SQLite file that only the user reads;
// each change is a statement of its own, so a change costs the same however much
// is kept. A state file of the earlier form (one property list written whole on
// every change) is taken in when the store opens, then removed, so a root keeps
// its tokens.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

class OBRegistry;
struct sqlite3;
struct sqlite3_stmt;

class PSPushStore : public OBObject {
public:
    struct Port {
        std::string environment;
        std::vector<std::string> topics;
        size_t held = 0;  // messages waiting for the port's next connection
    };
    struct Contents {
        std::map<std::pair<std::string, std::string>, OBData> tokens;  // by (environment, port)
        std::map<std::string, Port> ports;
        std::map<std::string, uid_t> owners;  // port → the user that made it
    };

    // Null when the store cannot be opened or made (mode 0600). A file there that is no store is kept
    // aside as "<path>.unreadable" and a fresh store made.
    static Ref<PSPushStore> open(const std::string& path, const std::string& earlierStatePath);
    ~PSPushStore() override;

    Contents load();
    // False when the change could not be written (it is logged).
    bool setToken(std::string_view environment, std::string_view port, const OBData& token);
    bool setPort(std::string_view port, const Port& entry);
    bool setOwner(std::string_view port, uid_t user);
    bool hold(std::string_view port, std::string_view topic, std::string_view payload);
    bool dropOldestHeld(std::string_view port);
    // The port's oldest held message (topic, payload), taken out of the store.
    std::optional<std::pair<std::string, std::string>> takeOldestHeld(std::string_view port);

    static void obRegister(OBRegistry&);

private:
    explicit PSPushStore(sqlite3* db) : _db(db) {}
    sqlite3_stmt* statement(const char* sql);
    bool takeIn(const std::string& earlierStatePath);
    bool failed(const char* doing);

    sqlite3* _db;
    std::map<const char*, sqlite3_stmt*> _statements;  // prepared once, by their text
};
