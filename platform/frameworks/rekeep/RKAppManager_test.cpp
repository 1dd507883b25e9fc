#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/system/PSContainerManager.h"

#include <gtest/gtest.h>

// Loading goes through the settings context's wrapper: its tests are the agent's, beside the wrapper.
TEST(RKAppManager, WithoutAWrapperLoadingFailsWithCode1) {
    Ref<RKContainer> notAContext = RKContainer::make("x", RKContainer::TypeApp, "/x");
    for (const OBObject* context : {static_cast<const OBObject*>(nullptr), static_cast<const OBObject*>(notAContext.get())}) {
        Ref<OBError> error;
        EXPECT_FALSE(RKAppManager::appManagerWithSettingsContext(context)->loadAppsWithSafeHarbors_error(true, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 1);
    }
}

TEST(RKAppManager, ContainerTypesAndContentClassesMapBothWays) {
    const std::pair<int32_t, int64_t> cases[] = {
        {RKContainer::TypeApp, PSContainerClassApplicationData},   {RKContainer::TypePlugin, PSContainerClassPlugInData},
        {RKContainer::TypeGroup, PSContainerClassApplicationGroup}, {RKContainer::TypeSystem, PSContainerClassSystem},
        {RKContainer::TypeSystemShared, PSContainerClassSystemGroup}, {0, 0},
    };
    for (auto [type, contentClass] : cases) {
        EXPECT_EQ(RKAppManager::contentClassForContainerType(type), contentClass) << type;
        EXPECT_EQ(RKAppManager::containerTypeForContentClass(contentClass), type) << type;
    }
}
