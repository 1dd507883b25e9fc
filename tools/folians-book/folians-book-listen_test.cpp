// folians-book listen on a media library of the test's own device root, with
// parts made by ffmpeg, played by GStreamer on its fake sink.

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

constexpr const char* kURL = "audiobook://medialibrary?albumTitle=Road%20Book";
// The same for a shell's command line.
const std::string kQuotedURL = std::string("'") + kURL + "'";

OBValue json(const std::string& line) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
}

// The command's standard output and error together, and its exit status.
OBTestProcess::Result listen(const std::string& words) {
    return OBTestProcess::run({"/bin/sh", "-c", std::string(FOLIANS_BOOK_TOOL) + " listen " + words + " 2>&1"});
}

// The tool's JSON lines (what else the run writes, such as a sanitizer's summary at exit, is not one).
std::vector<OBValue> lines(const std::string& output) {
    std::vector<OBValue> found;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        if (output.compare(start, 1, "{") == 0) found.push_back(json(output.substr(start, end - start)));
    return found;
}

// "Road Book": part 1 (20 s) in two chapters of 10 s, part 2 (4 s) without chapters, a red cover.
struct FoliansBookListen : ::testing::Test {
    OBTemporaryDeviceRoot root;
    void SetUp() override {
        setenv("VYN_MEDIA_SINK", "fake", 1);
        PSNotifyCenter::setUsesInProcessHub(true);
        const std::string folder = "/var/mobile/Media/Purchases";
        std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
        ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(OBDeviceRoot::hostPath(folder) + "/part1.m4b", 20, 2));
        ASSERT_TRUE(OBMediaTestFiles::sineWAV(OBDeviceRoot::hostPath(folder) + "/part2.wav", 4));
        Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
        ASSERT_TRUE(store);
        std::vector<uint8_t> red(64 * 64 * 4);
        // Kept in memory as blue, green, red, alpha.
        for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 255;
        const std::string png = root.path() + "/cover.png";
        ASSERT_TRUE(GFImage::makeWithPixels(64, 64, GFBitmapFormat::RGBA, red.data(), 64 * 4)->writeToFile(png, GFImageFileType::PNG));
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string token = store->storeArtwork(bytes, "png", nullptr);
        auto part = [&](std::string title, double duration, std::string file, int64_t track) {
            OBMediaLibraryStore::Item item;
            item.title = std::move(title);
            item.duration = duration;
            item.trackNumber = track;
            item.trackCount = 2;
            item.baseLocation = folder;
            item.location = std::move(file);
            item.artworkToken = token;
            return item;
        };
        OBMediaLibraryStore::Item one = part("Road Book - Part 1", 20, "part1.m4b", 1);
        for (int i = 0; i < 2; ++i) {
            OBMediaLibraryStore::Chapter c;
            c.title = i == 0 ? "Road Book - One" : "Road Book - Two";
            c.start = i * 10;
            c.duration = 10;
            one.chapters.push_back(c);
        }
        ASSERT_TRUE(store->addItemsToAlbum("Road Book", "A. Driver", {one, part("Road Book - Part 2", 4, "part2.wav", 2)}, nullptr));
    }
    void TearDown() override {
        PSNotifyCenter::setUsesInProcessHub(false);
        unsetenv("VYN_MEDIA_SINK");
    }
};

