// A 3-D scene widget on the textbook canvas: the scene, loaded in the background, in the poster's place; a scene
// file outside the book's folder keeps the green poster, and is no error of the tool's.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"
#include "platform/scene/SNTestScenes.h"

#include <filesystem>
#include <fstream>

namespace {

// Draws one scene widget over a green poster on a white page. The scene's square is red, so the
// colour of a pixel tells which of the three is showing there.
class UXRenderScene : public UXRenderTextbookCanvasTest {
protected:
    UXRenderScene() : UXRenderTextbookCanvasTest("ux-render-scene-") {}
    // A red square facing a camera on +z that sees only it, written at the path.
    static void writeRedSquare(const std::string& path) {
        SNTestGLTF g;
        const std::vector<float> p{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        // Two triangles that share the diagonal from corner 0 to corner 2. Both run
        // counterclockwise seen from +z, which glTF takes as the front, so the square faces the
        // camera.
        const std::vector<uint32_t> idx{0, 1, 2, 0, 2, 3};
        int pos = g.addFloats(p, "VEC3", 3);
        // Six indices of 4 bytes make 24 bytes. The component type has to agree with the uint32_t
        // of the list.
        int ind = g.addAccessor(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
        // The mesh refers to this material, and the node to the mesh, by position in the
        // document's lists. Both are the first of their kind, hence the zeros.
        g.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}});
        g.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", ind}, {"material", 0}}}}});
        g.addNode({{"name", "square"}, {"mesh", 0}});
        // A glTF camera looks along its own -z, so moving it 3 units up the z axis is enough to
        // point it at the square, without a rotation.
        g.addNode({{"name", "front"}, {"camera", g.addCamera(0.5, 0.1, 50)}, {"translation", {0, 0, 3}}});
        g.write(path, std::filesystem::path(path).stem().string() + ".bin");
    }
    // Both strings are pasted into the JSON unescaped: file as the inside of a string, gestures as
    // a whole list. The image pointer is written through on status 0, so it must not be null.
    int draw(const std::string& file, const std::string& gestures, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 300], "scene": {"file": ")" << file
                                       << R"(", "placeholder": "#00ff00"}}], "gestures": )" << gestures << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
};

}  // namespace

// The load ends within the wait; the scene then stands where the green poster stood.
TEST_F(UXRenderScene, TheSceneTakesThePostersPlace) {
    writeRedSquare(at("square.gltf"));
    Ref<GFImage> image;
    ASSERT_EQ(draw("square.gltf", R"([{"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 350, 255, 0, 0)) << "the scene's red square";
    // Just inside the widget's top left corner at 100, 200, which shows that the red reaches out
    // to the corner and not just over the middle.
    EXPECT_TRUE(isColour(*image, 110, 210, 255, 0, 0));
    // The widget ends at y 500 and, for the next check, at x 500.
    EXPECT_TRUE(isColour(*image, 300, 600, 255, 255, 255)) << "below the widget, the page";
    EXPECT_TRUE(isColour(*image, 600, 350, 255, 255, 255)) << "beside it, the page";
}

TEST_F(UXRenderScene, AFileOutsideTheBookKeepsThePoster) {
    // The file has to be a good scene in a wrong place, so that its place is the one thing that
    // can keep it from showing.
    const std::string outside = std::filesystem::path(at("")).parent_path().parent_path().string() + "/ux-render-scene-outside";
    std::filesystem::create_directories(outside);
    writeRedSquare(outside + "/square.gltf");
    Ref<GFImage> image;
    // The absolute path is used as given. Status 0 is right here, since reading the keys does not
    // judge the file.
    ASSERT_EQ(draw(outside + "/square.gltf", R"([{"wait": 1}])", &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(*image, 300, 350, 0, 255, 0)) << "no scene: the poster stays";
    std::filesystem::remove_all(outside);
}

TEST_F(UXRenderScene, KeysItCannotReadAreOneLineAndStatusOne) {
    // One value for each check: a file that is no string, idle above 1, rotation below 0, a colour
    // that does not parse, a placeholder that cannot be read. The last four carry a proper file
    // name because that key is checked first; a.gltf need not exist, as reading the keys does not
    // open it.
    for (const char* scene : {R"({"file": 3})", R"({"file": "a.gltf", "idle": 4})", R"({"file": "a.gltf", "rotation": -1})",
                              R"({"file": "a.gltf", "stageColor": "#zz"})", R"({"file": "a.gltf", "placeholder": "missing.png"})"}) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 300], "scene": )" << scene << "}]}";
        EXPECT_EQ(run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json")), 1) << scene;
        EXPECT_NE(read("stderr").find("ux-render: "), std::string::npos) << scene;
    }
}
