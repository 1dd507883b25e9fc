/*
 * Checks ownership by letting local references go out of scope and looking at what survives: the
 * picture keeps its pop-up alive but not its panel provider.
 */
#include "HXImageInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <gtest/gtest.h>

TEST(HXImageInfo, HoldsItsPopUpAndNotItsPanelProvider) {
    Ref<HXImageInfo> info = HXImageInfo::makeWithContext_geometry_imageData(nullptr, RVDInfoGeometry::make(), nullptr);
    // Watches the pop-up without keeping it alive.
    Weak<OBObject> popUpGone;
    {
        Ref<OBObject> popUp = adopt(new OBObject());
        popUpGone = Weak<OBObject>(popUp.get());
        info->setPopUpInfo(popUp.get());
        info->setPopUpInfo(popUp.get());  // the same one again keeps the one hold
    }
    ASSERT_TRUE(popUpGone.lock());
    EXPECT_EQ(info->popUpInfo(), popUpGone.lock().get());
    // The picture has the last reference here, so clearing it must destroy the pop-up.
    info->setPopUpInfo(nullptr);
    EXPECT_FALSE(popUpGone.lock());

    {
        Ref<OBObject> provider = adopt(new OBObject());
        info->setPanelContentProvider(provider.get());
        EXPECT_EQ(info->panelContentProvider(), provider.get());
    }
    EXPECT_EQ(info->panelContentProvider(), nullptr);
}