TEST_F(FoliansBookListen, ListensAcrossTheChapterAndPartToTheEndAndStoresThePosition) {
    OBTestProcess::Result r = listen(kQuotedURL + " --at 18.5 --rate 2 --play 60");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<OBValue> out = lines(r.output);
    ASSERT_EQ(out.size(), 4u) << r.output;
    const OBDictionary& book = out[0].dictionary();
    EXPECT_EQ(book["title"].stringValue(), "Road Book");
    EXPECT_EQ(book["assetID"].stringValue().rfind("sha1-", 0), 0u);
    EXPECT_EQ(book["duration"].doubleValue(), 24);
    EXPECT_EQ(book["remaining"].doubleValue(), 24);
    ASSERT_EQ(book["chapters"].array().size(), 3u);
    const OBArray& chapters = book["chapters"].array();
    EXPECT_EQ(chapters[0].dictionary()["title"].stringValue(), "Part 1: One");
    EXPECT_EQ(chapters[1].dictionary()["start"].doubleValue(), 10);
    EXPECT_EQ(chapters[2].dictionary()["title"].stringValue(), "Part 2");
    EXPECT_EQ(chapters[2].dictionary()["start"].doubleValue(), 20);
    EXPECT_EQ(chapters[2].dictionary()["duration"].doubleValue(), 4);
    EXPECT_EQ(out[1].dictionary()["chapter"].longLongValue(), 1);
    EXPECT_EQ(out[1].dictionary()["title"].stringValue(), "Part 1: Two");
    EXPECT_EQ(out[2].dictionary()["chapter"].longLongValue(), 2);
    // Heard to the end: kept at the end, so the next opening starts over.
    EXPECT_EQ(out[3].dictionary()["position"].doubleValue(), 24);
    std::vector<OBValue> again = lines(listen(kQuotedURL).output);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].dictionary()["position"].doubleValue(), 0);
}

TEST_F(FoliansBookListen, APositionGoneToIsStoredInItsPartAndRemainsNextTime) {
    OBTestProcess::Result r = listen(kQuotedURL + " --at 21.5");
    std::vector<OBValue> out = lines(r.output);
    ASSERT_EQ(out.size(), 3u) << r.output;
    EXPECT_EQ(out[1].dictionary()["chapter"].longLongValue(), 2);  // the chapter gone to starts
    EXPECT_NEAR(out[2].dictionary()["position"].doubleValue(), 21.5, 0.01);
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    const auto parts = store->items({{"albumTitle", {OBValue("Road Book")}}}, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[1].bookmarkTime, 1.5, 0.01);  // in the second part's row
    out = lines(listen(kQuotedURL).output);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].dictionary()["remaining"].doubleValue(), 2.5, 0.01);
}

TEST_F(FoliansBookListen, TheControlSocketTakesTheNextTrackCommandWhilePlaying) {
    OBTestProcess playing({FOLIANS_BOOK_TOOL, "listen", kURL, "--play", "120"});
    ASSERT_FALSE(playing.readLine().empty());
    EXPECT_EQ(json(playing.readLine()).dictionary()["chapter"].longLongValue(), 0);
    const std::string socket = OBMediaControlServer::socketPathForProcess(playing.pid());
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto ctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {VYN_MEDIACTL_TOOL, "--pid", std::to_string(playing.pid()), "command"});
        return OBTestProcess::run(words);
    };
    EXPECT_EQ(ctl({"nextTrack"}).output, "ok 0\n");
    EXPECT_EQ(json(playing.readLine()).dictionary()["chapter"].longLongValue(), 1);
    EXPECT_EQ(ctl({"nextTrack"}).output, "ok 0\n");
    EXPECT_EQ(json(playing.readLine()).dictionary()["chapter"].longLongValue(), 2);
    // Near the end of the last chapter: the book ends and the run with it.
    EXPECT_EQ(ctl({"changePlaybackPosition", "3.9"}).output, "ok 0\n");
    const OBValue last = json(playing.readLine());
    EXPECT_EQ(last.dictionary()["position"].doubleValue(), 24) << last.description();
    EXPECT_EQ(playing.wait(), 0);
}

TEST_F(FoliansBookListen, ThePNGShowsTheCoverAtTheConfigurationsFrame) {
    const std::string png = root.path() + "/screen.png";
    OBTestProcess::Result r = listen(kQuotedURL + " --png " + png);
    ASSERT_EQ(r.status, 0) << r.output;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(image);
    const GFPixel cover = GFImage::makeWithContentsOfFile(root.path() + "/cover.png")->pixelAt(3, 3);
    EXPECT_EQ(image->width(), 375u);
    EXPECT_EQ(image->height(), 667u);
    // A phone in portrait: the cover across the top, 375 × 375.
    // (The top band holds the scrim under the toolbar that overlays the cover.)
    for (auto [x, y] : {std::pair{5, 200}, std::pair{187, 187}, std::pair{370, 370}})
        EXPECT_TRUE(image->pixelAt(x, y).isNear(cover, 8)) << x << "," << y << " " << std::hex << image->argbAt(x, y);
    EXPECT_FALSE(image->pixelAt(187, 390).isNear(cover, 8));  // the titles and transport below it
}

