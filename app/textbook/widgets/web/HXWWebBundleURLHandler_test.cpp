/*
 * Runs the URL handler from end to end, with real files on disk and requests sent through the
 * shared scheme registry. The first test opens two books and checks which paths of one are served
 * and which error each refused request gets. The second follows the scheme's registration as two
 * books open and close. Both rely on process-wide state, the shared handler and registry, so books
 * left open by one test would show in another.
 */
#include "app/textbook/widgets/web/HXWWebBundleURLHandler.h"

#include "app/textbook/widgets/web/HXWWebTesting.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct Loaded {
    OBData data;
    std::string MIMEType;
    int64_t error = 0;
};

// Goes through the registry rather than calling answerRequest, so an unregistered scheme would
// show up here too. An error of 0 means none was returned.
Loaded load(const std::string& url) {
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    Loaded out;
    out.data = OBURLSchemeHandlerRegistry::sharedRegistry()->sendSynchronousRequest_returningResponse_error(
        OBURLRequest::requestWithURL(OBURL::URLWithString(url)), &response, &error);
    if (response) out.MIMEType = response->MIMEType().value_or("");
    out.error = error ? error->code() : 0;
    return out;
}

}  // namespace

// While a book is open its package's files are served under both hosts; nothing else is.
TEST(HXWWebBundleURLHandler, ServesTheOpenBooksFilesAndRefusesEverythingElse) {
    THXWWebBook book("B1"), other("B2");
    const std::string bundle = book.writeBundle("Widget.wdgt", "<html><body>page</body></html>");
    hxwWriteFile(bundle + "/pic.png", "png bytes");
    // Lies beside the package, so it is a real, readable target for the ".." and link requests
    // below.
    hxwWriteFile(book.package + "/../outside.txt", "secret");
    hxwWriteFile(other.package + "/theirs.txt", "theirs");
    // One link stands as the last component and the next as a folder in the middle, the two places
    // where readBelow must refuse one.
    ASSERT_EQ(::symlink((book.package + "/../outside.txt").c_str(), (bundle + "/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(other.package.c_str(), (bundle + "/folder-link").c_str()), 0);
    std::filesystem::create_directories(bundle + "/%2e%2e");  // a folder really named so
    hxwWriteFile(bundle + "/%2e%2e/x.txt", "a folder named so");
    hxwWriteFile(bundle + "/big.bin", "");
    // Sets the length to one byte past the limit without writing any content, enough for the size
    // check to refuse it.
    ASSERT_EQ(::truncate((bundle + "/big.bin").c_str(), off_t(HXWWebBundleURLHandler::kMaximumFileLength) + 1), 0);

    // The bundle path is absolute, so it follows the host directly and becomes the URL's path.
    const std::string manual = "x-folians-th://manual.B1" + bundle, autoplay = "x-folians-th://autoplay.B1" + bundle;
    Loaded page = load(manual + "/index.html");
    EXPECT_EQ(page.error, 0);
    EXPECT_EQ(page.data.toString(), "<html><body>page</body></html>");
    EXPECT_EQ(page.MIMEType, "text/html");
    EXPECT_EQ(load(autoplay + "/pic.png").MIMEType, "image/png");
    EXPECT_EQ(load("x-folians-th://MANUAL.b1" + bundle + "/pic.png").error, 0) << "host names fold case";
    EXPECT_EQ(load(manual + "/./pic.png").error, 0) << "folded";

    // The codes tell which stage refused: the host lookup gives CannotFindHost, a path outside the
    // package or through a link gives NoPermissionsToReadFile, and the remaining codes come from
    // opening or measuring the file itself. The bare bundle URL passes the path check and fails
    // only once fstat sees a folder.
    struct Refused {
        std::string url;
        int64_t code;
    } refused[] = {
        {manual + "/../../outside.txt", OBURLErrorNoPermissionsToReadFile},  // ".." is refused, not resolved
        {manual + "/%2e%2e/%2e%2e/outside.txt", OBURLErrorNoPermissionsToReadFile},
        {manual + "/link.txt", OBURLErrorNoPermissionsToReadFile},
        {manual + "/folder-link/theirs.txt", OBURLErrorNoPermissionsToReadFile},
        {"x-folians-th://manual.B1" + other.package + "/theirs.txt", OBURLErrorNoPermissionsToReadFile},
        {"x-folians-th://manual.B3" + bundle + "/index.html", OBURLErrorCannotFindHost},
        {"x-folians-th://B1" + bundle + "/index.html", OBURLErrorCannotFindHost},
        {manual, OBURLErrorFileIsDirectory},
        {manual + "/missing.html", OBURLErrorFileDoesNotExist},
        {manual + "/big.bin", OBURLErrorDataLengthExceedsMaximum},
    };
    for (const Refused& r : refused) {
        Loaded got = load(r.url);
        EXPECT_EQ(got.error, r.code) << r.url;
        // A refusal must not carry part of a file along with its error.
        EXPECT_EQ(got.data.length(), 0u) << r.url;
    }
    // Decodes to ".." and is refused, although a folder literally named "%2e%2e" exists there.
    EXPECT_EQ(load(manual + "/%2e%2e/x.txt").error, OBURLErrorNoPermissionsToReadFile);
    // Decoded once: "%252e%252e" names the folder called "%2e%2e", it climbs nowhere.
    EXPECT_EQ(load(manual + "/%252e%252e/x.txt").data.toString(), "a folder named so");
}

TEST(HXWWebBundleURLHandler, TheSchemeIsTakenWhileABookIsOpenAndItsBookIsDroppedAtClose) {
    auto* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    // Holds only when earlier tests in the same process have closed their books.
    ASSERT_FALSE(registry->hasHandlerForScheme("x-folians-th")) << "no book is open";
    auto first = std::make_unique<THXWWebBook>("C1");
    auto second = std::make_unique<THXWWebBook>("C2");
    const std::string bundle = first->writeBundle("W", "<p>first</p>");
    EXPECT_TRUE(registry->hasHandlerForScheme("x-folians-th"));
    EXPECT_TRUE(HXWWebBundleURLHandler::sharedHandler()->isServingBook("C1"));
    EXPECT_EQ(load("x-folians-th://manual.C1" + bundle + "/index.html").error, 0);

    first->close();
    EXPECT_FALSE(HXWWebBundleURLHandler::sharedHandler()->isServingBook("C1"));
    // The file is still wanted by the same URL, but the host no longer names an open book, so the
    // lookup fails before any path is examined.
    EXPECT_EQ(load("x-folians-th://manual.C1" + bundle + "/index.html").error, OBURLErrorCannotFindHost);
    EXPECT_TRUE(registry->hasHandlerForScheme("x-folians-th")) << "the other book is still open";
    // Closing the last book empties the map, which is what releases the scheme.
    second->close();
    EXPECT_FALSE(registry->hasHandlerForScheme("x-folians-th"));
}
