/*
 * Exercises RKManifestDB against real database files below a temporary device root, checking
 * results both through its own calls and through a second, plain connection to the same file. The
 * fixture builds three nested domains, a manager over them and an exit handler that records
 * statuses, so a failure meant to end the process can be observed. Tests typically build a record,
 * add it, and read it back by file ID, by folder or by enumeration. Calls that change rows answer
 * with an error that is null on success, while calls that read take an error out-parameter. Where
 * another connection has to see or change rows, the manifest is flushed or closed first.
 */
#include "arkivo/files/RKManifestDB.h"

#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/dbwrapkin/DWKConnection.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace {

// Answers none for names it does not hold, as the restore engines' managers do.
class TQuietDomainManager : public RKDomainManager {
public:
    // Passes the domains straight to the base. The only difference in behaviour is the lookup
    // below, which answers from the held domains, where the base manager throws RKException for an
    // unknown name.
    explicit TQuietDomainManager(const std::vector<Ref<RKDomain>>& domains) : RKDomainManager(domains) {}
    Ref<RKDomain> impl_quietDomainForName(const std::string& name) { return heldDomain(name); }
};

constexpr const char* kPath = "/var/mobile/Library/Backup/Manifest.db";

// Each test gets a fresh fixture, and with it a fresh device root, so no manifest file carries
// over from one test to the next. A test that needs a second manifest at the same time gives it
// another path than kPath.
class RKManifestDBTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the class registration must happen once per process.
        // The static initialiser runs the lambda the first time only.
        static bool once = [] {
            OBRegistry::shared()
                .def<TQuietDomainManager, RKDomainManager>("TQuietDomainManager")
                .factory({})
                .dispatched("domainForName:", &TQuietDomainManager::impl_quietDomainForName);
            return true;
        }();
        (void)once;
        // The roots nest: books lies inside media, and media inside home. One file on disk can
        // therefore be named through several domains, which is what the redirect below relies on.
        home = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
        media = RKDomain::domainWithName_rootPath("MediaDomain", "/var/mobile/Media");
        books = RKDomain::domainWithName_rootPath("BooksDomain", "/var/mobile/Media/Books");
        // Home's path "Media/Books" lies at /var/mobile/Media/Books, which is also the root of
        // BooksDomain. A home record below that path is expected to read back with books as its
        // domain and home as its non-redirected domain.
        home->setRelativePathDomainRedirects(OBDictionary{{"Media/Books", "BooksDomain"}});
        manager = RKDomainManager::make({home, media, books});
        // The handler records the status and returns, so the test goes on running after a failure
        // that asks for an exit. It captures this, which is why TearDown has to clear it before
        // the fixture is destroyed.
        RKSetExitHandler([this](int status) { exits.push_back(status); });
    }
    void TearDown() override { RKSetExitHandler(nullptr); }

    // Opens a manifest with the fixture's manager unless another is given. EXPECT is used because
    // ASSERT can't be used in a function that returns a value, so a failed open is reported and
    // the unopened object still comes back.
    Ref<RKManifestDB> open(RKDomainManager* m = nullptr, const char* path = kPath) {
        auto db = RKManifestDB::make(path, m ? m : manager.get());
        Ref<OBError> error;
        EXPECT_TRUE(db->openWithError(&error)) << (error ? error->description() : "");
        return db;
    }

    // The top four bits of mode are the POSIX file type: 0x8000 is a regular file, 0x4000 a
    // directory and 0xA000 a symbolic link. Only regular files get the size 10, and only links get
    // a target. The default 0x81A4 is a regular file with permissions 0644. The other values are
    // fixed, so two records made for the same path compare alike.
    Ref<RKFile> record(RKDomain* domain, const char* path, uint16_t mode = 0x81A4) {
        auto f = RKFile::fileWithDomain_relativePath(domain, path);
        f->setMode(mode);
        f->setSize((mode & 0xF000) == 0x8000 ? 10 : 0);
        f->setLastModified(1234);
        f->setDigest(OBData::fromString("d"));
        if ((mode & 0xF000) == 0xA000) f->setTarget(std::string("t"));
        return f;
    }

    // A raw look at the file, with the wrapper.
    Ref<DWKConnection> raw() {
        // This connection is separate from the one a manifest holds, so it sees only what has been
        // committed to the file. The create flag lets a test make a database before any manifest
        // has opened one.
        auto c = DWKConnection::make("raw");
        EXPECT_TRUE(c->openAtPath_flags_error(RKFileSystemRepresentation(kPath), DWKOpenReadWrite | DWKOpenCreate, nullptr));
        return c;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    OBTemporaryDeviceRoot root;
    Ref<RKDomain> home, media, books;
    Ref<RKDomainManager> manager;
    std::vector<int> exits;
};

}  // namespace

