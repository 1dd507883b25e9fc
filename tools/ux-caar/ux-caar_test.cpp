/*
 * Runs the command-line tool named by UX_CAAR_TOOL as a child process and checks its exit status
 * and captured output, then loads authored archives in this process and checks the pixels they
 * draw. The fixture gives a test its scratch folder, where run() leaves the tool's stdout and
 * stderr for read() to pick up. Each run overwrites both, so they must be read before the next
 * one. The drawing test starts no process: it steers the root layer by its time offset and samples
 * single pixels.
 */
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class UXCaar : public UXToolkitTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, which works because TearDown removes the folder.
        dir = fs::temp_directory_path() / ("ux-caar-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        UXToolkitTest::TearDown();
    }
    std::string at(const char* name) const { return (dir / name).string(); }
    // The shell splits `args` at spaces, so the paths in it must contain none. An expired timeout
    // comes back as 124 and a shell that did not exit normally as -1, so neither passes for the 0,
    // 1 or 2 the tests expect.
    int run(const std::string& args) const {
        // Bounded, so a tool that hangs fails the test instead.
        std::string command = "timeout 60 " + std::string(UX_CAAR_TOOL) + " " + args + " > " + at("stdout") + " 2> " + at("stderr");
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that can't be read gives an empty string, the same as an empty file.
    std::string read(const char* name) const {
        std::optional<OBData> d = OBData::dataWithContentsOfFile(at(name));
        return d ? d->toString() : std::string();
    }
    fs::path dir;
};

// The shown pixel at (x, y) of a tree whose held root is at the time.
GFPixel shownAt(UXLayer* root, double time, size_t x, size_t y) {
    root->setTimeOffset(time);
    // A new bitmap per call keeps earlier samples out of this one. At scale 1 a pixel is one unit
    // of the root's bounds, so x and y must lie inside them.
    Ref<GFContext> c = GFContext::makeBitmap(root->bounds().size, 1, GFBitmapFormat::RGBA, true);
    root->renderPresentationInContext(c.get());
    return c->pixelAt(x, y);
}

// Calls `f` on a layer before going down into its sublayers; `l` must not be null.
void eachShape(UXLayer* l, const std::function<void(UXShapeLayer*)>& f) {
    if (auto s = dynamic_cast<UXShapeLayer*>(l)) f(s);
    for (const auto& sub : l->sublayers()) eachShape(sub.get(), f);
}

}  // namespace

TEST_F(UXCaar, CompilesADescriptionAndDumpsIt) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(at("tree.json")) << R"({"geometryFlipped": true,
        "rootLayer": {"name": "root", "bounds": [0, 0, 20, 10], "duration": 3, "sublayers": [
            {"class": "UXShapeLayer", "name": "dot", "path": {"ellipse": [0, 0, 4, 4]}, "fillColor": "#FF0000",
             "animations": {"grow": {"class": "UXAnimationGroup", "duration": 1.5, "animations": [
                 {"keyPath": "transform.scale.xy", "fromValue": 0, "toValue": 1},
                 {"class": "UXKeyframeAnimation", "keyPath": "fillColor", "values": ["#FF0000", [0, 0, 1, 1]]}]}}}]},
        "publishedObjects": {"dot": "dot", "grow": "dot#grow"}})";
    ASSERT_EQ(run("compile " + at("tree.json") + " " + at("tree.caar")), 0) << read("stderr");
    ASSERT_EQ(run("dump " + at("tree.caar")), 0) << read("stderr");
    OBValue dump = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(read("stdout")), 0, nullptr);
    ASSERT_TRUE(dump.isDictionary()) << read("stdout");
    EXPECT_TRUE(dump.dictionary()["geometryFlipped"].boolValue());
    OBValue root = dump.dictionary()["rootLayer"];
    EXPECT_EQ(root.dictionary()["class"].stringValue(), "UXLayer");
    EXPECT_EQ(root.dictionary()["duration"].doubleValue(), 3);
    OBValue dot = root.dictionary()["sublayers"].array().at(0);
    EXPECT_EQ(dot.dictionary()["class"].stringValue(), "UXShapeLayer");
    EXPECT_EQ(dot.dictionary()["name"].stringValue(), "dot");
    OBValue grow = dot.dictionary()["animations"].dictionary()["grow"];
    EXPECT_EQ(grow.dictionary()["class"].stringValue(), "UXAnimationGroup");
    EXPECT_EQ(grow.dictionary()["duration"].doubleValue(), 1.5);
    EXPECT_EQ(grow.dictionary()["animations"].array().size(), 2u);
    // "dot#grow" is a layer's name, then the key of an animation on it. The dump holds the
    // published object itself here, not that reference.
    EXPECT_EQ(dump.dictionary()["publishedObjects"].dictionary()["grow"].dictionary()["class"].stringValue(), "UXAnimationGroup");
    EXPECT_EQ(dump.dictionary()["publishedObjects"].dictionary()["dot"].dictionary()["name"].stringValue(), "dot");
}

