/*
 * Checks the show document against real folders written to a temporary place: header values and
 * their fallbacks, which soundtrack paths are accepted, and how slide files are read, kept and
 * bounded. Most tests run a table of inputs through the same factory call and name the failing
 * input in the message. Tests that need no files pass a null bundle, which the document must
 * accept.
 */
#include "app/textbook/slideshows/SWXZinjoDocument.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBBundle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

OBValue header(std::initializer_list<std::pair<const std::string, OBValue>> entries) { return OBValue::dictionary(entries); }

OBValue soundtrack(OBValue tracks, double volume, int mode) {
    return OBValue::dictionary({{"tracks", tracks}, {"volume", OBValue(volume)}, {"mode", OBValue(mode)}});
}

}  // namespace

TEST(SWXZinjoDocument, TheHeaderGivesTheShowSizeOnlyWithBothSidesAndReadsBadNumbersAsZero) {
    // A single side gives 0 × 0 although the other is valid. In the fourth row both sides are
    // present but unusable: 1e300 does not fit a float and "wide" is no number, so each reads as
    // 0. The last two rows pass an array and a null as the header, which must behave like an empty
    // dictionary.
    const struct { OBValue top; GFSize size; bool looping; } cases[] = {
        {header({{"slideWidth", OBValue(1024)}, {"slideHeight", OBValue(768)}, {"loopSlideshow", OBValue(true)}}), {1024, 768}, true},
        {header({{"slideHeight", OBValue(768)}}), {0, 0}, false},
        {header({{"slideWidth", OBValue(1024)}}), {0, 0}, false},
        {header({{"slideWidth", OBValue(1e300)}, {"slideHeight", OBValue("wide")}}), {0, 0}, false},
        {OBValue::array({OBValue(1)}), {0, 0}, false},
        {OBValue(), {0, 0}, false},
    };
    for (const auto& c : cases) {
        Ref<SWXZinjoDocument> d = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(nullptr, c.top);
        EXPECT_EQ(d->showSize().width, c.size.width) << c.top.description();
        EXPECT_EQ(d->showSize().height, c.size.height) << c.top.description();
        EXPECT_EQ(d->isLooping(), c.looping);
        // A header that is not a dictionary must leave no slides behind.
        EXPECT_TRUE(d->slideList().empty() || c.top.isDictionary());
        EXPECT_EQ(d->documentPath(), "");
    }
}

TEST(SWXZinjoDocument, TheSoundtrackIsTheFirstTrackWhenItIsARegularFileInsideTheBundle) {
    SWXTestFolder root;
    const std::string show = root.path() + "/show";
    root.write("show/audio/theme.m4a", "sound");
    root.write("show/audio/second.m4a", "sound");
    root.write("outside.m4a", "sound");
    std::filesystem::create_directories(show + "/audio/folder.m4a");
    // The link's own path lies inside the bundle and only its target lies outside, so this catches
    // a check that compares paths without resolving links.
    std::filesystem::create_symlink(root.path() + "/outside.m4a", show + "/audio/link-out.m4a");
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(show);
    // The expected path is canonical because the document answers the real path, which differs
    // from the joined one when the temporary folder is itself reached through a link.
    const std::string real = std::filesystem::canonical(show + "/audio/theme.m4a").string();
    // The second row still finds the file although no folder "x" is ever made. The rows after it
    // each fail for a different reason: climbing out, an absolute path, a link out, a folder
    // instead of a file, a missing file, an empty list and no list.
    const struct { OBValue track; std::string path; } cases[] = {
        {OBValue::array({OBValue("audio/theme.m4a"), OBValue("audio/second.m4a")}), real},
        {OBValue::array({OBValue("audio/x/../theme.m4a")}), real},
        {OBValue::array({OBValue("../outside.m4a")}), ""},
        {OBValue::array({OBValue(root.path() + "/outside.m4a")}), ""},
        {OBValue::array({OBValue("audio/link-out.m4a")}), ""},
        {OBValue::array({OBValue("audio/folder.m4a")}), ""},
        {OBValue::array({OBValue("audio/missing.m4a")}), ""},
        {OBValue::array({}), ""},
        {OBValue(), ""},
    };
    for (const auto& c : cases) {
        Ref<SWXZinjoDocument> d = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(
            bundle.get(), header({{"soundtrack", soundtrack(c.track, 0.5, 1)}}));
        EXPECT_EQ(d->soundtrackPath(), c.path) << c.track.description();
    }
    // A volume of 2 comes back as 2, so the document does not clamp it to 1. A soundtrack without
    // volume or mode, and a null soundtrack, give 0 for both.
    const struct { OBValue track; float volume; uint64_t mode; } modes[] = {
        {soundtrack(OBValue::array({OBValue("audio/theme.m4a")}), 0.5, 1), 0.5f, 1},
        {soundtrack(OBValue::array({OBValue("audio/theme.m4a")}), 2, 2), 2.0f, 2},
        {OBValue::dictionary({{"tracks", OBValue::array({OBValue("audio/theme.m4a")})}}), 0, 0},
        {OBValue(), 0, 0},
    };
    for (const auto& m : modes) {
        Ref<SWXZinjoDocument> d = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), header({{"soundtrack", m.track}}));
        EXPECT_EQ(d->soundtrackVolume(), m.volume);
        EXPECT_EQ(d->soundtrackMode(), m.mode);
    }
}

