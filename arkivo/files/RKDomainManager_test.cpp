/*
 * Checks name look-up, path look-up and redirects on small hand-made catalogues, then path look-up
 * on the system's own domains. The helper builds a domain from a name, a root and its restore
 * paths; without restore paths a domain can be found by name but not by path. Comparisons of
 * domains with == on their references check that the same object comes back, not merely one of the
 * same name.
 */
#include "arkivo/files/RKDomainManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <gtest/gtest.h>

namespace {
Ref<RKDomain> domain(const char* name, std::optional<std::string> root, RKDomain::PathSet restore = {}) {
    auto d = RKDomain::domainWithName_rootPath(name, std::move(root));
    d->setRelativePathsToRestore(std::move(restore));
    return d;
}
}  // namespace

TEST(RKDomainManager, NamesHeldMadeOnDemandOrRefused) {
    auto home = domain("HomeDomain", "/var/mobile");
    auto manager = RKDomainManager::make({domain("HomeDomain", "/old"), home});
    EXPECT_EQ(manager->domainForName("HomeDomain"), home) << "the later domain of a name wins";
    auto app = manager->domainForName("AppDomain-com.x");
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isUninstalledAppDomain());
    // The second request must return the domain made by the first, which shows that it was kept.
    EXPECT_EQ(manager->domainForName("AppDomain-com.x"), app);
    EXPECT_TRUE(manager->containsDomainName("AppDomain-com.x"));
    try {
        manager->domainForName("NoSuchDomain");
        ADD_FAILURE();
    } catch (const RKException& e) {
        EXPECT_EQ(e.error()->code(), 11);
        EXPECT_EQ(e.error()->localizedDescription(), "Unknown domain: NoSuchDomain");
    }
    EXPECT_TRUE(RKDomainManager::make({})->allDomains().empty());
    auto all = manager->allDomains();
    // The two HomeDomain entries count as one, and the application's domain made above is the
    // other. It was added last but sorts first by name.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "AppDomain-com.x");

    OBAssertionCapture capture;
    manager->addDomain(domain("HomeDomain", "/x").get());
    EXPECT_TRUE(capture.contains("Domain already exists: HomeDomain"));
}

TEST(RKDomainManager, PathsFindTheirDomainThroughRestorePrefixes) {
    auto manager = RKDomainManager::make({domain("HomeDomain", "/var/mobile", {"Library", "Media/Books"})});
    // A sentinel: the misses below must leave the caller's string alone.
    std::string relative = "untouched";
    // The misses differ in cause: the root itself, a sibling folder whose name merely starts like
    // the root, a folder with no restore path, and "Media/a", where only "Media/Books" is listed.
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobile", &relative));
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobileX/Library/a", &relative));
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobile/Documents/a", &relative));
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobile/Media/a", &relative));
    EXPECT_EQ(relative, "untouched");
    auto found = manager->domainForPath_relativePath("/var/mobile/Library/Preferences/a.plist", &relative);
    ASSERT_TRUE(found);
    EXPECT_EQ(relative, "Library/Preferences/a.plist");
    // The match needs two parts of the path, and a caller that wants only the domain may pass
    // null.
    EXPECT_TRUE(manager->domainForPath_relativePath("/var/mobile/Media/Books/b.epub", nullptr));
}

TEST(RKDomainManager, RedirectsArePlainStringPrefixes) {
    auto home = domain("HomeDomain", "/var/mobile");
    auto books = domain("BooksDomain", "/var/mobile/Media/Books");
    home->setRelativePathDomainRedirects(OBDictionary{{"Library/Foo", "BooksDomain"}, {"Library/Gone", "NoSuch"}});
    auto manager = RKDomainManager::make({home, books});
    // "Library/Foo" ends in the middle of the name "FooBar" and still redirects.
    EXPECT_EQ(manager->redirectDomain_forRelativePath(home.get(), "Library/FooBar/x"), books);
    EXPECT_EQ(manager->redirectDomain_forRelativePath(home.get(), "Library/Other"), home);
    // The prefix matches, but "NoSuch" is neither held nor the name of a container, so the
    // exception of domainForName passes through.
    EXPECT_THROW(manager->redirectDomain_forRelativePath(home.get(), "Library/Gone"), RKException);
}

TEST(RKDomainManager, SystemDomainsTakeBooksAndLeaveTheApplicationsFolderToContainers) {
    auto manager = RKDomainManager::make(RKDomain::systemDomains());
    std::string relative;
    // /var/mobile/Media/Books lies below the folders of other domains too. The answer must be the
    // books' own domain, with the path counted from its root and not from one above it.
    Ref<RKDomain> books = manager->domainForPath_relativePath("/var/mobile/Media/Books/x.epub", &relative);
    ASSERT_TRUE(books);
    EXPECT_EQ(books->name(), "BooksDomain");
    EXPECT_EQ(relative, "x.epub");
    EXPECT_EQ(manager->domainForPath_relativePath("/var/mobile/Media/Purchases/a.m4a", &relative)->name(), "MediaDomain");
    EXPECT_EQ(manager->domainForPath_relativePath("/var/mobile/Library/Preferences/a.plist", &relative)->name(),
              "HomeDomain");
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobile/Applications/AB12/Documents/a", &relative));
    // A root itself is no file of its domain.
    EXPECT_FALSE(manager->domainForPath_relativePath("/var/mobile/Media", &relative));
}