TEST_F(RKManifestDBTest, SchemaAndUserVersionAreExactlyTheStoredFormat) {
    // Opening and closing is enough to write the schema; no record has to be added.
    auto db = open();
    ASSERT_TRUE(db->closeWithError(nullptr));
    auto c = raw();
    std::vector<std::string> schema;
    // SQLite keeps the text of each CREATE statement, so even a change of spacing makes this
    // comparison fail. The automatic indexes behind the PRIMARY KEY columns have a null sql and
    // are left out. Ordering by rowid gives the order of creation.
    c->enumerateRows("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", {}, [&](const DWKRow& row) {
        schema.push_back(row.string(0));
        return true;
    });
    const std::vector<std::string> expected = {
        "CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, file BLOB)",
        "CREATE INDEX FilesDomainIdx ON Files(domain)",
        "CREATE INDEX FilesRelativePathIdx ON Files(relativePath)",
        "CREATE INDEX FilesFlagsIdx ON Files(flags)",
        "CREATE TABLE Properties (key TEXT PRIMARY KEY, value BLOB)",
    };
    EXPECT_EQ(schema, expected);
    EXPECT_EQ(c->userVersion(), 2);
    std::string mode;
    c->fetchFirstRow("PRAGMA journal_mode", {}, [&](const DWKRow& row) { mode = row.string(0); });
    EXPECT_EQ(mode, "delete") << "a closed manifest stands alone, without a write-ahead log";
    EXPECT_NE(::access((RKFileSystemRepresentation(kPath) + "-shm").c_str(), F_OK), 0);
}

TEST_F(RKManifestDBTest, OlderFilesAreRebuiltAndCurrentOnesKept) {
    // The first pass starts without a file. The second finds the manifest left by the first and
    // sets its version back to 1, so both older versions go through the same rebuild.
    for (int64_t version : {0, 1}) {
        // SQLite creates a missing database file but not its folder, and here raw() runs before
        // any manifest has been opened.
        root.makeFolder("/var/mobile/Library/Backup");
        {
            auto c = raw();
            ASSERT_TRUE(c->executeRawSQL("DROP TABLE IF EXISTS Old; CREATE TABLE Old (x); INSERT INTO Old VALUES (1);"));
            ASSERT_TRUE(c->setUserVersion(version));
            c->close(nullptr);
        }
        auto db = open();
        ASSERT_TRUE(db->closeWithError(nullptr));
        // Starts at -1 so that a query that delivers no row can't pass for a count of 0.
        int64_t tables = -1;
        raw()->fetchFirstRow("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Old'", {},
                             [&](const DWKRow& row) { tables = row.integer(0); });
        EXPECT_EQ(tables, 0) << "version " << version;
    }
    // The file now has the current version. The row added here has to survive a close and a
    // reopen, which shows that opening does not rebuild it again.
    auto db = open();
    ASSERT_EQ(db->addFile_flags(record(home.get(), "Library/a").get(), 0), nullptr);
    ASSERT_TRUE(db->closeWithError(nullptr));
    ASSERT_TRUE(db->openWithError(nullptr)) << "the same object opens again";
    EXPECT_TRUE(db->containsFileID_error(record(home.get(), "Library/a")->fileID().get(), nullptr));
    EXPECT_TRUE(exits.empty());
}

