/*
 * Exercises the scheme registry end to end: handlers registered for a test's own schemes, the
 * built-in data and file loaders, and the names that registration refuses. Most loads go through
 * loadNow, which blocks for the answer, while the first test goes through a session task and waits
 * on a pump. The registry is one shared object for the whole process, so a handler that outlived
 * its test would show in the next, and ScopedHandler ties each registration to a scope. The file
 * tests build real files in a temporary folder named after the process.
 */
#include "platform/net/OBURLSchemeHandlerRegistry.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>

namespace {

// What one synchronous load gave. On failure the tests expect a set error, a null response and
// empty data.
struct Loaded {
    OBData data;
    Ref<OBURLResponse> response;
    Ref<OBError> error;
};

// Uses the default bound of SIZE_MAX, so no answer is refused for its length here. The bound has
// its own test, which calls the registry directly.
Loaded loadNow(std::string_view url) {
    Loaded l;
    l.data = OBURLSchemeHandlerRegistry::sharedRegistry()->sendSynchronousRequest_returningResponse_error(
        OBURLRequest::requestWithURL(OBURL::URLWithString(url)), &l.response, &l.error);
    return l;
}

// Registers a handler for the length of a test.
struct ScopedHandler {
    // Kept for the destructor, which must unregister the same name the constructor registered.
    std::string scheme;
    ScopedHandler(std::string s, OBURLSchemeHandlerRegistry::Handler handler) : scheme(std::move(s)) {
        EXPECT_TRUE(OBURLSchemeHandlerRegistry::sharedRegistry()->registerHandler_forScheme(std::move(handler), scheme));
    }
    ~ScopedHandler() { OBURLSchemeHandlerRegistry::sharedRegistry()->unregisterHandlerForScheme(scheme); }
};

TEST(OBURLSchemeHandlerRegistry, ACustomSchemeAnswersASessionTaskOnTheLoadingThread) {
    std::atomic<bool> onLoadingThread{false};
    std::string asked;
    // Captures onLoadingThread and asked by reference. It is declared after them, so it
    // unregisters before they are destroyed.
    ScopedHandler folians("folians", [&](OBURLRequest* request) {
        onLoadingThread = OBDispatchQueue::current() == OBURLSchemeHandlerRegistry::loadingQueue();
        asked = request->URL()->host().value_or("") + request->URL()->path();
        OBURLSchemeAnswer a;
        a.data = OBData::fromString("<svg width=\"12\" height=\"8\"/>");
        a.MIMEType = "image/svg+xml";
        a.textEncodingName = "utf-8";
        return a;
    });

    std::atomic<bool> done{false};
    std::string body;
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    // The URL spells the scheme in capitals while the handler was registered as "folians": the
    // load reaches it only if schemes compare without regard to case.
    OBURLSession::sharedSession()
        ->dataTaskWithURL_completionHandler(OBURL::URLWithString("FOLIANS://book-7/OEBPS/cover.png"),
                                            [&](const OBData& d, OBURLResponse* r, OBError* e) {
                                                body = d.toString();
                                                response = r;
                                                error = e;
                                                // Set last: the test thread reads body, response and
                                                // error once it sees done, and these are plain
                                                // variables without a lock of their own.
                                                done = true;
                                            })
        ->resume();
    // Waiting here also keeps the locals alive until the completion, which holds references to
    // them, has run.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));

    EXPECT_TRUE(onLoadingThread.load());
    // The host "book-7" followed by the path "/OEBPS/cover.png", so the slash comes from the path.
    EXPECT_EQ(asked, "book-7/OEBPS/cover.png");
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(body, "<svg width=\"12\" height=\"8\"/>");
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->MIMEType(), "image/svg+xml");
    EXPECT_EQ(response->textEncodingName(), "utf-8");
    // The handler gives no length; the response takes it from the 28 bytes of data.
    EXPECT_EQ(response->expectedContentLength(), int64_t(body.size()));
}

TEST(OBURLSchemeHandlerRegistry, AHandlersErrorFailsTheLoad) {
    ScopedHandler th("x-folians-th", [](OBURLRequest* request) {
        OBURLSchemeAnswer a;
        a.error = obURLError(OBURLErrorFileDoesNotExist, request->URL().get());
        // Set beside the error on purpose, to show that bytes given with an error do not reach the
        // caller.
        a.data = OBData::fromString("ignored");
        return a;
    });
    Loaded l = loadNow("x-folians-th://autoplay.book/page.html");
    ASSERT_NE(l.error, nullptr);
    EXPECT_EQ(l.error->code(), OBURLErrorFileDoesNotExist);
    EXPECT_EQ(l.response, nullptr);
    EXPECT_TRUE(l.data.empty());
}

