/*
 * Runs the load filter over a table of URL strings, then over file paths with a temporary folder
 * standing as the app's main bundle.
 */
#include "app/reader/webutil/IsOkForBookToLoad.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include <gtest/gtest.h>

TEST(IsOkForBookToLoad, OnlyBookSchemesAndDataImagesPass) {
    struct Case { const char* url; bool ok; };
    // The scheme and the image type match in any letter case. "data:image/,x" fails because the
    // type must be longer than the six characters of "image/".
    const Case cases[] = {
        {"folians://KEY/OPS/ch1.xhtml", true},
        {"FOLIANS://KEY/OPS/ch1.xhtml", true},
        {"foliansImg://KEY/OPS/a.png", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"DATA:IMAGE/SVG+XML,%3Csvg%2F%3E", true},
        {"data:text/html,%3Cscript%3Ealert(1)%3C%2Fscript%3E", false},
        {"data:,plain", false},
        {"data:image/,x", false},
        {"http://example.com/a.css", false},
        {"https://example.com/", false},
        {"file:///etc/passwd", false},
        {"mailto:a@b.c", false},
        {"javascript:alert(1)", false},
        {"about:blank", false},
        {"OPS/ch1.xhtml", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOkForBookToLoad(OBURL::URLWithString(c.url).get()), c.ok) << c.url;
    EXPECT_TRUE(IsOkForBookToLoad(nullptr));
}

TEST(IsOkForBookToLoad, FilesPassOnlyInsideTheAppsBundle) {
    OBTemporaryDeviceRoot root;
    const std::string bundlePath = root.makeFolder("/Applications/Folians.app");
    Ref<OBBundle> before(OBBundle::mainBundle());  // held: replacing the main bundle lets it go
    // The filter asks for the main bundle on each file URL, so it must be in place before the
    // cases run.
    OBBundle::setMainBundle(OBBundle::bundleWithPath(bundlePath));
    struct Case { std::string path; bool ok; };
    // The ".." in the second path resolves to a file still inside the bundle. The fourth path only
    // shares the bundle's leading characters, without the slash, and the bundle folder itself is
    // not a file inside it.
    const Case cases[] = {
        {bundlePath + "/user_stylesheet_base.css", true},
        {bundlePath + "/sub/../epubLayout.plist", true},
        {bundlePath + "/../Other.app/x.css", false},
        {bundlePath + "x/evil.css", false},
        {bundlePath, false},
        {root.path() + "/var/mobile/Media/Books/a.xhtml", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOkForBookToLoad(OBURL::fileURLWithPath(c.path).get()), c.ok) << c.path;
    // Puts the earlier bundle back for tests that run later in the same process.
    OBBundle::setMainBundle(before);
}
