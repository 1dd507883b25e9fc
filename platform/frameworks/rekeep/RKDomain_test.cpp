/*
 * Pins down how domains are named, rooted, loaded and checked. The first tests build single
 * domains by hand and look at name parsing, path sets and root descriptors. The later ones load
 * the system domains, both as a dictionary by name and as an ordered list, and feed small property
 * lists to the checker to see which problem it reports and how many domains it keeps.
 */
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

TEST(RKDomain, KindsComeFromTheName) {
    // The container is what follows one of the three app prefixes, so AppDomainGroup-group.x gives
    // group.x. A bare AppDomain- has nothing after the dash and gives none. The two system
    // container prefixes give no container either; they only set their own flag.
    struct Case { const char* name; std::optional<std::string> container; bool system, shared; };
    const Case cases[] = {
        {"AppDomain-com.orivane.books", "com.orivane.books", false, false},
        {"AppDomainGroup-group.x", "group.x", false, false},
        {"AppDomainPlugin-com.x.share", "com.x.share", false, false},
        {"AppDomain-", std::nullopt, false, false},
        {"HomeDomain", std::nullopt, false, false},
        {"SysContainerDomain-com.x", std::nullopt, true, false},
        {"SysSharedContainerDomain-systemgroup.x", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RKDomain::containerIDWithName(c.name), c.container) << c.name;
        // Without a root, any name that yields a container counts as an uninstalled app, which is
        // why the container column also serves as the expected answer below.
        auto d = RKDomain::domainWithName_rootPath(c.name, std::nullopt);
        EXPECT_EQ(d->isUninstalledAppDomain(), c.container.has_value()) << c.name;
        EXPECT_EQ(d->isSystemContainerDomain(), c.system) << c.name;
        EXPECT_EQ(d->isSystemSharedContainerDomain(), c.shared) << c.name;
    }
    // The same kind of name with a root is no longer uninstalled. The trailing slash is dropped
    // from the stored root, so code that joins paths to it has to add its own.
    auto installed = RKDomain::domainWithName_rootPath("AppDomain-a", "/var/mobile/Containers/a/");
    EXPECT_FALSE(installed->isUninstalledAppDomain());
    EXPECT_EQ(installed->rootPath(), "/var/mobile/Containers/a");
    // Domains order by name here: A is a prefix of AppDomain-a and so comes first.
    EXPECT_LT(RKDomain::domainWithName_rootPath("A", std::nullopt)->compare(installed.get()), 0);
}

TEST(RKDomainPathSets, AnEntryCoversThePathsBelowIt) {
    // Matching goes by whole components. Library/Caches/a/b is covered because an entry is one of
    // its parents, Library is not because it lies above the entry, and Library/CachesX is not
    // although it begins with the same characters.
    const RKDomain::PathSet set = {"Library/Caches", "Media"};
    const std::pair<const char*, bool> cases[] = {
        {"Library/Caches", true}, {"Library/Caches/a/b", true}, {"Library", false},
        {"Library/CachesX", false}, {"Media/x", true}, {"", false},
    };
    for (auto [path, covered] : cases) EXPECT_EQ(pathComponentExistsInSet(path, set), covered) << path;
    EXPECT_TRUE(pathComponentExistsInSet("any/thing", {""}));
    // Only b is in both sets and drops out; d, which the first set lacks, changes nothing.
    EXPECT_EQ(minusPathSet({"a", "b", "c"}, {"b", "d"}), (RKDomain::PathSet{"a", "c"}));
}

TEST(RKDomainPathSets, RootDescriptorIsReachedWithoutLinks) {
    OBTemporaryDeviceRoot root;
    // The target of the link has to exist, so that the failure expected for LinkDomain comes from
    // the link and not from a missing folder.
    root.makeFolder("/var/mobile/Real");
    ASSERT_EQ(::symlink(RKFileSystemRepresentation("/var/mobile/Real").c_str(),
                        RKFileSystemRepresentation("/var/mobile/Link").c_str()), 0);
    auto real = RKDomain::domainWithName_rootPath("RealDomain", "/var/mobile/Real");
    int fd = real->fileDescriptorWithSnapshotPath(std::nullopt);
    EXPECT_GE(fd, 0);
    // Asking again must give the same number. Opening the folder a second time while the first
    // descriptor is still open would give a different one.
    EXPECT_EQ(real->fileDescriptorWithSnapshotPath(std::nullopt), fd);
    EXPECT_EQ(RKDomain::domainWithName_rootPath("LinkDomain", "/var/mobile/Link")->fileDescriptorWithSnapshotPath(std::nullopt), -1);
    // A domain without a root has nothing to open and answers -1 too, the same value as for a root
    // that is a link.
    EXPECT_EQ(RKDomain::domainWithName_rootPath("AppDomain-x", std::nullopt)->fileDescriptorWithSnapshotPath(std::nullopt), -1);
}