TEST(SWXZinjoDocument, SlideFilesAreReadOnceByTagAndAMissingOneStopsTheReading) {
    SWXTestFolder root;
    const std::string show = root.path() + "/show";
    // The file name differs from the other slides' on purpose: a slide is found by its folder and
    // the json type, whatever the file is called.
    root.writeJSON("show/one/anything.json", OBValue::dictionary({{"events", OBValue::array({OBValue::dictionary({})})}}));
    root.writeJSON("show/two/slide.json", OBValue::dictionary({}));
    root.write("show/three/broken.json", "{ not json");
    root.writeJSON("show/four/slide.json", OBValue::dictionary({}));
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(show);
    auto list = [](std::initializer_list<const char*> tags) {
        OBArray a;
        for (const char* t : tags) a.push_back(OBValue(t));
        return OBValue(std::move(a));
    };
    Ref<SWXZinjoDocument> good =
        SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), header({{"slideList", list({"one", "two", "four"})}}));
    OBValue slides = good->slidesDictionary();
    ASSERT_TRUE(slides.isDictionary());
    EXPECT_EQ(slides.dictionary().size(), 3u);
    EXPECT_EQ(slides["one"]["events"].array().size(), 1u);
    EXPECT_EQ(good->slideList(), (std::vector<std::string>{"one", "two", "four"}));

    // Each entry stops the reading in its own way: unparsable text, no folder, a path that leads
    // back to an existing folder, a path with a slash that stays inside the bundle, and an empty
    // tag.
    const struct { const char* stopper; } stoppers[] = {{"three"}, {"missing"}, {"../show"}, {"one/.."}, {""}};
    for (const auto& s : stoppers) {
        Ref<SWXZinjoDocument> d =
            SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), header({{"slideList", list({"one", s.stopper, "two"})}}));
        EXPECT_TRUE(d->slidesDictionary().isNull()) << s.stopper;
        // The second call shows what was kept. "two" has a good file but stands after the stopper,
        // so it must be absent.
        OBValue kept = d->slidesDictionary();
        EXPECT_EQ(kept.dictionary().keys(), std::vector<std::string>{"one"}) << s.stopper;
    }
}

TEST(SWXZinjoDocument, ATagNamedAgainIsReadOnceAndTheSlideFilesTogetherStayWithinTheShowsBound) {
    SWXTestFolder root;
    const std::string show = root.path() + "/show";
    // Slide files padded with whitespace to a size: `big` each a third of the show's bound.
    const auto slide = [&](const std::string& tag, uint64_t size) {
        std::string text = "{\"events\":[{}]}";
        // The spaces go in just after the opening brace, where JSON allows them. The text is 15
        // bytes long, so a size of 64 adds 49 spaces; a size below 15 would wrap the unsigned
        // subtraction.
        text.insert(1, std::string(size - text.size(), ' '));
        root.write("show/" + tag + "/slide.json", text);
    };
    // Rounding up makes two such files fit and three pass the bound: with a bound of 300 each
    // would be 101, giving 202 and 303.
    const uint64_t big = SWXMaximumShowSlideBytes / 3 + 1;
    slide("a", big);
    slide("b", big);
    slide("c", 64);
    slide("d", big);
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(show);
    const auto document = [&](std::vector<std::string> tags) {
        OBArray list;
        for (const std::string& t : tags) list.push_back(OBValue(t));
        return SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), header({{"slideList", OBValue(std::move(list))}}));
    };

    // "a" named ten thousand times (read each time, 10^4 × its size) is read once.
    std::vector<std::string> tags(SWXZinjoDocument::maximumSlideCount - 2, "a");
    // 9998 times "a" plus these two makes exactly 10000 entries, so the list is full but not cut
    // and "c" is still reached.
    tags.push_back("b");
    tags.push_back("c");
    Ref<SWXZinjoDocument> repeated = document(tags);
    const OBValue slides = repeated->slidesDictionary();
    ASSERT_TRUE(slides.isDictionary());
    EXPECT_EQ(slides.dictionary().keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(slides["a"]["events"].array().size(), 1u);
    EXPECT_EQ(repeated->slideList().size(), SWXZinjoDocument::maximumSlideCount) << "the show order keeps every entry";

    // Three files past the bound together: the one that passes it stops the reading like a missing file.
    Ref<SWXZinjoDocument> heavy = document({"a", "c", "b", "d"});
    // "a", "c" and "b" take two big files and 64 bytes, which leaves less than "d" needs.
    EXPECT_TRUE(heavy->slidesDictionary().isNull());
    EXPECT_EQ(heavy->slidesDictionary().dictionary().keys(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST(SWXZinjoDocument, ASlideListPastTheBoundIsCut) {
    OBArray tags;
    // Makes s0 to s10004; the cut keeps the first 10000, so the last one left is s9999.
    for (size_t i = 0; i < SWXZinjoDocument::maximumSlideCount + 5; ++i) tags.push_back(OBValue("s" + std::to_string(i)));
    Ref<SWXZinjoDocument> d = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(nullptr, header({{"slideList", OBValue(tags)}}));
    EXPECT_EQ(d->slideList().size(), SWXZinjoDocument::maximumSlideCount);
    EXPECT_EQ(d->slideList().back(), "s9999");
}
