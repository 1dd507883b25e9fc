/*
 * Checks how the restore's domain manager answers a domain name: from the settings context's known
 * domains, from the container name itself, with no domain, or with an RKException. Each test
 * builds a RestoreDomains and asks through domainForName. No restore is run, so the manager works
 * without a loaded manifest.
 */
#include "arkivo/engine/RKDriveRestoreDomainManager.h"

#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// The root is declared first, so it is set up before the context and engine and destroyed after
// them. Application IDs go into the context before the engine is made from it. The domains pointer
// is borrowed from the engine and must not be used after it.
struct RestoreDomains {
    OBTemporaryDeviceRoot root;
    Ref<RKDriveSettingsContext> context = RKDriveSettingsContext::defaultSettingsContext();
    Ref<RKDriveRestoreEngine> engine;
    RKDomainManager* domains = nullptr;
    explicit RestoreDomains(std::optional<std::set<std::string>> apps = std::nullopt) {
        context->setApplicationIDs(std::move(apps));
        engine = RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(context.get(), RKDebugContext::make().get());
        domains = engine->domainManager();
    }
};

}  // namespace

TEST(RKDriveRestoreDomainManager, KnownDomainsComeFromTheSettingsContextWithoutALog) {
    RestoreDomains d;
    OBLogCapture log;
    Ref<RKDomain> books = d.domains->domainForName("BooksDomain");
    ASSERT_TRUE(books);
    EXPECT_EQ(books->rootPath(), "/var/mobile/Media/Books");
    EXPECT_FALSE(log.contains("Creating"));
}

TEST(RKDriveRestoreDomainManager, SystemContainersLieUnderFixedFoldersAndRestoreTheirWholeRoot) {
    RestoreDomains d;
    struct Case {
        const char* name;
        const char* root;
    } cases[] = {
        {"SysContainerDomain-com.orivane.sys", "/var/mobile/Library/Backup/SystemContainers/Data/com.orivane.sys"},
        {"SysSharedContainerDomain-group.sys", "/var/mobile/Library/Backup/SystemContainers/Shared/group.sys"},
    };
    for (const Case& c : cases) {
        Ref<RKDomain> domain = d.domains->domainForName(c.name);
        ASSERT_TRUE(domain) << c.name;
        EXPECT_EQ(domain->rootPath(), c.root);
        // The set holds one entry, the empty relative path, which stands for the container's root
        // and so for everything under it.
        EXPECT_EQ(domain->relativePathsToRestoreOnly(), RKDomain::PathSet{""});
        EXPECT_TRUE(domain->relativePathsToBackupAndRestore().empty());
        EXPECT_FALSE(domain->shouldDigest());
        EXPECT_EQ(d.domains->domainForName(c.name).get(), domain.get()) << "asked again, the same object";
    }
}

TEST(RKDriveRestoreDomainManager, AppContainersOutsideTheRestoreHaveNoRootAndUnrecordedOnesNone) {
    RestoreDomains d(std::set<std::string>{"com.kept"});
    Ref<RKDomain> left = d.domains->domainForName("AppDomain-com.left");
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->hasRootPath());
    // Capturing starts after the com.left lookup, so the message checked below can only come from
    // com.kept.
    OBLogCapture log;
    EXPECT_FALSE(d.domains->domainForName("AppDomain-com.kept")) << "no container record in the backup";
    EXPECT_FALSE(d.domains->domainForName("AppDomain-com.kept")) << "looked up again, still none";
    EXPECT_TRUE(log.contains("Container domain AppDomain-com.kept without an entry in manifest properties"));
}

TEST(RKDriveRestoreDomainManager, NamesThatAreNoPlainContainerNamesRaiseCode11) {
    RestoreDomains d;
    // The first name has no known domain or container prefix; the others carry an identifier that
    // is ".." or contains a slash, which could lead out of the folder it is joined to.
    const char* names[] = {"NoSuchDomain", "SysContainerDomain-..", "SysContainerDomain-a/b",
                           "AppDomain-../../etc", "SysSharedContainerDomain-x/../../y"};
    for (const char* name : names) {
        try {
            d.domains->domainForName(name);
            ADD_FAILURE() << name << " was taken";
        } catch (const RKException& exception) {
            EXPECT_EQ(exception.error()->code(), RKErrorCodeMalformed) << name;
        }
    }
}
