// The keychain against its peers in the same run: 10,000 adds and fetches of
// generic passwords beside raw SQLite running the same statements on a file of
// the same schema (WAL, one transaction per call, values unsealed), and 1,000
// signatures with a key on the token beside a plain OpenSSL signing loop.
// The ratios are printed when the run ends.
#include "bench/VynRatioReport.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryAccessControl.h"
#include "platform/system/keychain/VaultryKey.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Four benchmarks form two pairs, each setting the keychain against a peer that does the same kind
// of work with the bare library. The add and fetch pair fills an empty store with kItems items and
// reads each back by account; the signing pair makes its key first and times just the signatures.
// The device root is set for the whole process, so each keychain benchmark points it at an empty
// folder before its first keychain call. Where a result is checked, failure aborts the program, so
// no time is reported for work that was not done.
constexpr int kItems = 10000, kSignatures = 1000;

// Empties the folder before use, since accounts left by an earlier run would collide with the same
// names added again.
std::string freshFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("vyn-keychain-bench-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string k(std::string_view s) { return std::string(s); }

void BM_KeychainAddFetch10k(benchmark::State& state) {
    // Both pairs are named here, the signing one too, so this benchmark has to run for either to
    // be compared.
    VynRatioReport::shared().compare("keychain add+fetch", "raw SQLite add+fetch");
    VynRatioReport::shared().compare("keychain sign", "OpenSSL sign");
    int round = 0;
    vynTimed(state, "keychain add+fetch", [&] {
        state.PauseTiming();
        // The round number gives each iteration a new root, so account-0 is new to the store each
        // time. Preparing the folder stays off the benchmark's clock.
        OBDeviceRoot::setPath(freshFolder(("root" + std::to_string(round++)).c_str()));
        state.ResumeTiming();
        for (int i = 0; i < kItems; ++i) {
            OBDictionary item{{k(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                              {k(kVaultryAttrService), OBValue("bench")},
                              {k(kVaultryAttrAccount), OBValue("account-" + std::to_string(i))},
                              {k(kVaultryValueData), OBValue(OBData::fromString("token-" + std::to_string(i)))}};
            if (VaultryAdd(item, nullptr) != 0) std::abort();
        }
        for (int i = 0; i < kItems; ++i) {
            OBValue result;
            if (VaultryCopyMatching({{k(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                                     {k(kVaultryAttrService), OBValue("bench")},
                                     {k(kVaultryAttrAccount), OBValue("account-" + std::to_string(i))},
                                     {k(kVaultryReturnData), OBValue(true)}},
                                    &result) != 0)
                std::abort();
            benchmark::DoNotOptimize(result);
        }
    });
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

void BM_RawSQLiteAddFetch10k(benchmark::State& state) {
    int round = 0;
    vynTimed(state, "raw SQLite add+fetch", [&] {
        state.PauseTiming();
        std::string path = freshFolder(("raw" + std::to_string(round++)).c_str()) + "/keychain-2.db";
        state.ResumeTiming();
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(db, 10000);
        exec(db, "PRAGMA journal_mode=WAL");
        // The UNIQUE constraint also gives SQLite an index led by svce and acct, the two columns
        // the SELECT tests.
        exec(db, "CREATE TABLE genp (rowid INTEGER PRIMARY KEY, svce TEXT NOT NULL, acct TEXT NOT NULL, "
                 "agrp TEXT NOT NULL, labl TEXT NOT NULL, pdmn INTEGER NOT NULL, data BLOB NOT NULL, "
                 "UNIQUE (svce, acct, agrp))");
        sqlite3_stmt *insert = nullptr, *select = nullptr;
        // Both statements are compiled once and reused for each item through reset, so parsing is
        // not paid 10,000 times.
        sqlite3_prepare_v2(db, "INSERT INTO genp (svce, acct, agrp, labl, pdmn, data) VALUES (?, ?, ?, ?, ?, ?)", -1,
                           &insert, nullptr);
        // The data column is the seventh in this list, so it is read below as column 6, counting
        // from 0.
        sqlite3_prepare_v2(db, "SELECT rowid, svce, acct, agrp, labl, pdmn, data, 0, 0, x'' FROM genp WHERE 1 "
                               "AND svce = ? AND acct = ? ORDER BY rowid LIMIT 1",
                           -1, &select, nullptr);
        for (int i = 0; i < kItems; ++i) {
            std::string account = "account-" + std::to_string(i), value = "token-" + std::to_string(i);
            exec(db, "BEGIN IMMEDIATE");
            // Parameters count from 1, unlike result columns. SQLITE_TRANSIENT makes SQLite copy
            // the bytes, so account and value may go out of scope while the statement stays bound.
            sqlite3_bind_text(insert, 1, "bench", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, account.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, "", -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 5, 1);
            sqlite3_bind_blob(insert, 6, value.data(), int(value.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            exec(db, "COMMIT");
        }
        for (int i = 0; i < kItems; ++i) {
            std::string account = "account-" + std::to_string(i);
            exec(db, "BEGIN");
            sqlite3_bind_text(select, 1, "bench", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(select, 2, account.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) != SQLITE_ROW) std::abort();
            // The pointer from sqlite3_column_blob is good only until the statement is stepped,
            // reset or finalized, so the bytes are copied before the reset. The length is passed
            // because a blob has no closing zero.
            std::string value(static_cast<const char*>(sqlite3_column_blob(select, 6)),
                              size_t(sqlite3_column_bytes(select, 6)));
            benchmark::DoNotOptimize(value);
            // After returning a row the statement is still reading; the reset ends that read, so
            // the COMMIT can close the transaction fully.
            sqlite3_reset(select);
            exec(db, "COMMIT");
        }
        // sqlite3_close refuses with SQLITE_BUSY while prepared statements are left, so both are
        // finalized before it.
        sqlite3_finalize(insert);
        sqlite3_finalize(select);
        sqlite3_close(db);
    });
}

void BM_KeychainSign1k(benchmark::State& state) {
    OBDeviceRoot::setPath(freshFolder("sign"));
    auto control = VaultryAccessControlCreateWithFlags(kVaultryAttrAccessibleWhenUnlocked,
                                                       kVaultryAccessControlPrivateKeyUsage, nullptr);
    OBDictionary attrs{{k(kVaultryAttrIsPermanent), OBValue(true)},
                       {k(kVaultryAttrLabel), OBValue("bench")},
                       {k(kVaultryAttrAccessControl), OBValue(control)}};
    Ref<VaultryKey> key = VaultryKeyCreateRandomKey(
        {{k(kVaultryAttrTokenID), OBValue(kVaultryAttrTokenIDSecureHardware)}, {k(kVaultryPrivateKeyAttrs), OBValue(attrs)}},
        nullptr);
    if (!key) std::abort();
    OBData message = OBData::fromString("confirm purchase 42");
    vynTimed(state, "keychain sign", [&] {
        for (int i = 0; i < kSignatures; ++i) {
            // The whole message is passed, not a digest, so hashing is part of each signature, as
            // it is with EVP_DigestSign in the peer.
            auto signature =
                VaultryKeyCreateSignature(key.get(), kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256, message, nullptr);
            if (!signature) std::abort();
            benchmark::DoNotOptimize(signature);
        }
    });
}

void BM_OpenSSLSign1k(benchmark::State& state) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    OBData message = OBData::fromString("confirm purchase 42");
    vynTimed(state, "OpenSSL sign", [&] {
        for (int i = 0; i < kSignatures; ++i) {
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            // A P-256 signature in DER takes at most 72 bytes: two integers of up to 33 bytes,
            // each with a 2-byte header, and 2 bytes for the sequence around them.
            unsigned char signature[80];
            // EVP_DigestSign reads the buffer's size from this variable and writes the signature's
            // real length back, so it is set again for each call.
            size_t length = sizeof signature;
            if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) != 1 ||
                EVP_DigestSign(ctx, signature, &length, message.bytes(), message.length()) != 1)
                std::abort();
            benchmark::DoNotOptimize(signature);
            EVP_MD_CTX_free(ctx);
        }
    });
    EVP_PKEY_free(key);
}

}  // namespace

// The fixed count of 3 keeps the library from rerunning the function to find one of its own, so
// round goes 0, 1, 2.
BENCHMARK(BM_KeychainAddFetch10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSQLiteAddFetch10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeychainSign1k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSSLSign1k)->Unit(benchmark::kMillisecond)->Iterations(3);
