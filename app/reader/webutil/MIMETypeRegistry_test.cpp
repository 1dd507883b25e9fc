/*
 * Tests the registry through its exported functions: image extensions and MIME types match
 * exactly, media extensions match in any letter case, and all threads get the same instance.
 */
#include "app/reader/webutil/MIMETypeRegistry.h"

#include "platform/core/OBURL.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(MIMETypeRegistry, ImageExtensionsAreExactAndCaseSensitive) {
    struct Case { const char* url; bool image; };
    // A file named just "jpg" has no extension, and a query after the extension does not hide it.
    const Case cases[] = {
        {"folians://K/OPS/a.jpg", true},   {"folians://K/OPS/a.JPG", false}, {"folians://K/OPS/a.svg", false},
        {"folians://K/OPS/a.pjpeg", true}, {"folians://K/OPS/a.xbm", true},  {"folians://K/OPS/a.tif", true},
        {"folians://K/OPS/jpg", false},    {"folians://K/OPS/", false},      {"folians://K/a.png?x=1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAnImageFileURL(OBURL::URLWithString(c.url).get()), c.image) << c.url;
    EXPECT_FALSE(IsAnImageFileURL(nullptr));
    // Pins the size of the set, so adding or removing an extension means changing this number too.
    EXPECT_EQ(MIMETypeRegistry::imageFileExtensions().size(), 15u);
    EXPECT_TRUE(IsAnImageFileExtension("jfif"));
    EXPECT_FALSE(IsAnImageFileExtension(""));
}

TEST(MIMETypeRegistry, ImageMIMETypesAreWhatTheRendererDecodes) {
    for (const std::string& type : MIMETypeRegistry::imageMIMETypes()) EXPECT_TRUE(IsAnImageMIMEType(type)) << type;
    // Case, a trailing space and the empty string each break the exact match.
    for (const char* type : {"", "IMAGE/PNG", "image/png ", "text/html", "image/webp", "application/xhtml+xml"})
        EXPECT_FALSE(IsAnImageMIMEType(type)) << type;
}

TEST(MIMETypeRegistry, PlayableMediaByExtension) {
    struct Case { const char* url; bool playable; };
    const Case cases[] = {
        {"folians://K/audio/ch1.mp3", true}, {"folians://K/audio/ch1.M4A", true}, {"file:///b/v.mp4", true},
        {"folians://K/audio/ch1", false},    {"folians://K/a.xhtml", false},      {"folians://K/a.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAVControllerSupportedFileURL(OBURL::URLWithString(c.url).get()), c.playable) << c.url;
    EXPECT_FALSE(IsAVControllerSupportedFileURL(nullptr));
    EXPECT_FALSE(IsAVControllerSupportedFileExtension(""));
}

TEST(MIMETypeRegistry, SharedInstanceIsOneAcrossThreads) {
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so the writes need no lock. The index is captured by value because the loop goes on
    // changing it.
    std::vector<MIMETypeRegistry*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = MIMETypeRegistry::sharedInstance(); });
    // Joining first makes every thread's write visible to the checks below.
    for (auto& t : threads) t.join();
    for (MIMETypeRegistry* r : seen) EXPECT_EQ(r, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}
