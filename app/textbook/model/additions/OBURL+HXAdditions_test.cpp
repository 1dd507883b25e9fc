/*
 * Runs sample links through both the direct call and the registered method, which must agree,
 * after adding a simple identifier lookup to the URL class.
 */
#include "OBURL+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

// The outside frameworks' reading of a library link's identifier: "id=" in the query.
OBValue assetIDFromURL(OBObject*, OBSel, Ref<OBURL> url) {
    // Only a query that starts with "id=" counts: "id=BOOK-1" gives "BOOK-1", anything else an
    // empty string.
    const std::string query = url ? url->query().value_or("") : std::string();
    return OBValue(query.rfind("id=", 0) == 0 ? query.substr(3) : std::string());
}

}  // namespace

TEST(OBURL_HXAdditions, LinksForTheEnginesDelegate) {
    // The shared registry outlives the test, so the static adds the class function once even if
    // the test is repeated, and does so before the first link is tried.
    static bool once = [] {
        OBRegistry::shared().extend<OBURL>().classFunction("assetIDFromURL:", &assetIDFromURL);
        return true;
    }();
    (void)once;
    const std::pair<const char*, bool> cases[] = {
        {"folians:?id=BOOK-1", true},            // a book in the library, even without a host
        {"FOLIANS:/OPS/chapter1.xhtml", false},  // neither identifier nor host
        {"http://example.org/page", true},
        {"HTTPS://example.org/page", true},
        {"mailto:someone@example.org", true},
        {"ftp://example.org/file", false},
    };
    for (const auto& [link, expected] : cases) {
        Ref<OBURL> url = OBURL::URLWithString(link);
        ASSERT_TRUE(url) << link;
        EXPECT_EQ(hx_shouldSharedAppDelegateHandleURL(url.get()), expected) << link;
        EXPECT_EQ(obSend<bool>(url.get(), obSel("hx_shouldSharedAppDelegateHandleURL")), expected) << link;
    }
    EXPECT_FALSE(hx_shouldSharedAppDelegateHandleURL(nullptr));
}
