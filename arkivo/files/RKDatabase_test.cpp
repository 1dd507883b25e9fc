#include "arkivo/files/RKDatabase.h"

#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifest.h"
#include "arkivo/files/RKManifestBuilder.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RKDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        home = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
        books = RKDomain::domainWithName_rootPath("BooksDomain", "/var/mobile/Media/Books");
        home->setRelativePathDomainRedirects(OBDictionary{{"Media/Books", "BooksDomain"}});
        manager = RKDomainManager::make({home, books});
    }

    Ref<RKFile> file(const char* path, uint16_t mode = 0x81A4, int64_t size = 3) {
        auto f = RKFile::fileWithDomain_relativePath(home.get(), path);
        f->setMode(mode);
        f->setSize(size);
        if ((mode & 0xF000) == 0xA000) f->setTarget(std::string("t"));
        return f;
    }

    // A record file of the records, as a builder writes it.
    OBData build(const std::vector<Ref<RKFile>>& files, Ref<RKDatabaseIndex>* outIndex = nullptr) {
        auto encoder = RKEncoder::encoderToMemory();
        auto builder = RKDatabaseBuilder::databaseBuilderWithEncoder(encoder);
        for (const auto& f : files) builder->addFile_flags(f.get(), 0);
        if (outIndex) *outIndex = Ref<RKDatabaseIndex>(builder->index());
        return encoder->data();
    }

    Ref<RKDatabase> open(OBData data, Ref<OBError>* error = nullptr) {
        return RKDatabase::databaseWithData_domainManager_error(std::move(data), manager.get(), error);
    }

    static OBData header(const char* magic, uint8_t major, uint8_t minor) {
        OBData d = OBData::fromString(magic);
        uint8_t v[2] = {major, minor};
        d.append(v, 2);
        return d;
    }

    Ref<RKDomain> home, books;
    Ref<RKDomainManager> manager;
};

}  // namespace

TEST_F(RKDatabaseTest, HeaderIsCheckedOnOpening) {
    Ref<OBError> error;
    auto empty = open(header("rkdb", 5, 0), &error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->indexFromDatabaseIgnoringTruncation(false)->count(), 0u);
    int seen = 0;
    empty->enumerateFiles([&](RKFile*) { return ++seen, true; });
    EXPECT_EQ(seen, 0);
    EXPECT_DOUBLE_EQ(open(header("rkdb", 5, 9))->version(), 5.9);
    EXPECT_EQ(open(header("rkdb", 5, 9))->description(), "<RKDatabase: version=5.9>");

    struct Case { OBData data; int64_t code; const char* message; };
    const Case cases[] = {
        {header("rkdb", 6, 0), 203, "Unsupported database version: 6.0"},
        {header("rkdb", 4, 9), 203, "Unsupported database version: 4.9"},
        {header("mbdb", 5, 0), 11, "Incorrect database magic number"},
        {header("rkdb", 0, 5), 11, "Invalid major version: 0"},
        {OBData::fromString("rk"), 12, "Bytes out of range: bytes=4, offset=0, length=2"},
    };
    for (const Case& c : cases) {
        error = nullptr;
        EXPECT_FALSE(open(c.data, &error)) << c.message;
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->localizedDescription(), c.message);
    }
}

TEST_F(RKDatabaseTest, BuiltRecordsAreIndexedByOffsetAndReadBack) {
    auto a = file("Library/a"), b = file("Library/b", 0x41ED, 0), c = file("Media/Books/c.epub");
    Ref<RKDatabaseIndex> built;
    OBData bytes = build({a, b, c}, &built);
    EXPECT_EQ(bytes.subdata(0, 6), header("rkdb", 5, 0));
    auto db = open(bytes);
    auto index = db->indexFromDatabaseIgnoringTruncation(false);
    ASSERT_EQ(index->count(), 3u);
    for (const auto& f : {a, b})
        EXPECT_EQ(index->offsetForFileID(f->fileID().get()), built->offsetForFileID(f->fileID().get()));
    // Read back, the record stands under the domain its path is redirected to, and is named by it.
    auto redirectedID = RKFileID::fileIDWithDomain_relativePath(books.get(), "Media/Books/c.epub");
    EXPECT_EQ(index->offsetForFileID(redirectedID.get()), built->offsetForFileID(c->fileID().get()));
    EXPECT_EQ(index->offsetForFileID(a->fileID().get()), 0);
    EXPECT_EQ(index->flagsForFileID(b->fileID().get()), RKFileFlagDirectory);
    EXPECT_TRUE(index->containsDomainRedirects());

    std::vector<std::string> order;
    db->enumerateFiles([&](RKFile* f) {
        order.push_back(f->relativePath());
        return order.size() < 2;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"Library/a", "Library/b"}));

    auto manifest = RKManifest::manifestWithProperties_database_databaseIndex(RKProperties::properties().get(), db.get(), nullptr);
    EXPECT_FALSE(manifest->containsFileWithID(a->fileID().get()));
    manifest->buildIndexFromDatabaseIfNeeded();
    auto fetched = manifest->fetchFileWithID_error(redirectedID.get(), nullptr);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->domain(), books);
    EXPECT_EQ(fetched->nonRedirectedDomain(), home);
    EXPECT_FALSE(manifest->fileWithID(file("Library/none")->fileID().get()));
    EXPECT_TRUE(manifest->setupEncryptionWithPassword_withError("any", nullptr));
    EXPECT_TRUE(manifest->closeWithError(nullptr));

    manifest->databaseIndex()->setFlags_forFileID(RKFileFlagAlreadyUploaded, a->fileID().get());
    EXPECT_EQ(manifest->databaseIndex()->flagsForFileID_error(a->fileID().get(), nullptr), 9u);
    manifest->databaseIndex()->setFlags_forFileID(8, file("Library/none")->fileID().get());
    EXPECT_EQ(index->count(), 3u);
}

