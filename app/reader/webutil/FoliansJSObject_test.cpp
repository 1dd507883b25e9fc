/*
 * Drives "Folians" mostly the way a page does, by evaluating script in a web view and comparing
 * the string that comes back. The helper lays out a page of known width and installs the object,
 * so page counts can be worked out by hand. Log output is read through a capture, and the class
 * cache is shared by the whole process, so the quitting test first brings it to a known state.
 */
#include "app/reader/webutil/FoliansJSObject.h"

#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/web/script/Script.h"
#include <cmath>
#include <limits>

namespace {

// A page whose root is 3,100 units wide, with "Folians" installed as the book web view does.
Ref<UXWebView> pageWithFolians(const std::string& body = "<div style=\"width:3100px;height:10px\"></div>") {
    // Zero margin and padding keep the root's scrollWidth at exactly the div's 3100.
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(body, "html, body { margin: 0; padding: 0 }"));
    WebFrame* frame = view->browserView()->mainFrame();
    FoliansJSObject::getJSObjHandler()->scriptObjectAvailable(frame->globalContext(),
                                                              ScriptContextGetGlobalObject(frame->globalContext()));
    return view;
}

}  // namespace

TEST(FoliansJSObject, PaginateCountsColumnsOfTheRoot) {
    Ref<UXWebView> view = pageWithFolians();
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"), "3100");
    const double pages = std::stod(view->stringByEvaluatingJavaScriptFromString("Folians.paginate(300, 10)"));
    // The number travels through script text and std::stod, hence a tolerance rather than
    // equality.
    EXPECT_NEAR(pages, 3110.0 / 310.0, 1e-12);
    struct Case { const char* call; const char* answer; };
    // −1 means the arguments were missing or not numbers; 0 means they were numbers that cannot
    // form a page width.
    const Case cases[] = {
        {"Folians.paginate(300)", "-1"},         {"Folians.paginate('300', 10)", "-1"}, {"Folians.paginate()", "-1"},
        {"Folians.paginate(0, 10)", "0"},        {"Folians.paginate(-300, 10)", "0"},   {"Folians.paginate(NaN, 10)", "0"},
        {"Folians.paginate(Infinity, 10)", "0"}, {"Folians.paginate(300, Infinity)", "0"}, {"Folians.paginate(10, -10)", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(c.call), c.answer) << c.call;
}

TEST(FoliansJSObject, MembersAreReadOnlyAndVersionIsTheBundles) {
    Ref<UXWebView> view = pageWithFolians();
    const std::string version = OBBundle::mainBundle()->objectForInfoDictionaryKey(OBBundleShortVersionStringKey).stringValue();
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("Folians.version"), version);
    // Outside strict mode, writes to and deletes of protected properties fail silently, so the
    // script reaches its last expression and reports what survived.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                  "Folians.paginate = 1; Folians.version = 'x'; delete Folians.log; Folians = 2;"
                  "typeof Folians.paginate + ' ' + typeof Folians.log + ' ' + (Folians.version === '" + version + "')"),
              "function function true");
}

TEST(FoliansJSObject, LogJoinsItsArgumentsOnOneLine) {
    Ref<UXWebView> view = pageWithFolians();
    OBLogCapture capture;
    view->stringByEvaluatingJavaScriptFromString("Folians.log(1, 'a', true)");
    EXPECT_TRUE(capture.contains("Folians JS log: 1, a, true"));
    capture.clear();
    // The throwing toString suppresses the line entirely; the 'x' before it is not logged either.
    view->stringByEvaluatingJavaScriptFromString("Folians.log('x', {toString: function() { throw 1; }})");
    EXPECT_TRUE(capture.records().empty());
    // Doubling from one character stops at 131072, far beyond the line limit.
    view->stringByEvaluatingJavaScriptFromString("var s = 'y'; while (s.length < 100000) s += s; Folians.log(s)");
    ASSERT_EQ(capture.records().size(), 1u);
    // The 64 spare bytes cover the message prefix and the ellipsis.
    EXPECT_LT(capture.records()[0].message.size(), FoliansJSObject::kMaximumLogLineBytes + 64);
}

TEST(FoliansJSObject, QuittingReleasesTheClassAndALaterPageMakesItAgain) {
    // Earlier tests may have left a class in the cache, so it is emptied before anything is
    // asserted.
    FoliansJSObject::FoliansIsQuittingJS();
    FoliansJSObject::FoliansIsQuittingJS();  // nothing made: nothing to do
    EXPECT_EQ(FoliansJSObject::getJSClassDefinition(false), nullptr);
    Ref<UXWebView> view = pageWithFolians();
    EXPECT_NE(FoliansJSObject::getJSClassDefinition(false), nullptr);
    EXPECT_EQ(FoliansJSObject::getJSObjHandler(), FoliansJSObject::getJSObjHandler());
    FoliansJSObject::FoliansIsQuittingJS();
    EXPECT_EQ(FoliansJSObject::getJSClassDefinition(false), nullptr);
    // Releasing the cached class does not disable an object already on a page.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("typeof Folians.paginate"), "function");
}

TEST(FoliansJSObject, PaginateArithmetic) {
    EXPECT_DOUBLE_EQ(FoliansJSObject::paginate(300, 10, 3100), 3110.0 / 310.0);
    // 0.1 + 0.2 differs between single and double precision, so this fails if the divisor is no
    // longer narrowed.
    EXPECT_DOUBLE_EQ(FoliansJSObject::paginate(0.1, 0.2, 1), 1.2 / double(float(0.1 + 0.2)));
    // Both widths are finite, but their sum overflows to infinity.
    EXPECT_EQ(FoliansJSObject::paginate(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 1), 0);
}
