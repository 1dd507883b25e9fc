/*
 * Builds URLs from unescaped parts and takes finished ones apart. The first test sets parts on an
 * empty object and compares the text that string() joins from them; the second starts from text,
 * or from a relative URL with its base, and reads the parts back decoded.
 */
#include "platform/core/OBURLComponents.h"

#include <gtest/gtest.h>

TEST(OBURLComponents, BuildsURLsWithEscapedParts) {
    auto c = OBURLComponents::make();
    c->setScheme("audiobook");
    c->setHost("medialibrary");
    // Inside a value the characters & = + # are escaped, since bare ones could be read as part of
    // the query's own syntax. The item without a value becomes a bare "flag" with no equals sign.
    c->setQueryItems(std::vector<OBURLQueryItem>{{"albumTitle", "Tom & Jerry = 1+1 #2"}, {"flag", std::nullopt}});
    EXPECT_EQ(c->string(), "audiobook://medialibrary?albumTitle=Tom%20%26%20Jerry%20%3D%201%2B1%20%232&flag");
    Ref<OBURL> url = c->URL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryItems()[0].value, "Tom & Jerry = 1+1 #2");

    auto file = OBURLComponents::make();
    file->setScheme("folians");
    file->setHost("bookid");
    // The question mark belongs to the path, so it turns into %3F; left bare it would begin the
    // query.
    file->setPath("/abc def/OPS/x?.xhtml");
    file->setFragment("epubcfi(/6/4!/2)");
    EXPECT_EQ(file->string(), "folians://bookid/abc%20def/OPS/x%3F.xhtml#epubcfi(/6/4!/2)");
    file->setPercentEncodedPath("relative");
    EXPECT_EQ(file->string(), std::nullopt);  // a relative path cannot follow a host
    EXPECT_FALSE(file->URL());

    auto v6 = OBURLComponents::make();
    v6->setScheme("http");
    // The host is given without brackets and string() adds them, which keeps the address's colons
    // apart from the one before the port.
    v6->setHost("::1");
    v6->setPort(8080);
    v6->setUser("a@b");
    EXPECT_EQ(v6->string(), "http://a%40b@[::1]:8080");
}

TEST(OBURLComponents, TakesURLsApart) {
    auto c = OBURLComponents::componentsWithString("folians://u:p@bookid:7/a%20b?reason=purchase-approved&x=%26#frag");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->scheme(), "folians");
    EXPECT_EQ(c->user(), "u");
    EXPECT_EQ(c->password(), "p");
    EXPECT_EQ(c->host(), "bookid");
    EXPECT_EQ(c->port(), 7);
    EXPECT_EQ(c->path(), "/a b");
    EXPECT_EQ(c->percentEncodedPath(), "/a%20b");
    EXPECT_EQ(c->queryItems(), (std::vector<OBURLQueryItem>{{"reason", "purchase-approved"}, {"x", "&"}}));
    EXPECT_EQ(c->fragment(), "frag");
    // Setting no items takes away the question mark too.
    c->setQueryItems(std::nullopt);
    EXPECT_EQ(c->string(), "folians://u:p@bookid:7/a%20b#frag");
    EXPECT_FALSE(OBURLComponents::componentsWithString("not a url"));

    Ref<OBURL> base = OBURL::URLWithString("http://a/b/c");
    auto resolved = OBURLComponents::componentsWithURL_resolvingAgainstBaseURL(OBURL::URLWithString_relativeToURL("d?e", base), true);
    EXPECT_EQ(resolved->string(), "http://a/b/d?e");
    auto relative = OBURLComponents::componentsWithURL_resolvingAgainstBaseURL(OBURL::URLWithString_relativeToURL("d?e", base), false);
    EXPECT_EQ(relative->string(), "d?e");
}
