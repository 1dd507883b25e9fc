#include "arkivo/files/RKFile.h"

#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <gtest/gtest.h>

namespace {

Ref<RKDomain> home() { return RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile"); }

Ref<RKFile> regularFile(RKDomain* domain, const char* path = "Library/a.plist") {
    auto f = RKFile::fileWithDomain_relativePath(domain, path);
    f->setMode(0x81A4);
    f->setInodeNumber(77);
    f->setUserID(501);
    f->setGroupID(20);
    f->setLastModified((int64_t(1) << 32) + 5);
    f->setLastStatusChange(1000);
    f->setBirth(900);
    f->setSize(12);
    f->setProtectionClass(3);
    f->setDigest(OBData::fromString("digest"));
    f->setEncryptionKey(OBData::fromString("WRAPPED-KEY-BYTES"));
    f->setExtendedAttributes(OBDictionary{{"com.orivane.x", OBData::fromString("v")}});
    return f;
}

OBData legacyBytes(const RKFile* file) {
    auto e = RKEncoder::encoderToMemory();
    file->encode(e.get());
    return e->data();
}

Ref<RKFile> unarchive(const OBData& archive, Ref<OBError>* error) {
    return OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<RKFile>(archive, error);
}

}  // namespace

TEST(RKFile, PlacesAndDerivedValues) {
    auto domain = home();
    auto f = RKFile::fileWithDomain_relativePath(domain.get(), "Library/Prefs/a.plist");
    ASSERT_TRUE(f->extendedAttributes());
    EXPECT_TRUE(f->extendedAttributes()->empty());
    EXPECT_FALSE(f->snapshotPath());
    EXPECT_EQ(f->absolutePath(), "/var/mobile/Library/Prefs/a.plist");
    EXPECT_EQ(f->description(), "/var/mobile/Library/Prefs/a.plist");
    EXPECT_TRUE(f->fileID()->isEqual(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "Library/Prefs/a.plist").get()));
    auto s = RKFile::fileWithDomain_snapshotPath_relativePath(domain.get(), "/snap/", "x");
    EXPECT_EQ(s->absolutePath(), "/snap/var/mobile/x");
    EXPECT_EQ(RKFile::fileWithDomain_relativePath(domain.get(), "")->absolutePath(), "/var/mobile");

    auto app = RKDomain::domainWithName_rootPath("AppDomain-com.x", std::nullopt);
    auto uninstalled = RKFile::fileWithDomain_relativePath(app.get(), "Documents/d");
    EXPECT_EQ(uninstalled->description(), "AppDomain-com.x:Documents/d");
    OBAssertionCapture capture;
    EXPECT_EQ(uninstalled->absolutePath(), "");
    EXPECT_TRUE(capture.contains("uninstalled app"));

    f->setMode(0x41ED);
    EXPECT_TRUE(f->isDirectory());
    EXPECT_EQ(f->modeString(), "040755");
    EXPECT_EQ(f->permissionsString(), "0755");
    EXPECT_EQ(f->typeString(), "directory");
    EXPECT_EQ(RKFile::stringWithType(0x1000), std::nullopt);
    f->setMode(0x11A4);
    EXPECT_FALSE(f->isSupportedType());

    domain->setRelativePathTallyfoldGroups(OBDictionary{{"Media/", "media"}, {"Library/Prefs", "prefs"}});
    EXPECT_EQ(f->tallyfoldGroup(), "prefs");
    EXPECT_EQ(RKFile::fileWithDomain_relativePath(domain.get(), "Documents")->tallyfoldGroup(), std::nullopt);

    f->setEncryptionKey(OBData(std::vector<uint8_t>(20, 9)));
    f->setEncryptionKeyVersion(1);
    EXPECT_FALSE(f->keybagUUID());
    f->setEncryptionKeyVersion(2);
    EXPECT_EQ(f->keybagUUID(), OBData(std::vector<uint8_t>(16, 9)));
    f->setEncryptionKey(OBData(std::vector<uint8_t>(15, 9)));
    EXPECT_FALSE(f->keybagUUID());
}