// The laid-out screen for each device, by day and at night, over the red cover.
TEST_F(FoliansBookListen, ThePNGLaysTheScreenOutForTheDeviceByDayAndAtNight) {
    struct Case {
        std::string words;
        unsigned width, height;
        GFRect cover;
    } cases[] = {
        {"--device phone", 375, 667, {{0, 0}, {375, 375}}},
        {"--device tablet", 768, 1024, {{168, 232}, {432, 432}}},
        {"--device tablet --night", 768, 1024, {{168, 232}, {432, 432}}},
    };
    std::map<std::string, Ref<GFImage>> painted;
    for (const Case& c : cases) {
        const std::string png = root.path() + "/screen.png";
        OBTestProcess::Result r = listen(kQuotedURL + " --png " + png + " " + c.words);
        ASSERT_EQ(r.status, 0) << c.words << ": " << r.output;
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(image) << c.words;
        if (const char* keep = getenv("FOLIANS_BOOK_LISTEN_KEEP_PNG")) std::filesystem::copy_file(png, std::string(keep) + "/" + std::to_string(painted.size()) + ".png", std::filesystem::copy_options::overwrite_existing);
        painted[c.words] = image;
        EXPECT_EQ(image->width(), c.width) << c.words;
        EXPECT_EQ(image->height(), c.height) << c.words;
        const bool night = c.words.find("--night") != std::string::npos;
        // Inside the cover's frame: red, darkened by the night's tint.
        const GFFloat x0 = c.cover.origin.x, y0 = c.cover.origin.y, x1 = x0 + c.cover.size.width, y1 = y0 + c.cover.size.height;
        for (auto [x, y] : {std::pair{x0 + 5, y1 - 5}, std::pair{(x0 + x1) / 2, (y0 + y1) / 2}, std::pair{x1 - 5, y1 - 5}, std::pair{x0 + 5, (y0 + y1) / 2}}) {
            const GFPixel p = image->pixelAt(size_t(x), size_t(y));
            EXPECT_NEAR(p.red, night ? 204 : 255, 10) << c.words << " " << x << "," << y;
            EXPECT_LE(p.green, 10) << c.words << " " << x << "," << y;
            EXPECT_LE(p.blue, 10) << c.words << " " << x << "," << y;
        }
        // Just outside it the screen is not the cover's red.
        for (auto [x, y] : {std::pair{x0 + 5, y1 + 3}, std::pair{x1 + 3, (y0 + y1) / 2}}) {
            if (x >= c.width) continue;
            const GFPixel p = image->pixelAt(size_t(x), size_t(y));
            EXPECT_FALSE(p.red > 200 && p.green < 40 && p.blue < 40) << c.words << " " << x << "," << y;
        }
    }
    // The tablet's background is the blurred cover: light by day, dark at night.
    for (const char* words : {"--device tablet", "--device tablet --night"}) {
        const GFPixel p = painted[words]->pixelAt(40, 60);
        const int brightness = (p.red + p.green + p.blue) / 3;
        if (std::string(words).find("--night") != std::string::npos) EXPECT_LT(brightness, 90) << words;
        else EXPECT_GT(brightness, 170) << words;
        EXPECT_GT(int(p.red), int(p.blue)) << words;  // the cover's red shows through
    }
}