TEST_F(UXCaar, RefusesBadDescriptionsAndArchives) {
    struct Case { const char* json; const char* message; };
    for (Case c : {Case{R"({"rootLayer": {"class": "UXView"}})", "unknown layer class UXView"},
                   Case{R"({"rootLayer": {"bounds": [1, 2]}})", "bounds needs 4 numbers"},
                   Case{R"({"rootLayer": {"wobble": 1}})", "unknown layer key wobble"},
                   Case{R"({"rootLayer": {}, "publishedObjects": {"x": "nobody"}})", "no layer named nobody"}}) {
        std::ofstream(at("bad.json"), std::ios::trunc) << c.json;
        EXPECT_EQ(run("compile " + at("bad.json") + " " + at("bad.caar")), 1) << c.json;
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
    std::ofstream(at("junk.caar")) << "junk";
    EXPECT_EQ(run("dump " + at("junk.caar")), 1);
    // An unknown command gives 2, apart from the 1 of a known command that fails.
    EXPECT_EQ(run("frobnicate"), 2);
}

// Every failure is one line and status 1: colours that are not hexadecimal, inputs that are no regular file.
TEST_F(UXCaar, FailuresAreOneLineEachNeverAnAbortOrAHang) {
    // Nothing ever writes to this pipe, so a tool that opened it to read would block until the
    // timeout and return 124 instead of 1.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        std::string args, message;
    };
    std::vector<Case> cases;
    // Each has six characters after the #, so the length is right and only the digits can be
    // refused. Read in pairs, "1-" and "5+" start with a valid digit, which a parser that stops at
    // the first bad character would accept.
    for (const char* colour : {"#zzzzzz", "#1-2345", "#12345+"}) {
        // One case is added per pass, so the size numbers the files colour0 to colour2, and all of
        // them still exist when the cases run below.
        const std::string name = "colour" + std::to_string(cases.size()) + ".json";
        std::ofstream(at(name.c_str())) << R"({"rootLayer": {"backgroundColor": ")" << colour << R"("}})";
        cases.push_back({"compile " + at(name.c_str()) + " " + at("out.caar"), "backgroundColor is not #RRGGBB or #RRGGBBAA"});
    }
    for (const char* input : {"pipe", "folder"}) {
        cases.push_back({"compile " + at(input) + " " + at("out.caar"), "cannot read"});
        cases.push_back({"dump " + at(input), "cannot be read"});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args;
        const std::string error = read("stderr");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("ux-caar: ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(UXCaar, TheAuthoredCloudShowsBothLooksThereAndBackAndTakesATint) {
    for (std::string scale : {"1x", "2x"}) {
        std::string path = std::string(UX_CAAR_AUTHORED_DIR) + "/doc_sync_cloud_updated_" + scale + ".caar";
        Ref<OBError> error;
        Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithContentsOfFile_error(path, &error);
        ASSERT_TRUE(archive) << path << (error ? ": " + error->localizedDescription() : "");
        Ref<UXLayer> root = archive->rootLayer();
        // Read before the root's duration is made endless below, as the sample times are derived
        // from it.
        double duration = root->duration();
        EXPECT_DOUBLE_EQ(duration, 2);
        EXPECT_TRUE(obCast<UXShapeLayer>(archive->publishedObjectWithKey("badge")));
        // Played as the archive player plays it: an endless root steered by its offset alone.
        root->setDuration(INFINITY);
        // With the speed at 0 the clock adds nothing, so the offset set in shownAt decides the
        // frame.
        root->setSpeed(0);
        // The 2x archive is drawn at scale 1 too, so its sample points double: the cloud's (28,
        // 26) becomes (56, 52) and the badge's (52, 30) becomes (104, 60).
        GFFloat k = scale == "1x" ? 1 : 2;
        size_t cloudX = size_t(28 * k), cloudY = size_t(26 * k), badgeX = size_t(52 * k), badgeY = size_t(30 * k);
        GFPixel normal = shownAt(root.get(), 0, cloudX, cloudY), other = shownAt(root.get(), duration / 2, cloudX, cloudY);
        EXPECT_EQ(normal.alpha, 255) << scale;                  // the cloud, whole
        // 0.35 * 255 is 89.25, so alphas from 88 to 91 pass.
        EXPECT_NEAR(other.alpha, 0.35 * 255, 2) << scale;       // dimmed at half the duration
        EXPECT_EQ(shownAt(root.get(), 0, badgeX, badgeY).alpha, 0) << scale;            // no badge
        EXPECT_EQ(shownAt(root.get(), duration / 2, badgeX, badgeY).alpha, 255) << scale;  // the badge
        EXPECT_EQ(shownAt(root.get(), duration, cloudX, cloudY).alpha, 255) << scale;   // and back
        EXPECT_EQ(shownAt(root.get(), duration, badgeX, badgeY).alpha, 0) << scale;
        // This recolours the loaded tree in place, so it comes after the other samples; the next
        // scale loads its own archive.
        eachShape(root.get(), [](UXShapeLayer* s) { s->setFillColor(GFColor::makeRGB(0, 0.5, 1)); });
        // 0.5 * 255 is 127.5, and the tolerance of 1 accepts it rounded either way.
        EXPECT_TRUE(GFPixel(shownAt(root.get(), 0, cloudX, cloudY)).isNear({0, 128, 255, 255}, 1)) << scale;
    }
}
