/*
 * Reads one web widget per table row and checks the three policies that follow from its attributes
 * and the package version, in both the paginated and the flow body.
 */
#include "app/import/widgets/PFXWebWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// The rows pin the defaults as well as the settings: network access is on unless refused, and an
// empty notification attribute counts as no. Versions 1.01 and 1.02 stand on either side of the
// plist limit.
TEST(PFXWebWidget, PoliciesFromTheAttributesAndThePackagesVersion) {
    struct Case {
        const char* attributes;
        double version;
        bool network, ignorePlist;
        int32_t exposure;
    } cases[] = {
        {"", 2.2, true, false, 0},
        {"allow-network-access=\"no\"", 2.2, false, false, 0},
        {"allow-network-access=\"yes\"", 2.2, true, false, 0},
        {"data-notifies-on-ready=\"yes\"", 2.2, true, false, 1},
        {"data-notifies-on-ready=\"\"", 2.2, true, false, 0},
        {"", 1.01, true, true, 0},
        {"", 1.02, true, false, 0},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("html", c.attributes, ""), c.version);
        for (RVWPStorage* body : {read.paginated(), read.flow()}) {
            auto* web = read.first<HXWWebInfo>(body);
            ASSERT_TRUE(web) << c.attributes;
            EXPECT_EQ(web->allowNetworkAccess(), c.network) << c.attributes;
            // The version is printed too, since several rows share empty attributes and could not
            // be told apart by those alone.
            EXPECT_EQ(web->ignoreInfoPlist(), c.ignorePlist) << c.attributes << " " << c.version;
            EXPECT_EQ(web->exposurePolicy(), c.exposure) << c.attributes;
        }
    }
}

}  // namespace