// The PNG is the screen as the run leaves it: the time gone to shows in the played label, the rate in its button.
TEST_F(FoliansBookListen, ThePNGShowsThePlaceGoneToAndTheRateChosen) {
    auto painted = [&](const std::string& words) {
        const std::string png = root.path() + "/screen.png";
        OBTestProcess::Result r = listen(kQuotedURL + " --png " + png + " " + words);
        EXPECT_EQ(r.status, 0) << words << ": " << r.output;
        return GFImage::makeWithContentsOfFile(png);
    };
    // Whether any pixel of the region differs between the two screens.
    auto differs = [](GFImage* a, GFImage* b, GFRect region) {
        for (size_t y = size_t(region.origin.y); y < size_t(region.origin.y + region.size.height); ++y)
            for (size_t x = size_t(region.origin.x); x < size_t(region.origin.x + region.size.width); ++x)
                if (!a->pixelAt(x, y).isNear(b->pixelAt(x, y), 24)) return true;
        return false;
    };
    Ref<GFImage> start = painted(""), gone = painted("--at 5"), fast = painted("--rate 2");
    ASSERT_TRUE(start && gone && fast);
    const GFRect played{{4, 384}, {40, 20}}, rate{{30, 630}, {70, 30}};
    EXPECT_TRUE(differs(start.get(), gone.get(), played)) << "the played time after --at 5";
    EXPECT_FALSE(differs(start.get(), gone.get(), rate));
    EXPECT_TRUE(differs(start.get(), fast.get(), rate)) << "the rate button after --rate 2";
}

TEST_F(FoliansBookListen, URLsThatNameNoBookExitWithTheError) {
    struct Case {
        std::string words;
        int status;
        std::string says;
    } cases[] = {
        {"audiobook://medialibrary", 1, "Not an audiobook of the media library"},
        {"'audiobook://medialibrary?title=Road%20Book'", 1, "Not an audiobook of the media library"},
        {"'audiobook://medialibrary?albumTitle=Gone'", 1, "The media library has no audiobook for audiobook://medialibrary?albumTitle=Gone."},
        {"", 2, "listen needs a URL"},
        {kQuotedURL + " --rate 9", 2, "--rate"},
        {kQuotedURL + " --play -1", 2, "--play"},
        {kQuotedURL + " --device watch", 2, "--device"},
    };
    for (const Case& c : cases) {
        OBTestProcess::Result r = listen(c.words);
        EXPECT_EQ(r.status, c.status) << c.words << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.words << ": " << r.output;
    }
}

}  // namespace

// The now-playing screen with the screen reader: its buttons named, the times spoken, and the play button
// reached by swiping and activated becomes the pause button.
TEST_F(FoliansBookListen, TheScreenReaderNamesTheControlsAndThePlayButtonBecomesThePauseButton) {
    auto labels = [](const std::vector<OBValue>& out) {
        std::vector<std::string> found;
        for (const OBValue& line : out)
            if (!line["traits"].isNull()) found.push_back(line["label"].stringValue());
        return found;
    };
    OBTestProcess::Result r = listen(kQuotedURL + " --accessibility --json");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> read = labels(lines(r.output));
    for (const char* name : {"Chapters", "Library", "Share", "Sleep timer", "Playback speed", "Play", "Skip back 15 seconds",
                             "Skip forward 15 seconds", "zero seconds", "ten seconds", "Volume"})
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name << "\n" << r.output;
    // The start-up's lists are installed once: no repeat is reported.
    EXPECT_EQ(r.output.find("validation error"), std::string::npos) << r.output;
    const auto play = std::find(read.begin(), read.end(), "Play");
    ASSERT_NE(play, read.end());

    r = listen(kQuotedURL + " --accessibility --json --swipe " + std::to_string(play - read.begin()) + " --activate");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> focused = labels(lines(r.output));
    ASSERT_GE(focused.size(), 2u);
    EXPECT_EQ(focused[focused.size() - 2], "Play") << r.output;  // the last swipe's
    EXPECT_EQ(focused.back(), "Pause") << r.output;               // once activated

    EXPECT_NE(listen(kQuotedURL + " --json").output.find("go with --accessibility"), std::string::npos);
}