TEST(RKFile, DebugDescriptionKeepsTheKeyOut) {
    auto domain = home();
    auto f = regularFile(domain.get());
    std::string text = f->debugDescription();
    EXPECT_EQ(text.find("WRAPPED-KEY-BYTES"), std::string::npos);
    EXPECT_EQ(text.find(OBValue(OBData::fromString("WRAPPED-KEY-BYTES")).description()), std::string::npos);
    EXPECT_NE(text.find("encryptionKey=<redacted, 17 bytes>"), std::string::npos);
    EXPECT_NE(text.find("relativePath=Library/a.plist"), std::string::npos);
    EXPECT_EQ(text.rfind("<RKFile: fileID=", 0), 0u);
}

TEST(RKFile, StatusComparison) {
    auto domain = home();
    auto a = regularFile(domain.get());
    auto b = regularFile(domain.get());
    b->setLastModified(1);
    b->setSize(99);
    b->setDigest(std::nullopt);
    EXPECT_FALSE(a->isStatusChangedComparedToFile(b.get())) << "times, sizes and digests do not count";
    b->setProtectionClass(4);
    EXPECT_TRUE(a->isStatusChangedComparedToFile(b.get()));
    b = regularFile(domain.get());
    a->setExtendedAttributes(std::nullopt);
    b->setExtendedAttributes(std::nullopt);
    EXPECT_TRUE(a->isStatusChangedComparedToFile(b.get())) << "two records without attributes compare as changed";
    auto link = RKFile::fileWithDomain_relativePath(domain.get(), "l");
    link->setMode(0xA1FF);
    EXPECT_TRUE(link->isStatusChangedComparedToFile(link.get())) << "a link without a target";
}

TEST(RKFile, KeyedArchiveRoundTrip) {
    auto domain = home();
    auto f = regularFile(domain.get());
    Ref<OBError> error;
    auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(f, true, &error);
    ASSERT_TRUE(archive) << error->description();
    auto back = unarchive(*archive, &error);
    ASSERT_TRUE(back) << error->description();
    EXPECT_EQ(back->relativePath(), "Library/a.plist");
    EXPECT_EQ(back->mode(), 0x81A4);
    EXPECT_EQ(back->lastModified(), 5) << "stored in 32 bits";
    EXPECT_EQ(back->birth(), 900);
    EXPECT_EQ(back->size(), 12);
    EXPECT_EQ(back->digest(), OBData::fromString("digest"));
    EXPECT_EQ(back->encryptionKey(), OBData::fromString("WRAPPED-KEY-BYTES"));
    EXPECT_EQ(back->extendedAttributes(), f->extendedAttributes());
    EXPECT_FALSE(back->target());

    f->setExtendedAttributes(OBDictionary());
    f->setLastModified(-1);
    back = unarchive(*OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(f, true, &error), &error);
    EXPECT_FALSE(back->extendedAttributes()) << "an empty dictionary is not stored";
    EXPECT_EQ(back->lastModified(), -1);
}

TEST(RKFile, KeyedArchivesThatDoNotHoldARecordAreRefused) {
    auto domain = home();
    Ref<OBError> error;
    struct Case { const char* name; const char* path; };
    for (const Case& c : {Case{"climbs out", "../../etc/passwd"}, Case{"absolute", "/etc/passwd"}}) {
        auto f = RKFile::fileWithDomain_relativePath(domain.get(), c.path);
        auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(f, true, &error);
        error = nullptr;
        EXPECT_FALSE(unarchive(*archive, &error)) << c.name;
        EXPECT_TRUE(error) << c.name;
    }
    // Another class archived in its place.
    auto other = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
        OBValue::dictionary({{"RelativePath", "Library"}}), true, &error);
    ASSERT_TRUE(other);
    EXPECT_FALSE(unarchive(*other, &error));
    EXPECT_FALSE(unarchive(OBData::fromString("garbage"), &error));
}

