// The unattended layout run: with the test defaults set in the app's domain, the headless app reads every book
// of its library page by page and records how each lays out under the device's tests folder.
#include "app/shell/FoliansTesting.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvutility/zip/SFUZipTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>
#include <thread>

namespace fs = std::filesystem;
using folianstest::bin;
using folianstest::png;
using folianstest::readAll;
using folianstest::waitBound;

namespace {

// Two small books of the fixtures: EPUB 3 (a non-linear document among its spine) and EPUB 2.
constexpr const char* kBooks[] = {"F1-reflowable", "F2-epub2-ncx"};

OBValue jsonOf(const std::string& text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr);
}

// A pixel's channels over white (a snapshot keeps its alpha).
struct Rgb {
    double r, g, b;
};
Rgb overWhite(uint32_t argb) {
    const double a = double((argb >> 24) & 0xff) / 255;
    auto channel = [a](uint32_t c) { return double(c & 0xff) * a + 255 * (1 - a); };
    return {channel(argb >> 16), channel(argb >> 8), channel(argb)};
}

// A snapshot of scale `scale`, averaged down to points.
struct Page {
    size_t width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(size_t x, size_t y) const { return pixels[y * width + x]; }
};
Page inPoints(const GFImage& image, size_t scale) {
    Page page{image.width() / scale, image.height() / scale, {}};
    page.pixels.reserve(page.width * page.height);
    for (size_t y = 0; y < page.height; ++y)
        for (size_t x = 0; x < page.width; ++x) {
            Rgb sum{0, 0, 0};
            for (size_t j = 0; j < scale; ++j)
                for (size_t i = 0; i < scale; ++i) {
                    const Rgb p = overWhite(image.argbAt(x * scale + i, y * scale + j));
                    sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
                }
            const double n = double(scale * scale);
            page.pixels.push_back({sum.r / n, sum.g / n, sum.b / n});
        }
    return page;
}

// The mean difference of the page and the window's area at (dx, dy), in 0…255, over every `step`th pixel.
double meanDifference(const Page& page, const GFImage& window, size_t dx, size_t dy, size_t step) {
    double sum = 0;
    size_t n = 0;
    for (size_t y = 0; y < page.height; y += step)
        for (size_t x = 0; x < page.width; x += step) {
            const Rgb a = page.at(x, y), b = overWhite(window.argbAt(x + dx, y + dy));
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            n += 3;
        }
    return n ? sum / double(n) : 255;
}

// The web view's own picture as the reader shows it: the White theme multiplies its page colour, grey 251,
// over the page's content.
Page onWhitePaper(Page page) {
    constexpr double kPaper = 251.0 / 255;
    for (Rgb& p : page.pixels) p = {p.r * kPaper, p.g * kPaper, p.b * kPaper};
    return page;
}

// Where in the windows the pages lie: the offset where they match best, all together (a page of a few words
// matches in many places, the book's pages at one only).
std::pair<size_t, size_t> pageArea(const std::vector<Page>& pages, const std::vector<Ref<GFImage>>& windows) {
    std::pair<size_t, size_t> best{0, 0};
    double lowest = std::numeric_limits<double>::max();
    const Page& first = pages.front();
    const GFImage& window = *windows.front();
    for (size_t dy = 0; dy + first.height <= window.height(); ++dy)
        for (size_t dx = 0; dx + first.width <= window.width(); ++dx) {
            double sum = 0;
            for (size_t i = 0; i < pages.size(); ++i) sum += meanDifference(pages[i], *windows[i], dx, dy, 5);
            if (sum < lowest) {
                lowest = sum;
                best = {dx, dy};
            }
        }
    return best;
}

class FoliansLayoutRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string shared = root.path() + "/Shared";
        fs::create_directories(shared);
        for (const char* name : kBooks) {
            const std::string epub = shared + "/" + name + ".epub";
            ASSERT_TRUE(sfuziptest::writeEpub(epub, sfuziptest::filesOfFolder(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name)));
            OBTestProcess::Result imported = OBTestProcess::run({"/usr/bin/timeout", "60", bin("folians-library"), "--root", root.path(), "import", epub});
            ASSERT_EQ(imported.status, 0) << imported.output;
        }
    }
    // The app's own domain, as the app reads it at launch; short pauses between the steps of the walk.
    void setDefaults(bool layout, bool power) {
        Ref<OBUserDefaults> app = OBUserDefaults::makeWithSuiteName("folians");
        app->setBool(layout, "FLTestEPubLayout");
        app->setBool(power, "FLTestEPubPowerConsumption");
        for (const char* pause : {"FLBookReaderSleepBeforePagination", "FLBookReaderSleepBeforeNextBook", "FLBookReaderSleepBeforeSnapshot"})
            app->setDouble(0.1, pause);
        ASSERT_TRUE(app->synchronize());
    }
    // The headless app over the root until the run's results are written (bounded: a guard, not a time the test
    // relies on); then it is ended. The results, or null.
    OBValue run() {
        const std::string results = tests("result.json"), log = root.path() + "/app.log";
        {
            OBTestProcess app({"/usr/bin/timeout", "240", bin("folians"), "--root", root.path(), "--headless"}, log);
            for (auto until = std::chrono::steady_clock::now() + waitBound(200);
                 !fs::exists(results) && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        OBValue read = jsonOf(readAll(results));
        EXPECT_TRUE(read.isDictionary()) << "no results: " << readAll(log);
        return read;
    }
    std::string tests(const std::string& relative) const { return root.path() + "/var/mobile/Media/Books/Tests/books/" + relative; }
    OBValue testsJson(const std::string& relative) const { return jsonOf(readAll(tests(relative))); }
    // A folians-book command on the book at the window size, as JSON.
    OBValue tool(std::vector<std::string> words) const {
        words.insert(words.begin(), {"/usr/bin/timeout", "120", bin("folians-book")});
        OBTestProcess::Result said = OBTestProcess::run(words);
        EXPECT_EQ(said.status, 0) << said.output;
        return jsonOf(said.output);
    }

    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(FoliansLayoutRun, EveryBookIsReadPageByPageWithItsTreesSnapshotsAndResults) {
    setDefaults(true, false);
    const OBValue results = run();
    ASSERT_EQ(results["info"].count(), std::size(kBooks)) << readAll(tests("result.json"));
    EXPECT_TRUE(results["failed"].isNull()) << "every book appeared and paginated";

    for (size_t b = 0; b < results["info"].count(); ++b) {
        const OBValue record = results["info"][b];
        const std::string folder = record["path"].stringValue();
        SCOPED_TRACE("book folder " + folder);
        EXPECT_EQ(testsJson(folder + "/info.json"), record["info"]);
        EXPECT_EQ(testsJson(folder + "/read-info.json"), record);
        EXPECT_EQ(testsJson(folder + "/pagination/result.json"), OBValue(OBDictionary{{"fail", OBValue(false)}}));

        // The book at the size it was read: the window, and the web view of the page inside it.
        const OBValue geometry = record["info"]["geometry"];
        const std::string book = record["info"]["info"]["url"].stringValue();
        const std::vector<std::string> size = {"--width", std::to_string(int(geometry["windowSize"]["width"].doubleValue())),
                                               "--height", std::to_string(int(geometry["windowSize"]["height"].doubleValue()))};
        std::vector<std::string> paginate = {"paginate", book};
        paginate.insert(paginate.end(), size.begin(), size.end());
        const OBValue numbered = tool(paginate);
        ASSERT_GT(numbered["pageCount"].longLongValue(), 0) << book;

        // A render tree of each document laid out off screen and on screen.
        for (size_t d = 0; d < numbered["documents"].count(); ++d) {
            const std::string name = "/rt_" + std::to_string(numbered["documents"][d]["ordinal"].longLongValue()) + ".txt";
            for (const char* kind : {"pagination", "presentation"})
                EXPECT_FALSE(readAll(tests(folder + "/" + kind + name)).empty()) << kind << name;
        }

        // A snapshot per page, each the page as the reader shows it at that size.
        const size_t pages = size_t(numbered["pageCount"].longLongValue());
        ASSERT_EQ(record["pages"].count(), pages);
        std::vector<Page> taken;
        std::vector<Ref<GFImage>> shown;
        for (size_t p = 1; p <= pages; ++p) {
            const std::string snapshot = folder + "/pages/page_" + std::to_string(p) + ".png";
            EXPECT_EQ(record["pages"][p - 1].stringValue(), snapshot);
            Ref<GFImage> image = png(tests(snapshot));
            ASSERT_TRUE(image) << snapshot;
            const size_t scale = size_t(std::lround(double(image->width()) / geometry["webViewSize"]["width"].doubleValue()));
            ASSERT_GE(scale, 1u);
            taken.push_back(onWhitePaper(inPoints(*image, scale)));
            const std::string file = root.path() + "/read_" + folder + "_" + std::to_string(p) + ".png";
            std::vector<std::string> read = {"read", book, "--page", std::to_string(p), "--png", file};
            read.insert(read.end(), size.begin(), size.end());
            EXPECT_EQ(tool(read)["page"].longLongValue(), int64_t(p));
            Ref<GFImage> window = png(file);
            ASSERT_TRUE(window) << file;
            ASSERT_LE(taken.back().width, window->width());
            ASSERT_LE(taken.back().height, window->height());
            shown.push_back(window);
        }
        const auto [dx, dy] = pageArea(taken, shown);
        for (size_t p = 1; p <= pages; ++p)
            EXPECT_LT(meanDifference(taken[p - 1], *shown[p - 1], dx, dy, 1), 4.0) << "page " << p << " at " << dx << "," << dy;
    }
}

TEST_F(FoliansLayoutRun, ReadingForPowerWritesTheResultsButNoTreesNorSnapshots) {
    setDefaults(false, true);
    const OBValue results = run();
    ASSERT_EQ(results["info"].count(), std::size(kBooks)) << readAll(tests("result.json"));
    for (size_t b = 0; b < results["info"].count(); ++b) {
        const OBValue record = results["info"][b];
        const std::string folder = record["path"].stringValue();
        SCOPED_TRACE("book folder " + folder);
        EXPECT_EQ(testsJson(folder + "/read-info.json"), record);
        EXPECT_EQ(testsJson(folder + "/info.json"), record["info"]);
        for (const char* kind : {"/pagination", "/presentation", "/pages"}) EXPECT_FALSE(fs::exists(tests(folder + kind))) << kind;
        EXPECT_EQ(record["pages"].count(), 0u);
        EXPECT_EQ(record["pagination-items"].count(), 0u);
    }
}
