#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(OBUserDefaults, ValuesRoundTripThroughTheDomainFile) {
    OBTemporaryDeviceRoot root;
    Ref<OBUserDefaults> writer = OBUserDefaults::makeWithSuiteName("com.orivane.folians");
    writer->setObject(OBValue("Moby Dick"), "lastTitle");
    writer->setInteger(42, "pages");
    writer->setBool(true, "nightMode");
    writer->setObject(OBValue::array({1, 2}), "list");
    EXPECT_TRUE(writer->synchronize());

    // Another program reads the domain from its file.
    Ref<OBUserDefaults> reader = OBUserDefaults::sharedResourcesDomain("com.orivane.folians");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->stringForKey("lastTitle"), "Moby Dick");
    EXPECT_EQ(reader->integerForKey("pages"), 42);
    EXPECT_TRUE(reader->boolForKey("nightMode"));
    EXPECT_EQ(reader->arrayForKey("list").size(), 2u);
    // …and sees a later write of the first.
    writer->removeObjectForKey("pages");
    EXPECT_TRUE(reader->objectForKey("pages").isNull());
    EXPECT_FALSE(OBUserDefaults::sharedResourcesDomain("com.orivane.nobody"));
}

TEST(OBUserDefaults, RegisteredDefaultsAndThePreferenceReaders) {
    OBTemporaryDeviceRoot root;
    Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName("com.orivane.demo-settings");
    d->registerDefaults({{"fontSize", OBValue(14)}, {"theme", OBValue("white")}});
    EXPECT_EQ(d->integerForKey("fontSize"), 14);
    d->setInteger(18, "fontSize");
    EXPECT_EQ(d->integerForKey("fontSize"), 18);
    EXPECT_EQ(d->dictionaryRepresentation()["theme"].string(), "white");
    EXPECT_FALSE(d->persistentDomain().contains("theme"));

    // The boolean reader takes only booleans; callers fall back to the integer reader.
    struct Case {
        OBValue stored;
        std::optional<bool> asBoolean;
        std::optional<int64_t> asInteger;
    };
    const Case cases[] = {
        {OBValue(true), true, std::nullopt},     {OBValue("YES"), true, std::nullopt},
        {OBValue("false"), false, std::nullopt}, {OBValue(1), std::nullopt, 1},
        {OBValue("7"), std::nullopt, 7},          {OBValue("seven"), std::nullopt, std::nullopt},
        {OBValue(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        d->setObject(c.stored, "FoliansDisableStore");
        EXPECT_EQ(d->booleanValueForKey("FoliansDisableStore"), c.asBoolean) << c.stored.description();
        EXPECT_EQ(d->integerValueForKey("FoliansDisableStore"), c.asInteger) << c.stored.description();
    }
}

TEST(OBUserDefaults, ChangesAreObservedAndAnnounced) {
    OBTemporaryDeviceRoot root;
    Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName("com.orivane.observed");
    std::vector<std::string> seen;
    auto token = obObserve(d.get(), "brightness", OBKeyValueObservingOptionNew | OBKeyValueObservingOptionOld,
                           [&](OBObject*, const OBDictionary& change) {
                               seen.push_back(change["old"].stringValue() + ">" + change["new"].stringValue());
                           });
    int posted = 0;
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBUserDefaultsDidChangeNotification, d.get(), nullptr, [&](OBNotification*) { ++posted; });
    d->setDouble(0.5, "brightness");
    d->setDouble(0.75, "brightness");
    EXPECT_EQ(seen, (std::vector<std::string>{">0.5", "0.5>0.75"}));
    EXPECT_EQ(posted, 2);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST(OBUserDefaults, SynchronizeReportsAFolderItCannotWrite) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.makeFolder("/var/mobile/Library/Preferences");
    // A read-only folder refuses the write; root ignores permissions, so there a file
    // stands where the folder should be.
    bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        OBFileManager::defaultManager()->removeItemAtPath(folder);
        OBFileManager::defaultManager()->createFileAtPath(folder, OBData());
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName("com.orivane.locked");
    d->setBool(true, "flag");
    EXPECT_FALSE(d->synchronize());
    EXPECT_TRUE(d->boolForKey("flag"));  // the change is kept in memory
    if (asRoot) {
        OBFileManager::defaultManager()->removeItemAtPath(folder);
        root.makeFolder("/var/mobile/Library/Preferences");
    } else {
        ::chmod(folder.c_str(), 0755);
    }
    EXPECT_TRUE(d->synchronize());
    EXPECT_TRUE(OBUserDefaults::sharedResourcesDomain("com.orivane.locked")->boolForKey("flag"));
}

TEST(OBUserDefaults, DomainNamesStayInsideThePreferencesFolder) {
    OBTemporaryDeviceRoot root;
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/Preferences");
    for (const char* name : {"../../../escape", "a/b", ".."}) {
        std::string path = OBUserDefaults::pathForDomain(name);
        EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << name;
        EXPECT_EQ(path.find('/', folder.size() + 1), std::string::npos) << name;
    }
}

TEST(OBUserDefaults, AChangeIsMadeOnWhatAnotherInstanceWroteEvenWithinTheClocksTick) {
    OBTemporaryDeviceRoot root;
    Ref<OBUserDefaults> first = OBUserDefaults::makeWithSuiteName("com.orivane.vendord");
    Ref<OBUserDefaults> second = OBUserDefaults::makeWithSuiteName("com.orivane.vendord");
    first->setBool(true, "cellular");
    ASSERT_TRUE(second->boolForKey("cellular"));
    std::string path = OBUserDefaults::pathForDomain("com.orivane.vendord");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The same size and, as the file system's coarse clock may give, the same modification time.
    first->setBool(false, "cellular");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_FALSE(second->boolForKey("cellular")) << "a read sees the other instance's write";
    second->setObject(OBValue(7), "collected");

    Ref<OBUserDefaults> reader = OBUserDefaults::makeWithSuiteName("com.orivane.vendord");
    EXPECT_FALSE(reader->boolForKey("cellular")) << "the second instance's change kept the first's";
    EXPECT_EQ(reader->integerForKey("collected"), 7);
}

TEST(OBUserDefaults, InstancesChangingOneDomainAtOnceLoseNoChange) {
    OBTemporaryDeviceRoot root;
    constexpr int kThreads = 4, kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName("com.orivane.shared");
            for (int k = 0; k < kKeys; ++k) d->setInteger(k, "t" + std::to_string(t) + "k" + std::to_string(k));
        });
    for (std::thread& t : threads) t.join();
    OBDictionary all = OBUserDefaults::makeWithSuiteName("com.orivane.shared")->persistentDomain();
    EXPECT_EQ(all.size(), size_t(kThreads * kKeys));
}

