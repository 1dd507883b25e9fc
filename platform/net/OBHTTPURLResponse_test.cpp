/*
 * Builds responses from literal header fields and checks what the class derives from them: type,
 * encoding, length, filename and joined values. The table tests go through responseWith(), which
 * fixes the status at 200 and the version at HTTP/1.1, so that only the headers and the URL vary.
 * The last test fills an OBHTTPHeaderFields itself and so takes the other overload of the maker.
 */
#include "platform/net/OBHTTPURLResponse.h"

#include <gtest/gtest.h>

namespace {

Ref<OBHTTPURLResponse> responseWith(OBDictionary headers, std::string_view url = "https://a/books/item.epub") {
    return OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(OBURL::URLWithString(url), 200, "HTTP/1.1",
                                                                             headers);
}

TEST(OBHTTPURLResponse, ContentTypeGivesTheMIMETypeAndEncoding) {
    struct Case {
        const char* contentType;  // null: no field
        std::optional<std::string> type, encoding;
    };
    // The type comes out in lower case, while the charset keeps its case and loses its quotes.
    // Blanks round the semicolons and further parameters such as q=1 are dropped.
    const Case cases[] = {
        {"Text/HTML; Charset=\"UTF-8\"", "text/html", "UTF-8"},
        {"application/json", "application/json", std::nullopt},
        {"application/x-vlmp-tagged ; charset=iso-8859-1 ; q=1", "application/x-vlmp-tagged", "iso-8859-1"},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Tells which case failed, as all of them share the expectations below.
        SCOPED_TRACE(c.contentType ? c.contentType : "none");
        OBDictionary h;
        if (c.contentType) h.set("Content-Type", OBValue(c.contentType));
        auto r = responseWith(h);
        EXPECT_EQ(r->MIMEType(), c.type);
        EXPECT_EQ(r->textEncodingName(), c.encoding);
    }
}

TEST(OBHTTPURLResponse, ExpectedLengthIsKnownOnlyForAnUnencodedBody) {
    struct Case {
        OBDictionary headers;
        int64_t expected;
    };
    // -1 stands for an unknown length. With gzip the 2048 counts encoded bytes, not those handed
    // on; "identity" changes nothing about the body, so its length stands.
    const Case cases[] = {
        {{{"Content-Length", OBValue("2048")}}, 2048},
        {{{"Content-Length", OBValue("2048")}, {"Content-Encoding", OBValue("gzip")}}, -1},
        {{{"Content-Length", OBValue("2048")}, {"Content-Encoding", OBValue("identity")}}, 2048},
        {{{"Content-Length", OBValue("many")}}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(responseWith(c.headers)->expectedContentLength(), c.expected);
}

TEST(OBHTTPURLResponse, SuggestedFilenameNeverLeavesTheFolder) {
    struct Case {
        std::optional<std::string> disposition;
        std::string url, name;
    };
    // Only the last component of a header's filename survives. A name of ".." leaves nothing
    // usable, so the URL's last component is taken, as when the field is missing; a URL without
    // one gives "Unknown".
    const Case cases[] = {
        {"attachment; filename=\"Moby Dick.epub\"", "https://a/x", "Moby Dick.epub"},
        {"attachment; filename=\"../../etc/passwd\"", "https://a/x", "passwd"},
        {"attachment; filename=\"..\"", "https://a/books/item.epub", "item.epub"},
        {std::nullopt, "https://a/books/item.epub", "item.epub"},
        {std::nullopt, "https://a/", "Unknown"},
    };
    for (const Case& c : cases) {
        OBDictionary h;
        if (c.disposition) h.set("Content-Disposition", OBValue(*c.disposition));
        EXPECT_EQ(responseWith(h, c.url)->suggestedFilename(), c.name);
    }
}

TEST(OBHTTPURLResponse, RepeatedFieldsJoinAndNamesIgnoreCase) {
    OBHTTPHeaderFields fields;
    // Two spellings of one name share an entry, with the values in order of arrival: three
    // appends, two entries.
    fields.append("Set-Cookie", "a=1");
    fields.append("set-cookie", "b=2");
    fields.append("Retry-After", "120");
    auto r = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(OBURL::URLWithString("https://a/"), 503,
                                                                               "HTTP/1.1", fields);
    EXPECT_EQ(r->statusCode(), 503);
    EXPECT_EQ(r->valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
    EXPECT_EQ(r->allHeaderFields().size(), 2u);
    EXPECT_EQ(r->valueForHTTPHeaderField("retry-after"), "120");
    EXPECT_EQ(OBHTTPURLResponse::localizedStringForStatusCode(403), "forbidden");
    // A code without a phrase of its own gets the general one of its class, here 5xx.
    EXPECT_EQ(OBHTTPURLResponse::localizedStringForStatusCode(599), "server error");
}

}  // namespace