TEST(RKDomain, SystemDomainsComeFromTheDataFileAsNewObjectsEachTime) {
    OBDictionary domains = RKDomain::systemDomainsByName();
    for (const char* name : {"HomeDomain", "MediaDomain", "BooksDomain", "SystemPreferencesDomain", "RootDomain"})
        EXPECT_TRUE(domains[name].objectAs<RKDomain>()) << name;
    auto books = domains["BooksDomain"].objectAs<RKDomain>();
    EXPECT_EQ(books->rootPath(), "/var/mobile/Media/Books");
    EXPECT_EQ(books->relativePathsToBackup(), RKDomain::PathSet{""});
    auto home = domains["HomeDomain"].objectAs<RKDomain>();
    // The framework's own log, cache and restore folders, and what other domains cover, stay out.
    for (const char* out : {"Library/Logs", "Library/Caches", "Library/Rekeep", "Media", "Containers"})
        EXPECT_TRUE(home->relativePathsNotToBackup().count(out)) << out;
    // A second call builds other objects for the same names, so system domains can't be compared
    // by pointer. The home reference keeps the first object alive, which rules out its address
    // being reused by the new one.
    EXPECT_NE(RKDomain::systemDomainsByName()["HomeDomain"].objectAs<RKDomain>(), home);
}

TEST(RKDomain, SystemDomainsLoadCheckedWithEveryField) {
    std::vector<Ref<RKDomain>> domains = RKDomain::systemDomains();
    // Equal sizes show that no two listed domains share a name, since a repeated name would
    // collapse into one dictionary key.
    ASSERT_EQ(domains.size(), RKDomain::systemDomainsByName().size());
    EXPECT_EQ(domains.front()->name(), "BooksDomain");  // before the folders above it
    auto home = RKDomain::systemDomainsByName()["HomeDomain"].objectAs<RKDomain>();
    for (const char* out : {"Applications", "Library/Logs"}) EXPECT_TRUE(home->relativePathsNotToBackup().count(out)) << out;
    EXPECT_TRUE(home->relativePathsNotToRestore().count("Library/Caches"));
    EXPECT_EQ(home->relativePathTallyfoldGroups()["Library/Preferences"], OBValue("Preferences"));
}

TEST(RKDomain, ADataFileIsCheckedBeforeItsDomainsAreTaken) {
    // Each case holds the entries of a property list array, the one problem expected and the
    // number of domains kept. With two entries named A, one stays. The root var/a fails for want
    // of a leading slash, and /var/../etc fails although it has one, because of its parent step.
    // In the last case B at /a/b is reported for lying under A, yet both are kept.
    struct Case {
        const char* entries;
        const char* problem;
        size_t kept;
    } cases[] = {
        {"<dict><key>Name</key><string>A</string><key>RootPath</key><string>/a</string></dict>"
         "<dict><key>Name</key><string>A</string><key>RootPath</key><string>/b</string></dict>",
         "A: named twice", 1},
        {"<dict><key>Name</key><string>A</string><key>RootPath</key><string>var/a</string></dict>",
         "A: root is no absolute path", 0},
        {"<dict><key>Name</key><string>A</string><key>RootPath</key><string>/var/../etc</string></dict>",
         "A: root is no absolute path", 0},
        {"<dict><key>Name</key><string>A</string><key>RootPath</key><string>/a</string>"
         "<key>RelativePathsNotToBackup</key><array><string>x/../../etc</string></array></dict>",
         "A: RelativePathsNotToBackup holds an invalid relative path", 0},
        {"<dict><key>Name</key><string>A</string><key>RootPath</key><string>/a</string>"
         "<key>RelativePathsToRestore</key><array><string></string></array></dict>"
         "<dict><key>Name</key><string>B</string><key>RootPath</key><string>/a/b</string></dict>",
         "B: lies under A, which restores all of it", 2},
    };
    for (const Case& c : cases) {
        std::string text = std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>") + c.entries + "</array></plist>";
        std::vector<std::string> problems;
        auto domains = RKDomain::checkedDomainDescriptions(OBData(text.data(), text.size()), &problems);
        // This has to be an ASSERT: with no problem reported, the next line would read past the
        // end of an empty vector.
        ASSERT_EQ(problems.size(), 1u) << c.problem;
        EXPECT_EQ(problems[0], c.problem);
        EXPECT_EQ(domains.size(), c.kept) << c.problem;  // sound domains are still taken
    }
}