TEST(OBUserDefaults, InstancesShareOneReadingOfADomainFileUntilItsStampChanges) {
    OBTemporaryDeviceRoot root;
    const std::string domain(OBGlobalDomain), path = OBUserDefaults::pathForDomain(OBGlobalDomain);
    OBUserDefaults::makeWithSuiteName(domain)->setObject(OBValue::array({"fr"}), OBLanguagesKey);
    auto bytesOf = [](const char* language) {
        return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(OBDictionary{{std::string(OBLanguagesKey), OBValue::array({language})}}), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    };
    auto firstLanguage = [&] { return OBUserDefaults::makeWithSuiteName(domain)->arrayForKey(OBLanguagesKey).front().string(); };
    ASSERT_EQ(firstLanguage(), "fr");

    // Other bytes written into the file in place, its size, inode and modification time kept: what a fresh
    // instance answers tells whether it opened the file again.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const OBData german = bytesOf("de");
    ASSERT_EQ(german.length(), size_t(before.st_size));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, german.bytes(), german.length()), ssize_t(german.length()));
    ::close(fd);
    const struct timespec kept[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kept, 0), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(firstLanguage(), "fr") << "lookup " << i << " read the unchanged file again";
    EXPECT_TRUE(OBUserDefaults::makeWithSuiteName("com.orivane.absent")->objectForKey("any").isNull());

    // A new stamp is a change: every instance, old or new, reads it.
    Ref<OBUserDefaults> older = OBUserDefaults::makeWithSuiteName(domain);
    ASSERT_EQ(older->arrayForKey(OBLanguagesKey).front().string(), "fr");
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(firstLanguage(), "de");
    EXPECT_EQ(older->arrayForKey(OBLanguagesKey).front().string(), "de");
    // A change one instance makes reaches the others at once.
    OBUserDefaults::makeWithSuiteName(domain)->setObject(OBValue::array({"it"}), OBLanguagesKey);
    EXPECT_EQ(older->arrayForKey(OBLanguagesKey).front().string(), "it");
    EXPECT_EQ(firstLanguage(), "it");
}