TEST_F(RKManifestDBTest, FlagsPlaceholdersAndCleanUps) {
    auto db = open();
    auto a = record(home.get(), "Library/a");
    auto absent = record(home.get(), "Library/absent");
    Ref<OBError> error;
    // A file ID without a row answers 0 and sets no error, so a missing row is not a failure.
    EXPECT_EQ(db->flagsForFileID_error(absent->fileID().get(), &error), 0u);
    EXPECT_FALSE(error);

    // Setting flags on a missing row creates a placeholder: (0 & ~8) | 16 = 16. Bit 1, which marks
    // a full row, stays clear, so the row counts as a placeholder and fetching a file for it gives
    // null without an error.
    ASSERT_EQ(db->setFlags_mask_forFileID(16, ~8u, absent->fileID().get()), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(absent->fileID().get(), nullptr), 16u);
    EXPECT_TRUE(db->containsPlaceholderForFileID_error(absent->fileID().get(), nullptr));
    EXPECT_FALSE(db->containsFileID_error(absent->fileID().get(), nullptr));
    EXPECT_FALSE(db->fetchFileWithID_error(absent->fileID().get(), &error));
    EXPECT_FALSE(error);

    // Adding a file sets bit 1 on top of the flags passed in: 8 | 1 = 9.
    ASSERT_EQ(db->addFile_flags(a.get(), 8), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(a->fileID().get(), nullptr), 9u);
    // A placeholder must not replace or alter a full row. The 64 is dropped and the flags remain
    // 9.
    ASSERT_EQ(db->addPlaceholderForFile_flags(a.get(), 64), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(a->fileID().get(), nullptr), 9u);
    EXPECT_TRUE(db->containsRegularFileForFileID_error(a->fileID().get(), nullptr));
    // The mask is applied to the old flags before the new bits are added: (9 & ~8) | 16 = 17. The
    // next call has no mask and only adds: 17 | 32 = 49.
    ASSERT_EQ(db->setFlags_mask_forFileID(16, ~8u, a->fileID().get()), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(a->fileID().get(), nullptr), 17u);
    ASSERT_EQ(db->setFlags_forFileID(32, a->fileID().get()), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(a->fileID().get(), nullptr), 49u);

    // Unverified: full rows that are none of directory, link, changed or verified.
    auto dir = record(home.get(), "Library", 0x41ED);
    auto link = record(home.get(), "Library/l", 0xA1FF);
    auto plain = record(home.get(), "Library/p");
    db->addFile_flags(dir.get(), 0);
    db->addFile_flags(link.get(), 0);
    // The directory and the link are left out by their kind, since neither was given the changed
    // or the verified bit. `a` has both, 49 = 1 + 16 + 32, and the placeholder lacks bit 1.
    EXPECT_FALSE(db->hasUnverifiedFilesWithError(nullptr));
    db->addFile_flags(plain.get(), 8);
    EXPECT_TRUE(db->hasUnverifiedFilesWithError(nullptr));
    // Bit 32 is the verified flag. It takes `plain` from 9 to 41, which settles it;
    // unsetVerifiedFlags then brings it back to 9. The same call takes `a` from 49 to 17, where
    // bit 16 alone still settles it.
    db->setFlags_forFileID(32, plain->fileID().get());
    EXPECT_FALSE(db->hasUnverifiedFilesWithError(nullptr));
    ASSERT_EQ(db->unsetVerifiedFlags(), nullptr);
    EXPECT_TRUE(db->hasUnverifiedFilesWithError(nullptr));
    // The same rows as identifiers, in one read: `a` is settled by its changed flag, the
    // placeholder has no record.
    using IDs = std::unordered_set<std::string>;
    EXPECT_EQ(db->unverifiedFileIDsWithError(nullptr), IDs{plain->fileID()->string()});
    EXPECT_EQ(db->regularFileIDsWithError(nullptr), (IDs{a->fileID()->string(), plain->fileID()->string()}));
    IDs all{absent->fileID()->string(), a->fileID()->string(), dir->fileID()->string(), link->fileID()->string(),
            plain->fileID()->string()};
    EXPECT_EQ(db->allFileIDsWithError(nullptr), all);  // the placeholder among them
    // One matching bit is enough: the placeholder has 16, `a` has 17 and `plain` has 9. The
    // directory and the link have neither bit.
    EXPECT_EQ(db->fileIDsWithAnyOfFlags_error(8 | 16, nullptr),
              (IDs{absent->fileID()->string(), a->fileID()->string(), plain->fileID()->string()}));

    auto retried = record(home.get(), "Library/r");
    // This is the only row with bit 64, because the earlier attempt to put it on `a` was ignored.
    db->addFile_flags(retried.get(), 8 | 64);
    ASSERT_EQ(db->removeEphemeralRetriedFiles(), nullptr);
    EXPECT_FALSE(db->containsFileID_error(retried->fileID().get(), nullptr));

    // Kept: full rows with bit 8 and without 16. `a` has 8 cleared and 16 set; `plain` has 8.
    ASSERT_EQ(db->removeFilesNotAlreadyUploaded(), nullptr);
    EXPECT_FALSE(db->containsFileID_error(a->fileID().get(), nullptr));
    EXPECT_FALSE(db->containsFileID_error(dir->fileID().get(), nullptr));
    EXPECT_FALSE(db->containsPlaceholderForFileID_error(absent->fileID().get(), nullptr));
    EXPECT_TRUE(db->containsFileID_error(plain->fileID().get(), nullptr));
    // Clears bit 8 and keeps the row: 9 becomes 1, so `plain` is still a full row until it is
    // removed by ID.
    ASSERT_EQ(db->unsetAlreadyUploadedFlags(), nullptr);
    EXPECT_EQ(db->flagsForFileID_error(plain->fileID().get(), nullptr), 1u);
    ASSERT_EQ(db->removeFileWithID(plain->fileID().get()), nullptr);
    EXPECT_FALSE(db->containsFileID_error(plain->fileID().get(), nullptr));
}