TEST_F(RKDatabaseTest, PlaceholdersAndFlagsForModes) {
    auto builder = RKDatabaseBuilder::databaseBuilderWithEncoder(RKEncoder::encoderToMemory());
    auto p = file("Library/p");
    builder->addPlaceholderForFile_flags(p.get(), 8);
    auto db = open(header("rkdb", 5, 0));
    auto manifest = RKManifest::manifestWithProperties_database_databaseIndex(RKProperties::properties().get(), db.get(),
                                                                              builder->index());
    EXPECT_TRUE(manifest->containsFileWithID(p->fileID().get()));
    EXPECT_FALSE(manifest->fileWithID(p->fileID().get()));
    EXPECT_EQ(builder->index()->flagsForFileID(p->fileID().get()), 9u);
    for (auto [mode, flags] : {std::pair{0x81A4, 1}, {0x41ED, 2}, {0xA1FF, 4}, {0x2000, 0}})
        EXPECT_EQ(RKDatabaseIndex::flagsForMode(uint16_t(mode)), uint64_t(flags));
}

TEST_F(RKDatabaseTest, DamagedFilesRaiseOrAreCutAtTheLastWholeRecord) {
    OBData bytes = build({file("Library/a"), file("Library/b")});
    auto cut = open(bytes.subdata(0, bytes.length() - 5));
    try {
        RKManifest::manifestWithProperties_database_databaseIndex(RKProperties::properties().get(), cut.get(), nullptr)
            ->buildIndexFromDatabaseIfNeeded();
        ADD_FAILURE();
    } catch (const RKException& e) {
        EXPECT_EQ(e.error()->code(), 12);
    }
    EXPECT_EQ(cut->indexFromDatabaseIgnoringTruncation(true)->count(), 1u);

    // Two records of one identifier: an error of the data, not a crash or a silent overwrite.
    OBData twice;
    {
        OBAssertionCapture capture;  // the builder reports its caller's duplicate
        twice = build({file("Library/a"), file("Library/a")});
    }
    try {
        open(twice)->indexFromDatabaseIgnoringTruncation(true);
        ADD_FAILURE();
    } catch (const RKException& e) {
        EXPECT_EQ(e.error()->code(), 11);
        EXPECT_NE(e.error()->localizedDescription().find("Duplicate file ID"), std::string::npos);
    }

    // An index that points at another record.
    auto a = file("Library/a"), b = file("Library/b");
    Ref<RKDatabaseIndex> index;
    auto db = open(build({a, b}, &index));
    auto wrong = RKDatabaseIndex::databaseIndex();
    wrong->setOffset_flags_forFileID(index->offsetForFileID(b->fileID().get()), 1, a->fileID().get());
    wrong->setOffset_flags_forFileID(1 << 20, 1, b->fileID().get());
    auto manifest = RKManifest::manifestWithProperties_database_databaseIndex(RKProperties::properties().get(), db.get(),
                                                                              wrong.get());
    EXPECT_THROW(manifest->fileWithID(a->fileID().get()), RKException);
    EXPECT_THROW(manifest->fileWithID(b->fileID().get()), RKException);
    db->close();
    EXPECT_THROW(db->fileAtOffset(0), RKException);
}

TEST_F(RKDatabaseTest, ManifestBuilderWritesBothFiles) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/backup");
    Ref<OBError> error;
    auto builder = RKManifestBuilder::manifestBuilderWithDirectory_error("/var/backup", &error);
    ASSERT_TRUE(builder);
    builder->properties()->setEncrypted(true);
    builder->databaseBuilder()->addFile_flags(file("Library/a").get(), 0);
    EXPECT_EQ(builder->databaseBuilder()->tallyfold()->total().files, 1u);
    ASSERT_TRUE(builder->closeWithError(&error));
    auto db = RKDatabase::databaseWithFile_domainManager_error("/var/backup/Manifest.rkdb", manager.get(), &error);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->indexFromDatabaseIgnoringTruncation(false)->count(), 1u);
    EXPECT_TRUE(RKProperties::propertiesWithContentsOfFile_error("/var/backup/Manifest.plist", &error)->isEncrypted());

    EXPECT_FALSE(RKManifestBuilder::manifestBuilderWithDirectory_error("/var/none", &error));
    root.makeFolder("/var/locked");
    auto locked = RKManifestBuilder::manifestBuilderWithDirectory_error("/var/locked", &error);
    ASSERT_TRUE(locked);
    // A properties file that cannot be written: a folder stands in its place.
    root.makeFolder("/var/locked/Manifest.plist");
    EXPECT_FALSE(locked->closeWithError(&error));
    EXPECT_TRUE(error);
}