TEST(OBURLSchemeHandlerRegistry, DataURLsAreBuiltIn) {
    struct Case {
        const char* url;
        std::string data;
        const char* type;
        const char* encoding;  // null: none
        int64_t code;          // 0: answered
    };
    // With no media type before the comma the answer is text/plain in US-ASCII, but a type given
    // without a charset leaves the encoding unset. The %00%FF case builds its string with an
    // explicit length of 2, since a plain literal would end at the zero byte. Malformed base64 and
    // a missing comma fail with different codes.
    const Case cases[] = {
        {"data:,Hello%2C%20World%21", "Hello, World!", "text/plain", "US-ASCII", 0},
        {"data:text/plain;base64,SGVsbG8=", "Hello", "text/plain", nullptr, 0},
        {"data:image/svg+xml;charset=utf-8,%3Csvg%2F%3E", "<svg/>", "image/svg+xml", "utf-8", 0},
        {"data:application/octet-stream,%00%FF", std::string("\0\xff", 2), "application/octet-stream", nullptr, 0},
        {"data:text/plain;base64,!!!!", "", nullptr, nullptr, OBURLErrorCannotDecodeRawData},
        {"data:text/plain", "", nullptr, nullptr, OBURLErrorBadURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Loaded l = loadNow(c.url);
        if (c.code) {
            ASSERT_NE(l.error, nullptr);
            EXPECT_EQ(l.error->code(), c.code);
            continue;
        }
        ASSERT_EQ(l.error, nullptr);
        EXPECT_EQ(l.data.toString(), c.data);
        EXPECT_EQ(l.response->MIMEType(), c.type);
        // A null encoding must become nullopt: building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(l.response->textEncodingName(), c.encoding ? std::optional<std::string>(c.encoding) : std::nullopt);
    }
}

TEST(OBURLSchemeHandlerRegistry, FileURLsAreBuiltIn) {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    auto folder = std::filesystem::temp_directory_path() / ("ob-scheme-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is loaded.
    std::ofstream(folder / "toc.json") << R"({"toc":[]})";
    struct Case {
        std::string path;
        int64_t code;
    };
    const Case cases[] = {{(folder / "toc.json").string(), 0},
                          {(folder / "missing.json").string(), OBURLErrorFileDoesNotExist},
                          {folder.string(), OBURLErrorFileIsDirectory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Loaded l = loadNow(OBURL::fileURLWithPath(c.path)->absoluteString());
        if (c.code) {
            ASSERT_NE(l.error, nullptr);
            EXPECT_EQ(l.error->code(), c.code);
            continue;
        }
        ASSERT_EQ(l.error, nullptr);
        EXPECT_EQ(l.data.toString(), R"({"toc":[]})");
        EXPECT_EQ(l.response->MIMEType(), "application/json");
    }
    std::filesystem::remove_all(folder);
}

// Only regular files are read, never through a link, never past the caller's bound: a device
// would never end and a pipe would never answer.
TEST(OBURLSchemeHandlerRegistry, FileURLsReadOnlyRegularFilesWithinTheBound) {
    auto folder = std::filesystem::temp_directory_path() / ("ob-scheme-special-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "page.html") << "<p>hello</p>";
    std::filesystem::create_symlink(folder / "page.html", folder / "link.html");
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
    // rather than fail it.
    ASSERT_EQ(::mkfifo((folder / "pipe.html").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t bound;
        int64_t code;
    };
    // page.html holds 12 bytes: a bound of 4 refuses it and a bound of 12 lets it through, so the
    // bound itself is still allowed. The status file reports size 0 yet yields more than 8 bytes,
    // so the bound has to count the bytes read and not trust the reported size.
    const Case cases[] = {{"/dev/zero", SIZE_MAX, OBURLErrorNoPermissionsToReadFile},
                          {"/dev/urandom", SIZE_MAX, OBURLErrorNoPermissionsToReadFile},
                          {(folder / "pipe.html").string(), SIZE_MAX, OBURLErrorNoPermissionsToReadFile},
                          {(folder / "link.html").string(), SIZE_MAX, OBURLErrorNoPermissionsToReadFile},
                          {(folder / "page.html").string(), 4, OBURLErrorDataLengthExceedsMaximum},
                          {"/proc/self/status", 8, OBURLErrorDataLengthExceedsMaximum},  // its size says 0
                          {(folder / "page.html").string(), 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<OBError> error;
        // Passes a null response pointer, which the call must accept, and the bound of the case.
        OBData data = OBURLSchemeHandlerRegistry::sharedRegistry()->sendSynchronousRequest_returningResponse_error(
            OBURLRequest::requestWithURL(OBURL::fileURLWithPath(c.path)), nullptr, &error, c.bound);
        if (!c.code) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(data.toString(), "<p>hello</p>");
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(data.length(), 0u);
    }
    std::filesystem::remove_all(folder);
}

TEST(OBURLSchemeHandlerRegistry, SchemesOfTheTransferAndBuiltInsAreNotTaken) {
    auto* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    // Collects the reports of the refused registrations so that they can be counted.
    OBAssertionCapture capture;
    for (const char* scheme : {"http", "HTTPS", "data", "file", ""})
        EXPECT_FALSE(registry->registerHandler_forScheme([](OBURLRequest*) { return OBURLSchemeAnswer{}; }, scheme)) << scheme;
    // One report for each of the five names, the capitalised "HTTPS" and the empty scheme
    // included.
    EXPECT_EQ(capture.reports().size(), 5u);

    Loaded unknown = loadNow("mdxs-books://nothing");
    ASSERT_NE(unknown.error, nullptr);
    EXPECT_EQ(unknown.error->code(), OBURLErrorUnsupportedURL);
    EXPECT_FALSE(registry->canLoadURL(OBURL::URLWithString("foliansimg://a/b.png").get()));
    {
        ScopedHandler image("foliansimg", [](OBURLRequest*) { return OBURLSchemeAnswer{}; });
        EXPECT_TRUE(registry->canLoadURL(OBURL::URLWithString("FoliansImg://a/b.png").get()));
    }
    // The inner scope has ended, so the destructor has already removed the handler.
    EXPECT_FALSE(registry->hasHandlerForScheme("foliansimg"));
}

}  // namespace