TEST_F(RKManifestDBTest, RecordRoundTripsWithItsDomainRedirected) {
    auto db = open();
    auto f = record(home.get(), "Media/Books/b.epub");
    f->setEncryptionKey(OBData::fromString("key"));
    f->setExtendedAttributes(OBDictionary{{"x", OBData::fromString("1")}});
    f->setProtectionClass(3);
    auto stored = RKFile::fileWithDomain_relativePath(books.get(), "Media/Books/b.epub");
    ASSERT_EQ(db->addFile_flags(f.get(), 0), nullptr);
    Ref<OBError> error;
    auto back = db->fetchFileWithID_error(f->fileID().get(), &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    // The record was made in home, and its ID still finds it. On reading, home's redirect supplies
    // books as the domain, while the relative path stays the one that was stored.
    EXPECT_EQ(back->nonRedirectedDomain(), home);
    EXPECT_EQ(back->domain(), books);
    EXPECT_EQ(back->relativePath(), "Media/Books/b.epub");
    EXPECT_EQ(back->encryptionKey(), OBData::fromString("key"));
    EXPECT_EQ(back->lastModified(), 1234);
    EXPECT_EQ(back->protectionClass(), 3);
    EXPECT_EQ(back->extendedAttributes(), f->extendedAttributes());
    EXPECT_FALSE(back->isStatusChangedComparedToFile(f.get()));

    ASSERT_EQ(db->setPropertyWithName_value("name", OBValue("text")), nullptr);
    ASSERT_EQ(db->setPropertyWithName_value("bytes", OBData::fromString("b")), nullptr);
    EXPECT_EQ(db->fetchPropertyWithName_class_error("name", "OBString", &error), OBValue("text"));
    EXPECT_EQ(db->fetchPropertyWithName_class_error("bytes", "OBData", &error), OBValue(OBData::fromString("b")));
    // Cleared so that the check below sees only what this lookup sets. A property that does not
    // exist gives a null value and no error.
    error = nullptr;
    EXPECT_TRUE(db->fetchPropertyWithName_class_error("none", "OBData", &error).isNull());
    EXPECT_FALSE(error);
}

TEST_F(RKManifestDBTest, AFoldersRecordsComeInOneReadWithoutDeeperOrNeighbouringOnes) {
    auto db = open();
    // The names sit close to the limits of a search for children of "a". In ASCII '0' directly
    // follows '/', so "a0" sorts just after everything that starts with "a/". "ab" shares the
    // prefix without the slash, and "a/sub/z" is one level too deep.
    for (const char* path : {"a", "a/x", "a/y", "a/sub", "a/sub/z", "ab", "ab/w", "a0", "b"})
        ASSERT_EQ(db->addFile_flags(record(home.get(), path).get(), 0), nullptr);
    ASSERT_EQ(db->addFile_flags(record(media.get(), "a/m").get(), 0), nullptr);
    db->addPlaceholderForFile_flags(record(home.get(), "a/placeholder").get(), 0);
    auto paths = [&](const char* folder, const char* domain) {
        std::set<std::string> found;
        Ref<OBError> error;
        auto records = db->fetchFilesInFolder_domainName_error(folder, domain, &error);
        EXPECT_TRUE(records) << (error ? error->description() : "");
        // An empty map stands in for a failed read, which was already reported above, so the loop
        // never dereferences an empty optional.
        for (const auto& [fileID, file] : records.value_or(std::map<std::string, Ref<RKFile>>())) {
            EXPECT_EQ(fileID, file->fileID()->string());
            EXPECT_EQ(file->domain(), db->fetchFileWithID_error(file->fileID().get(), nullptr)->domain());
            found.insert(file->relativePath());
        }
        return found;
    };
    using Paths = std::set<std::string>;
    EXPECT_EQ(paths("a", "HomeDomain"), (Paths{"a/x", "a/y", "a/sub"}));
    EXPECT_EQ(paths("a/sub", "HomeDomain"), Paths{"a/sub/z"});
    // The empty folder name means the top level of the domain, so only paths without a slash come
    // back. An unknown folder, as in the last check, is a successful read with no records.
    EXPECT_EQ(paths("", "HomeDomain"), (Paths{"a", "ab", "a0", "b"}));
    EXPECT_EQ(paths("a", "MediaDomain"), Paths{"a/m"});
    EXPECT_EQ(paths("none", "HomeDomain"), Paths{});
}

TEST_F(RKManifestDBTest, AStoredRecordCopiedToAManifestThatStoresAlikeReadsTheSame) {
    auto last = open();
    auto next = open(nullptr, "/var/mobile/Library/Backup/Snapshot.db");
    auto f = record(home.get(), "a/x");
    f->setExtendedAttributes(OBDictionary{{"user.k", OBValue(OBData::fromString("v"))}});
    ASSERT_EQ(last->addFile_flags(f.get(), 0), nullptr);
    ASSERT_EQ(last->addFile_flags(record(home.get(), "a/link", 0xA1FF).get(), 0), nullptr);
    // Receives the stored value of each record, keyed by the same file ID as the returned map.
    // Both maps must therefore cover the same two rows for the at() call below to succeed.
    std::map<std::string, OBValue> stored;
    auto records = last->fetchFilesInFolder_domainName_error("a", "HomeDomain", nullptr, &stored);
    ASSERT_TRUE(records);
    ASSERT_EQ(stored.size(), 2u);
    // Has to hold before stored values are copied: it tells whether both manifests keep records in
    // the same form. Copying then hands over the stored value as it was read.
    ASSERT_TRUE(next->storesRecordsLike(last.get()));
    for (const auto& [fileID, file] : *records)
        ASSERT_EQ(next->addFile_fileID_storedRecord_flags(file.get(), file->fileID().get(), stored.at(fileID), 0), nullptr);
    for (const auto& [fileID, file] : *records) {
        Ref<RKFile> copy = next->fetchFileWithID_error(file->fileID().get(), nullptr);
        ASSERT_TRUE(copy) << file->relativePath();
        EXPECT_EQ(copy->relativePath(), file->relativePath());
        EXPECT_EQ(copy->extendedAttributes(), file->extendedAttributes());
        EXPECT_EQ(copy->target(), file->target());
        EXPECT_EQ(copy->mode(), file->mode());
        EXPECT_EQ(copy->digest(), file->digest());
        EXPECT_EQ(copy->lastModified(), file->lastModified());
        EXPECT_EQ(copy->size(), file->size());
        // The copy passes 0 as flags, so any bits the manifest adds by itself must come out the
        // same as they did when the record was first added.
        EXPECT_EQ(next->flagsForFileID_error(file->fileID().get(), nullptr),
                  last->flagsForFileID_error(file->fileID().get(), nullptr));
    }

    // Encrypted columns copy only between manifests of one password and salt.
    Ref<OBError> error;
    ASSERT_TRUE(last->setupEncryptionWithPassword_withError("hunter2-Pass", &error));
    EXPECT_FALSE(next->storesRecordsLike(last.get()));
    ASSERT_TRUE(next->setupEncryptionWithPassword_withError("hunter2-Pass", &error));
    EXPECT_FALSE(next->storesRecordsLike(last.get())) << "each manifest made its own salt";
    // The same password is not enough, as the salt differs too. Only when both agree do the
    // manifests store alike, and changing the password data alone breaks that again.
    next->setSalt(last->salt());
    EXPECT_TRUE(next->storesRecordsLike(last.get()));
    next->setPasswordData(OBData::fromString("other"));
    EXPECT_FALSE(next->storesRecordsLike(last.get()));
}

TEST_F(RKManifestDBTest, EnumerationIsSortedSkipsWhatHasNoDomainAndStops) {
    // Enumeration is to skip records of unknown domains, so this test needs the manager that
    // answers none; the base one throws for such a name.
    auto quiet = adopt(new TQuietDomainManager({home, media, books}));
    auto db = open(quiet.get());
    for (const auto& f : {record(media.get(), "b"), record(home.get(), "z"), record(home.get(), "a"), record(media.get(), "a")})
        ASSERT_EQ(db->addFile_flags(f.get(), 0), nullptr);
    db->addPlaceholderForFile_flags(record(home.get(), "placeholder").get(), 0);
    // Two kinds of record get skipped. GoneDomain is never given to the manager. The app domain is
    // added after its row is written, but without a root path, so it is known and still has no
    // place on disk. Each kind has its own log message.
    auto stray = record(RKDomain::domainWithName_rootPath("GoneDomain", "/x").get(), "g");
    auto app = record(RKDomain::domainWithName_rootPath("AppDomain-com.gone", std::nullopt).get(), "Documents/d");
    db->addFile_flags(stray.get(), 0);
    db->addFile_flags(app.get(), 0);
    quiet->addDomain(RKDomain::domainWithName_rootPath("AppDomain-com.gone", std::nullopt).get());

    OBLogCapture log;
    std::vector<std::string> seen;
    ASSERT_EQ(db->enumerateFiles([&](RKFile* f) {
        seen.push_back(f->domain()->name() + ":" + f->relativePath());
        // The callback may use the database meanwhile.
        EXPECT_TRUE(db->containsFileID_error(f->fileID().get(), nullptr));
        return true;
    }), nullptr);
    // Sorted by domain name and then by relative path, whatever the order of insertion. The
    // placeholder does not appear.
    EXPECT_EQ(seen, (std::vector<std::string>{"HomeDomain:a", "HomeDomain:z", "MediaDomain:a", "MediaDomain:b"}));
    EXPECT_TRUE(log.contains("exists in manifest without a domain entry in manifest properties"));
    EXPECT_TRUE(log.contains("exists in manifest for uninstalled app"));

    seen.clear();
    db->enumerateFiles([&](RKFile* f) {
        seen.push_back(f->relativePath());
        // Returns true for the first record and false for the second, so two of the four available
        // records are seen.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(RKManifestDBTest, HostileRowsGiveErrorsNeverCrashes) {
    auto db = open();
    auto good = record(home.get(), "Library/ok");
    ASSERT_EQ(db->addFile_flags(good.get(), 0), nullptr);
    // The rows below are written through a second connection, so the manifest's own pending work
    // is flushed first.
    db->flush();
    auto c = raw();
    auto climbing = RKFile::fileWithDomain_relativePath(home.get(), "../../etc/passwd");
    climbing->setMode(0x81A4);
    struct Row { const char* id; const char* domain; OBValue file; };
    // Each row breaks one thing: bytes that are no archive, a path that climbs out of its domain,
    // a sound record under an unknown domain name, and text where bytes are expected. They are
    // inserted with flags 1, so they count as full rows and their file column has to be read.
    const Row rows[] = {
        {"0000000000000000000000000000000000000001", "HomeDomain", OBValue(OBData::fromString("not an archive"))},
        {"0000000000000000000000000000000000000002", "HomeDomain", OBValue(climbing)},
        {"0000000000000000000000000000000000000003", "NoSuchDomain", OBValue(good)},
        {"0000000000000000000000000000000000000004", "HomeDomain", OBValue("text, not bytes")},
    };
    for (const Row& r : rows)
        ASSERT_TRUE(c->executeSQL("INSERT INTO Files (fileID, domain, relativePath, flags, file) VALUES (%@, %@, 'x', 1, %@)",
                                  {OBValue(r.id), OBValue(r.domain), r.file}));
    c->close(nullptr);

    for (const Row& r : rows) {
        Ref<OBError> error;
        // Two outcomes are accepted: a null result with an error set, or an RKException with code
        // 11. The lookup of the sound row afterwards shows that the manifest still works after
        // either.
        try {
            EXPECT_FALSE(db->fetchFileWithID_error(RKFileID::fileIDWithString(r.id).get(), &error)) << r.id;
            EXPECT_TRUE(error) << r.id;
        } catch (const RKException& e) {
            // The base manager refuses the unknown name; it reaches the caller, not the queue.
            EXPECT_EQ(e.error()->code(), 11) << r.id;
        }
    }
    EXPECT_TRUE(db->fetchFileWithID_error(good->fileID().get(), nullptr));
    EXPECT_TRUE(exits.empty());
}

TEST_F(RKManifestDBTest, OnlyOpenCorruptionAndIOFailuresEndTheProcess) {
    auto db = open();
    auto a = record(home.get(), "Library/a");
    ASSERT_EQ(db->addFile_flags(a.get(), 0), nullptr);
    EXPECT_TRUE(db->checkWithError(nullptr));
    EXPECT_TRUE(exits.empty()) << "constraints and missing rows are answered";
    ASSERT_TRUE(db->closeWithError(nullptr));

    {
        // Overwrites the closed manifest with 4096 bytes that lack the SQLite header. The inner
        // scope closes the stream, so the bytes are on file before the next open.
        std::ofstream junk(RKFileSystemRepresentation(kPath), std::ios::trunc);
        junk << std::string(4096, 'x');
    }
    OBLogCapture log;
    auto broken = RKManifestDB::make(kPath, manager.get());
    // The recording exit handler returns, so the open call comes back with false after asking for
    // exit status 1.
    EXPECT_FALSE(broken->openWithError(nullptr));
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(log.contains("failed on"));
}

TEST_F(RKManifestDBTest, ClosedDatabasesAndLocalCopies) {
    auto db = RKManifestDB::make(kPath, manager.get());
    EXPECT_TRUE(db->closeWithError(nullptr)) << "never opened";
    db->flush();
    // Starts after the close and the flush, so the single report counted below comes from the
    // query on the unopened manifest. That query also answers false and sets an error.
    OBAssertionCapture capture;
    Ref<OBError> error;
    EXPECT_FALSE(db->containsFileID_error(record(home.get(), "a")->fileID().get(), &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(capture.reports().size(), 1u);
    EXPECT_FALSE(RKManifestDB::make(kPath, nullptr));
    EXPECT_TRUE(capture.contains("DomainManager must not be nil"));

    ASSERT_TRUE(db->openWithError(nullptr));
    EXPECT_TRUE(db->properties());
    // rfind with position 0 can match only at the start, so this checks the label's prefix and
    // leaves the rest open.
    EXPECT_EQ(db->dbQueueLabel().rfind("RKManifestQueue-", 0), 0u);
    ASSERT_TRUE(db->closeAndRemoveFileWithError(nullptr));
    EXPECT_NE(::access(RKFileSystemRepresentation(kPath).c_str(), F_OK), 0);
}

TEST_F(RKManifestDBTest, EncryptedRecordsNeedThePassword) {
    // Lowered to Debug so that the search for the password at the end covers the most detailed
    // messages too. The level is shared by the whole process, so it is put back to Info before the
    // test ends.
    OBLog::setMinimumLevel(OBLogLevel::Debug);
    OBLogCapture log;
    auto db = open();
    Ref<OBError> error;
    // On a new manifest this creates the salt and the password hash. The later opens read them
    // from the file and check the password against them.
    ASSERT_TRUE(db->setupEncryptionWithPassword_withError("hunter2-Pass", &error));
    EXPECT_TRUE(db->isEncrypted());
    EXPECT_EQ(db->salt()->length(), 6u);
    EXPECT_EQ(db->passwordHash()->length(), 32u);
    auto f = record(home.get(), "Library/secret");
    ASSERT_EQ(db->addFile_flags(f.get(), 0), nullptr);
    auto back = db->fetchFileWithID_error(f->fileID().get(), &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->relativePath(), "Library/secret");
    ASSERT_TRUE(db->closeWithError(nullptr));

    auto wrong = open();
    // A refused password leaves the manifest open but unencrypted, so calls still work and stored
    // records simply can't be decoded.
    EXPECT_FALSE(wrong->setupEncryptionWithPassword_withError("other", &error));
    EXPECT_EQ(error->code(), 207);
    EXPECT_FALSE(wrong->isEncrypted());
    // Unencrypted, the stored text is not a record.
    EXPECT_FALSE(wrong->fetchFileWithID_error(f->fileID().get(), &error));
    ASSERT_TRUE(wrong->closeWithError(nullptr));

    auto right = open();
    ASSERT_TRUE(right->setupEncryptionWithPassword_withError("hunter2-Pass", &error));
    // "Library/zz" sorts after "Library/secret", so enumeration reaches the intact record first
    // and the damaged one second.
    auto second = record(home.get(), "Library/zz");
    right->addFile_flags(second.get(), 0);
    // The UPDATE below runs on another connection and matches nothing unless this row has already
    // been committed.
    right->flush();
    {
        auto c = raw();
        c->executeSQL("UPDATE Files SET file = 'AAAA' WHERE fileID = %@", {OBValue(second->fileID()->string())});
        c->close(nullptr);
    }
    int seen = 0;
    // A record that can't be read ends the enumeration with an error, unlike a record without a
    // domain, which is skipped. One callback has run by then.
    Ref<OBError> stopped = right->enumerateFiles([&](RKFile*) { return ++seen, true; });
    EXPECT_EQ(seen, 1) << "the rows before the damaged one";
    EXPECT_TRUE(stopped);
    OBLog::setMinimumLevel(OBLogLevel::Info);
    for (const auto& r : log.records()) EXPECT_EQ(r.message.find("hunter2"), std::string::npos) << r.message;
}

TEST_F(RKManifestDBTest, ASaltWithoutAHashTakesAnyPassword) {
    auto db = open();
    // With a salt but no hash there is nothing to check a password against. Setup accepts the one
    // given, keeps the existing salt and stores the hash.
    ASSERT_EQ(db->setPropertyWithName_value("salt", OBData::fromString("123456")), nullptr);
    ASSERT_TRUE(db->setupEncryptionWithPassword_withError("", nullptr)) << "an empty password is a password";
    EXPECT_EQ(db->salt(), OBData::fromString("123456"));
    // With an empty password the hashed input is just the salt, so the expected value is the
    // SHA-256 digest of "123456".
    EXPECT_EQ(db->fetchPropertyWithName_class_error("passwordHash", "OBData", nullptr),
              OBValue(OBData::fromString("123456").sha256Digest()));

    auto inconsistent = RKManifestDB::make("/var/mobile/Library/Backup/Other.db", manager.get());
    ASSERT_TRUE(inconsistent->openWithError(nullptr));
    // The reverse case: a hash without a salt can't be checked, so setup fails with 205 rather
    // than the 207 of a wrong password.
    inconsistent->setPropertyWithName_value("passwordHash", OBData(std::vector<uint8_t>(32)));
    Ref<OBError> error;
    EXPECT_FALSE(inconsistent->setupEncryptionWithPassword_withError("p", &error));
    EXPECT_EQ(error->code(), 205);
}
