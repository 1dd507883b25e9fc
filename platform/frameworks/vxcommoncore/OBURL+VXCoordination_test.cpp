/*
 * Checks coordinated access through the order in which accessors run. A write, a read and a read
 * nested in that read must each get through, and a URL that names no file must fail with an error
 * and without running its accessor.
 */
#include "OBURL+VXCoordination.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(OBURL_VXCoordination, AccessorsGetTheItemAndUnusableURLsFail) {
    OBTemporaryDeviceRoot root;
    // Nothing here creates the file, so the calls are also shown to work for an item that does not
    // exist.
    auto url = OBURL::fileURLWithPath(root.path() + "/book.epub");
    std::vector<std::string> seen;
    EXPECT_TRUE(coordinateWritingItemAtURL_options_error_byAccessor(url.get(), 16, nullptr, [&](const Ref<OBURL>& u) {
        seen.push_back("write " + u->path());
    }));
    EXPECT_TRUE(coordinateReadingItemAtURL_options_error_byAccessor(url.get(), 4, nullptr, [&](const Ref<OBURL>& u) {
        seen.push_back("read " + u->path());
        // Runs while the outer read still holds the item. If readers shut each other out, this
        // call could not get through.
        coordinateReadingItemAtURL_options_error_byAccessor(url.get(), 4, nullptr,
                                                            [&](const Ref<OBURL>&) { seen.push_back("shared read"); });
    }));
    // Compared without any waiting, so the accessors must have run before the calls returned.
    EXPECT_EQ(seen, (std::vector<std::string>{"write " + url->path(), "read " + url->path(), "shared read"}));

    Ref<OBError> error;
    bool ran = false;
    EXPECT_FALSE(coordinateWritingItemAtURL_options_error_byAccessor(OBURL::URLWithString("https://example.invalid/x").get(),
                                                                     0, &error, [&](const Ref<OBURL>&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(error);
}

}  // namespace
