#include "platform/frameworks/rekeep/RKDomain.h"

#include <gtest/gtest.h>

TEST(RKDomain, KindsComeFromTheName) {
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
        auto d = RKDomain::domainWithName_rootPath(c.name, std::nullopt);
        EXPECT_EQ(d->isUninstalledAppDomain(), c.container.has_value()) << c.name;
        EXPECT_EQ(d->isSystemContainerDomain(), c.system) << c.name;
        EXPECT_EQ(d->isSystemSharedContainerDomain(), c.shared) << c.name;
    }
    auto installed = RKDomain::domainWithName_rootPath("AppDomain-a", "/var/mobile/Containers/a/");
    EXPECT_FALSE(installed->isUninstalledAppDomain());
    EXPECT_EQ(installed->rootPath(), "/var/mobile/Containers/a");
    EXPECT_LT(RKDomain::domainWithName_rootPath("A", std::nullopt)->compare(installed.get()), 0);
}
