/*
 * Pins down the request's defaults, its header handling and its copying rules, using the mutable
 * class to build most cases. The copy tests matter most: a frozen copy must not follow later
 * edits, and a subclass registered with the runtime must be able to replace what copy does.
 */
#include "platform/net/OBURLRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBMutableURLRequest.h"

#include <gtest/gtest.h>

namespace {

Ref<OBURL> url(std::string_view s) { return OBURL::URLWithString(s); }

TEST(OBURLRequest, DefaultsAreThoseOfAPlainGet) {
    auto r = OBURLRequest::requestWithURL(url("https://store.example/bag.xml"));
    EXPECT_EQ(r->HTTPMethod(), "GET");
    EXPECT_EQ(r->timeoutInterval(), 60);
    EXPECT_FALSE(r->hasExplicitTimeoutInterval());
    EXPECT_EQ(r->cachePolicy(), OBURLRequestUseProtocolCachePolicy);
    EXPECT_TRUE(r->HTTPShouldHandleCookies());
    EXPECT_FALSE(r->HTTPBody());
    EXPECT_TRUE(r->allHTTPHeaderFields().empty());
    // Giving 15 must change both the interval and the explicit flag, because the flag decides
    // whether the session's time-out yields.
    auto timed = OBURLRequest::requestWithURL_cachePolicy_timeoutInterval(url("https://a/"), OBURLRequestReloadIgnoringLocalCacheData, 15);
    EXPECT_EQ(timed->timeoutInterval(), 15);
    EXPECT_TRUE(timed->hasExplicitTimeoutInterval());
    EXPECT_EQ(timed->cachePolicy(), OBURLRequestReloadIgnoringLocalCacheData);
}

// Three names are set, each touched twice in different spellings, to show setting, joining and
// removal treat them as one field.
TEST(OBURLRequest, HeaderFieldNamesIgnoreCase) {
    auto r = OBMutableURLRequest::requestWithURL(url("https://a/"));
    r->setValue_forHTTPHeaderField("text/xml", "Content-Type");
    r->setValue_forHTTPHeaderField("application/x-plist", "content-type");  // replaces
    r->addValue_forHTTPHeaderField("gzip", "Accept-Encoding");
    r->addValue_forHTTPHeaderField("deflate", "ACCEPT-ENCODING");           // joins
    r->setValue_forHTTPHeaderField("1", "X-Guid");
    r->setValue_forHTTPHeaderField(std::nullopt, "x-guid");                 // removes
    EXPECT_EQ(r->valueForHTTPHeaderField("CONTENT-TYPE"), "application/x-plist");
    EXPECT_EQ(r->valueForHTTPHeaderField("accept-encoding"), "gzip, deflate");
    EXPECT_FALSE(r->valueForHTTPHeaderField("X-Guid"));
    OBDictionary all = r->allHTTPHeaderFields();
    // Content-Type and Accept-Encoding remain; X-Guid was removed, so three names leave two
    // entries.
    EXPECT_EQ(all.size(), 2u);
    // The replacing call wrote "content-type", yet the entry is found under the spelling used
    // first.
    EXPECT_EQ(all["Content-Type"].string(), "application/x-plist");
}

TEST(OBURLRequest, CopiesAreIndependentAndAnImmutableCopyIsItself) {
    auto mutableRequest = OBMutableURLRequest::requestWithURL(url("https://a/put"));
    mutableRequest->setHTTPMethod("PUT");
    mutableRequest->setHTTPBody(OBData::fromString("body"));
    Ref<OBURLRequest> frozen = mutableRequest->copy();
    // The copy must really be of the immutable class; a mutable object behind an immutable pointer
    // could still be changed.
    EXPECT_EQ(dynamic_cast<OBMutableURLRequest*>(frozen.get()), nullptr);
    // Compares references, so this asks for the same object and not just an equal one.
    EXPECT_EQ(frozen->copy(), frozen);
    EXPECT_TRUE(frozen->isEqual(mutableRequest.get()));

    mutableRequest->setHTTPMethod("POST");
    mutableRequest->setHTTPBodyStream([](uint8_t*, size_t) -> int64_t { return 0; });
    // The method and body were changed on the original after the copy was taken, so the old values
    // here show that nothing is shared.
    EXPECT_EQ(frozen->HTTPMethod(), "PUT");
    EXPECT_EQ(frozen->HTTPBody()->toString(), "body");
    EXPECT_FALSE(mutableRequest->HTTPBody()) << "a stream replaces the body";

    auto again = frozen->mutableCopy();
    again->setURL(url("https://b/"));
    EXPECT_EQ(frozen->URL()->absoluteString(), "https://a/put");
    EXPECT_FALSE(frozen->isEqual(again.get()));
}

// A request class of the program's own that decides what its copies are.
class TMarkedRequest : public OBMutableURLRequest {
public:
    static Ref<TMarkedRequest> make(const Ref<OBURL>& u) {
        auto r = adopt(new TMarkedRequest());
        r->setURL(u);
        return r;
    }
    // This hides the base method and does not override it, since impl_copy is not virtual. It
    // takes effect only through the registration in the test below.
    Ref<OBURLRequest> impl_copy() const { return Ref<OBURLRequest>(const_cast<TMarkedRequest*>(this)); }
};

TEST(OBURLRequest, ASubclassDecidesWhatItsCopyIs) {
    // A static initializer runs once per process, so repeating the test does not define the class
    // a second time.
    static bool once = [] {
        OBRegistry::shared().def<TMarkedRequest, OBMutableURLRequest>("TMarkedRequest").dispatched("copy", &TMarkedRequest::impl_copy);
        return true;
    }();
    (void)once;
    auto marked = TMarkedRequest::make(url("folians://book/1"));
    // Calling through the base type shows that the choice is made by the object's registered class
    // and not by the pointer's static type.
    OBURLRequest* asRequest = marked.get();
    EXPECT_EQ(asRequest->copy().get(), marked.get());
}

}  // namespace
