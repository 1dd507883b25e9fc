#include "arkivo/plugins/list/RKBooksPlugin.h"

#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/core/OBAssertion.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKBooksPlugin, ManagedBooksStayOutOnlyWhenManagementSaysSo) {
    OBTemporaryDeviceRoot root;
    for (bool allowed : {true, false}) {
        ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureEnterpriseBookBackupAllowed,
                                                             allowed ? PSManagedBoolNoData : PSManagedBoolExplicitNo));
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 1);
        auto* manager = static_cast<RKDomainManager*>(engine->domainManagerObject());
        Ref<RKDomain> books = manager->domainForName("BooksDomain");
        ASSERT_TRUE(books);
        RKDomain::PathSet before = books->relativePathsNotToBackup();
        EXPECT_FALSE(RKBooksPlugin::make()->startingBackupWithEngine(engine.get()));
        RKDomain::PathSet expected = before;
        if (!allowed) expected.insert("Managed");
        EXPECT_EQ(manager->domainForName("BooksDomain")->relativePathsNotToBackup(), expected) << allowed;
    }
}

TEST(RKBooksPlugin, PathsAreMadeRelativeToTheDomainRoot) {
    Ref<RKDomain> domain = RKDomain::domainWithName_rootPath("BooksDomain", "/var/mobile/Media/Books");
    EXPECT_EQ(RKBooksPlugin::_standardizePath_fromDomain("/var/mobile/Media/Books/Managed/", domain.get()), "Managed");
    EXPECT_EQ(RKBooksPlugin::_standardizePath_fromDomain("Managed/./x", domain.get()), "Managed/x");
    OBAssertionCapture capture;
    RKBooksPlugin::_standardizePath_fromDomain("/var/mobile/Media/BooksX/a", domain.get());
    EXPECT_EQ(capture.reports().size(), 1u) << "a path outside the root is a broken precondition";
}
