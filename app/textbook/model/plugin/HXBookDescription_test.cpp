// The book description with the plug-in's asset record: what it reads through the asset.
#include "app/textbook/model/HXBookDescription.h"

#include "HXPluginTesting.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using namespace hxplugintest;

// Follows one package file through its shared life: two lookups while it is held, its release, a
// rewrite on disk and a second read, then the requests that must give nothing.
TEST(HXBookDescription, PackageFilesAreSharedWhileHeldAndReadAgainAfter) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    const std::string folder = makeBook(root.path() + "/Data.folians", "book-info-uuid=DATA\n");
    std::ofstream(folder + "/page.xhtml") << "<p>one</p>";
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithURL(OBURL::fileURLWithPath(folder).get());
    ASSERT_TRUE(description);
    Ref<RVPData> first = description->dataForDocRelativePath_context("page.xhtml", nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data().toString(), "<p>one</p>");
    // The absolute URL and the relative path must lead to the same object, not to two equal
    // copies.
    EXPECT_EQ(description->dataForAbsoluteURL_context(OBURL::fileURLWithPath(folder + "/page.xhtml").get(), nullptr), first);
    Weak<RVPData> weak(first);
    // This drops the test's last strong reference, so anything still alive would be held by the
    // description.
    first = nullptr;
    EXPECT_FALSE(weak.lock());  // the cache does not keep it alive
    // Rewriting the file after the release makes the next result telling: "two" can only come from
    // a fresh read.
    std::ofstream(folder + "/page.xhtml") << "<p>two</p>";
    Ref<RVPData> again = description->dataForDocRelativePath_context("page.xhtml", nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data().toString(), "<p>two</p>");
    EXPECT_FALSE(description->dataForDocRelativePath_context("", nullptr));
    EXPECT_FALSE(description->dataForDocRelativePath_context("missing.xhtml", nullptr));
    // This path leads back to a file that exists, so the empty result shows that the parent step
    // itself is refused.
    EXPECT_FALSE(description->dataForDocRelativePath_context("../Data.folians/page.xhtml", nullptr));
    EXPECT_FALSE(description->dataForAbsoluteURL_context(nullptr, nullptr));
}
