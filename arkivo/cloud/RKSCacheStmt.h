#pragma once
// A prepared statement of the service cache, lent out again after each use: reset
// (bindable) or under way (readable). Bindings copy their values, so a caller's
// temporary never dangles. SQLite failures go to the cache, which raises; misuse
// fails the internal-consistency check with the statement's SQL text.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

struct sqlite3_stmt;
class OBRegistry;
class RKSCacheLikeObject;

class RKSCacheStmt : public OBObject {
public:
    static Ref<RKSCacheStmt> initWithCache_SQL_stmt(RKSCacheLikeObject* cache, std::string SQL, sqlite3_stmt* stmt);
    ~RKSCacheStmt() override;

    const std::string& SQL() const noexcept { return _SQL; }
    bool isReset() const noexcept { return _reset; }

    // A row is there (true) or the statement ran to its end (false).
    bool step();
    void reset();

    void bindInt_atIndex(int32_t value, int index);
    void bindInt64_atIndex(int64_t value, int index);
    void bindInteger_atIndex(int64_t value, int index);
    void bindBlob_atIndex(const std::optional<OBData>& value, int index);   // nothing binds NULL
    void bindText_atIndex(const std::optional<std::string>& value, int index);  // nothing binds NULL

    int columnCount();
    int typeOfColumn(int column);
    int32_t intColumn(int column);
    int64_t int64Column(int column);
    double doubleColumn(int column);
    std::optional<OBData> blobColumn(int column);  // nothing for NULL or a zero-length blob
    std::optional<std::string> textColumn(int column);
    OBValue valueOfColumn(int column);

    // Steps both in lockstep and fails the check on the first difference outside the skipped columns;
    // both are reset on every way out.
    void verifyEqualToStmt_exceptColumnNumbers(RKSCacheStmt* other, const std::set<int>& skipped);

    static void obRegister(OBRegistry&);

private:
    RKSCacheStmt() = default;
    [[noreturn]] void failCheck(const std::string& message) const;
    [[noreturn]] void raise(const std::string& message);
    void requireReset() const;
    void requireUnderWay() const;

    RKSCacheLikeObject* _cache = nullptr;
    std::string _SQL;
    sqlite3_stmt* _stmt = nullptr;
    double _startTime = 0;
    bool _reset = true;
};