TEST(RKFile, LegacyRoundTripAndRedirect) {
    auto h = home();
    auto books = RKDomain::domainWithName_rootPath("BooksDomain", "/var/mobile/Media/Books");
    h->setRelativePathDomainRedirects(OBDictionary{{"Media/Books", "BooksDomain"}});
    auto manager = RKDomainManager::make({h, books});
    auto f = regularFile(h.get(), "Media/Books/b.epub");
    OBDictionary many;
    for (int i = 0; i < 200; ++i) many.set("attr" + std::to_string(i), OBData::fromString(std::to_string(i)));
    f->setExtendedAttributes(many);
    auto back = RKFile::fileWithDecoder_domainManager(RKDecoder::decoderWithData(legacyBytes(f.get())).get(), manager.get());
    EXPECT_EQ(back->nonRedirectedDomain(), h);
    EXPECT_EQ(back->domain(), books);
    EXPECT_EQ(back->relativePath(), "Media/Books/b.epub");
    EXPECT_EQ(back->lastModified(), 5);
    EXPECT_EQ(back->protectionClass(), 3);
    EXPECT_EQ(back->extendedAttributes()->size(), 200u);
    EXPECT_EQ(back->encryptionKey(), f->encryptionKey());
}

TEST(RKFile, HostileLegacyRecordsRaiseAndNeverCrash) {
    auto h = home();
    auto manager = RKDomainManager::make({h});
    auto encode = [&](const std::function<void(RKFile*)>& change, const char* path = "Library/a.plist") {
        auto f = regularFile(h.get(), path);
        f->setExtendedAttributes(OBDictionary());
        change(f.get());
        return legacyBytes(f.get());
    };
    auto raw = [](const std::function<void(RKEncoder*)>& write) {
        auto e = RKEncoder::encoderToMemory();
        write(e.get());
        return e->data();
    };
    OBData good = encode([](RKFile*) {});
    struct Case { const char* name; OBData data; const char* message; };
    const Case cases[] = {
        {"no domain name", raw([](RKEncoder* e) { e->encodeString(std::nullopt); }), "Domain name missing from file record"},
        {"climbs out", encode([](RKFile*) {}, "a/../../etc"),
         "Invalid relative path in file record"},
        {"absolute", encode([](RKFile*) {}, "/etc/passwd"),
         "Invalid relative path in file record"},
        {"unknown domain", raw([](RKEncoder* e) { e->encodeString(std::string("Nowhere")); e->encodeString(std::string("a")); }),
         "Unknown domain: Nowhere"},
        {"pipe", encode([](RKFile* f) { f->setMode(0x11A4); f->setSize(0); }), "File type missing from file record mode"},
        {"link without target", encode([](RKFile* f) { f->setMode(0xA1FF); f->setSize(0); }),
         "Target required for symbolic links"},
        {"sized directory", encode([](RKFile* f) { f->setMode(0x41ED); f->setSize(1); }),
         "Non-zero size for a file record which is not a regular file"},
        {"cut short", good.subdata(0, good.length() - 3), "Bytes out of range"},
        {"truncated length", good.subdata(0, 1), "Bytes out of range"},
    };
    for (const Case& c : cases) {
        try {
            RKFile::fileWithDecoder_domainManager(RKDecoder::decoderWithData(c.data).get(), manager.get());
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const RKException& e) {
            EXPECT_NE(e.error()->localizedDescription().find(c.message), std::string::npos)
                << c.name << ": " << e.error()->localizedDescription();
            EXPECT_TRUE(e.error()->code() == 11 || e.error()->code() == 12) << c.name;
        }
    }
}

TEST(RKFile, BrokenPreconditionsOfTheLegacyWriter) {
    auto h = home();
    auto f = regularFile(h.get());
    f->setProtectionClass(200);
    OBDictionary many;
    for (int i = 0; i < 300; ++i) many.set(std::to_string(i), OBData());
    f->setExtendedAttributes(many);
    OBAssertionCapture capture;
    OBData bytes = legacyBytes(f.get());
    EXPECT_TRUE(capture.contains("Protection class out-of-range"));
    EXPECT_TRUE(capture.contains("Too many extended attributes"));
    // What was written still reads back as one whole record.
    auto d = RKDecoder::decoderWithData(bytes);
    auto back = RKFile::fileWithDecoder_domainManager(d.get(), RKDomainManager::make({h}).get());
    EXPECT_EQ(back->extendedAttributes()->size(), 255u);
    EXPECT_TRUE(d->isDone());
}
