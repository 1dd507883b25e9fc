/*
 * Apart from the last test, which reads installed models, the tests write small glTF files into
 * the fixture's folder, read them back through SNSceneSource and check the scene or the error that
 * comes out. A builder such as SNTestBoxScene gives a document and its buffer, the test changes
 * them in memory, and write or writeBinary puts them on disk. Changes must come before that write,
 * since the reader sees the files alone. Loading the same kind of file with and without options
 * separates what the file holds from what the reader adds or repairs.
 */
#include "platform/scene/SNSceneSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNLight.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <filesystem>

namespace {

class SNSceneSourceTest : public UXToolkitTest {
protected:
    // The folder has to exist before a scene is written, because std::ofstream creates files but
    // not directories.
    void SetUp() override {
        folder = root.path() + "/scene";
        std::filesystem::create_directories(folder);
    }
    // The source is created with empty options and the caller's options go to the read itself, so
    // those are the ones a test exercises. The source is used without a null check, so name must
    // give a file URL; a missing file is fine and comes back as an error.
    Ref<SNScene> load(const std::string& name, const OBDictionary& options, Ref<OBError>* error = nullptr) {
        auto source = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/" + name).get(), {});
        return source->sceneWithOptions_error(options, error);
    }
    // For tests that need the source itself, to pass a status handler or to list entries without
    // building a scene.
    Ref<SNSceneSource> source(const std::string& name) {
        return SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/" + name).get(), {});
    }
    std::string folder;
};

// Returns a raw pointer out of a temporary Ref, so the caller must keep the scene alive while
// using the node.
SNNode* find(SNScene* scene, const char* name) { return scene->rootNode()->childNodeWithName_recursively(name, true).get(); }

}  // namespace

TEST_F(SNSceneSourceTest, OptionsCreateNormalsACameraFramingTheBoxAndALight) {
    // Half extent 1 puts the corner coordinates at 1 or -1, which makes the expected dot product
    // below exactly 1.
    SNTestBoxScene(1).write(folder + "/box.gltf");
    // The read without options comes first to show that the file has no normals, camera or light,
    // so those found later were created.
    Ref<SNScene> bare = load("box.gltf", {});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(find(bare.get(), "box")->geometry()->hasNormals());
    EXPECT_TRUE(bare->rootNode()->childNodesWithCamera().empty());
    EXPECT_TRUE(bare->rootNode()->childNodesWithLight().empty());

    Ref<SNScene> scene = load("box.gltf", SNTestAllLoadOptions());
    ASSERT_TRUE(scene);
    SNGeometry* g = find(scene.get(), "box")->geometry().get();
    ASSERT_TRUE(g->hasNormals());
    // Each face has corners of its own: their normals are the face's, pointing out.
    for (size_t i = 0; i < g->positions().size(); ++i) {
        SNVector3 p = g->positions()[i], n = g->normals()[i];
        EXPECT_NEAR(SNVector3Length(n), 1, 1e-6);
        // On the +x face p.x is 1 and the normal (1, 0, 0), so the dot product is 1. A normal
        // pointing inwards would give -1, and one averaged over the three faces at a corner about
        // 1.73.
        EXPECT_NEAR(SNVector3Dot(n, p), 1, 1e-6);
    }
    auto cameras = scene->rootNode()->childNodesWithCamera();
    ASSERT_EQ(cameras.size(), 1u);
    SNNode* cam = cameras[0].get();
    // The inverse of the camera's world transform takes world points into camera space, where the
    // camera looks along -z and depth is -z.
    SNMatrix4 view = SNMatrix4Invert(cam->worldTransform());
    // At aspect ratio 1 the horizontal and vertical angles are equal, so this one half angle
    // bounds both x and y below.
    double half = cam->camera()->verticalFieldOfViewForAspect(1) / 2;
    SNBox box = scene->rootNode()->subtreeBoundingBox();
    // The three bits of i choose max or min for x, y and z: i = 5 (binary 101) is the corner
    // max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i) {
        SNVector3 c = SNMatrix4TransformPoint(view, {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                                    (i & 4) ? box.max.z : box.min.z});
        ASSERT_LT(c.z, 0);  // in front
        // The angle between the viewing axis and the corner, measured in the vertical plane; at
        // most half the field of view means the corner is in the picture. The depth check before
        // it must hold first, as a corner behind the camera has no such angle.
        EXPECT_LE(std::atan2(std::abs(c.y), -c.z), half);
        EXPECT_LE(std::atan2(std::abs(c.x), -c.z), half);
        EXPECT_GT(-c.z, cam->camera()->zNear());
        EXPECT_LT(-c.z, cam->camera()->zFar());
    }
    EXPECT_EQ(scene->rootNode()->childNodesWithLight().size(), 1u);
}

TEST_F(SNSceneSourceTest, InvalidClippingPlanesAreAdjustedToCoverTheBox) {
    struct Case {
        const char* name;
        double znear, zfar;
    };
    // The box reaches from -0.5 to 0.5 and the camera stands at z = 5 looking along -z, so the box
    // fills depths 4.5 to 5.5. The first case has its planes in the wrong order, the second cuts
    // off everything past 4.8, and the third cuts off the front half of the box.
    const Case cases[] = {{"near past far", 6, 2}, {"far short of the box", 0.1, 4.8}, {"near inside the box", 5, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SNTestGLTF g = SNTestBoxScene(0.5);
        g.addNode({{"name", "eye"}, {"camera", g.addCamera(0.8, c.znear, c.zfar)}, {"translation", {0, 0, 5}}});
        g.write(folder + "/clip.gltf");
        Ref<SNScene> scene = load("clip.gltf", SNTestAllLoadOptions());
        ASSERT_TRUE(scene);
        SNCamera* cam = find(scene.get(), "eye")->camera().get();
        EXPECT_GT(cam->zNear(), 0);
        // The nearest face is at depth 5 - 0.5 = 4.5 and the farthest at 5 + 0.5 = 5.5. The bounds
        // are inequalities, so the reader may choose any planes that enclose the box.
        EXPECT_LE(cam->zNear(), 4.5);
        EXPECT_GE(cam->zFar(), 5.5);
        EXPECT_GT(cam->zFar(), cam->zNear());
    }
}

TEST_F(SNSceneSourceTest, ValuesThatAreNotFiniteLeaveTheCameraItsDefaults) {
    SNTestGLTF g = SNTestBoxScene();
    // 1e39 is a finite double that JSON can carry, but it is above the largest float, about
    // 3.4e38, and becomes infinite when narrowed to one. An actual infinity could not be written
    // as a JSON number.
    g.addNode({{"name", "eye"}, {"camera", g.addCamera(1e39, 0.1, 50)}, {"translation", {0, 0, 5}}});
    g.write(folder + "/cam.gltf");
    Ref<SNScene> scene = load("cam.gltf", {});
    ASSERT_TRUE(scene);
    EXPECT_EQ(find(scene.get(), "eye")->camera()->yFov(), SNCamera::defaultFieldOfView);
}

TEST_F(SNSceneSourceTest, StatusHandlerStopsTheReadAtEachPhase) {
    SNTestBoxScene().write(folder + "/box.gltf");
    for (SNSceneSourceStatus at : {SNSceneSourceStatusParsing, SNSceneSourceStatusValidating, SNSceneSourceStatusProcessing,
                                   SNSceneSourceStatusComplete}) {
        SCOPED_TRACE(at);
        std::vector<SNSceneSourceStatus> seen;
        // Zero is none of the ErrorCode values, so a handler that never receives an error fails
        // the check below.
        int64_t errorCode = 0;
        // A new source for each phase, because a source parses its file once and keeps the result.
        Ref<SNScene> scene = source("box.gltf")->sceneWithOptions_statusHandler(
            SNTestAllLoadOptions(), [&](float, SNSceneSourceStatus s, OBError* e, bool* stop) {
                seen.push_back(s);
                // Stop is requested at one phase only. The reader must then call the handler once
                // more, with the error status and the error, and that must be the last call.
                if (s == at) *stop = true;
                if (e) errorCode = e->code();
            });
        // This holds for the Complete phase too: stopping there still withholds the scene.
        EXPECT_FALSE(scene);
        EXPECT_EQ(seen.back(), SNSceneSourceStatusError);
        EXPECT_EQ(errorCode, SNSceneSource::ErrorStopped);
    }
}

TEST_F(SNSceneSourceTest, EmbeddedAnimationsAreEntriesOnlyOfTheAnimatedFile) {
    SNTestBoxScene().write(folder + "/box.gltf");
    SNTestAnimatedScene().writeBinary(folder + "/animated.glb");
    EXPECT_TRUE(source("box.gltf")->identifiersOfEntriesWithClass("SNAnimation").empty());
    EXPECT_EQ(source("animated.glb")->identifiersOfEntriesWithClass("SNAnimation"), std::vector<std::string>{"turn"});
    // Entries are counted from the file, without load options that could add a camera.
    EXPECT_EQ(source("animated.glb")->identifiersOfEntriesWithClass("SNCamera").size(), 2u);
    Ref<SNScene> scene = load("animated.glb", SNTestAllLoadOptions());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->animations().size(), 1u);
    EXPECT_EQ(scene->rootNode()->childNodesWithCamera().size(), 2u);  // none created
}

TEST_F(SNSceneSourceTest, InconsistentIndicesFailTheCheckUnlessItIsSkipped) {
    SNTestGLTF g;
    std::vector<float> p = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // There are three vertices, so 0 to 2 are valid. The first triangle is sound and the second
    // names vertex 7.
    std::vector<uint32_t> idx = {0, 1, 2, 0, 1, 7};
    int pos = g.addFloats(p, "VEC3", 3);
    int ind = g.addAccessor(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
    g.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", ind}}}}});
    g.addNode({{"name", "tri"}, {"mesh", 0}});
    g.write(folder + "/tri.gltf");
    Ref<OBError> error;
    EXPECT_FALSE(load("tri.gltf", {}, &error));
    ASSERT_TRUE(error);
    // The code is the one for an index past what holds it, not the general ErrorInconsistent.
    EXPECT_EQ(error->code(), SNSceneSource::ErrorOutOfBounds);
    Ref<SNScene> scene = load("tri.gltf", SNTestAllLoadOptions());
    ASSERT_TRUE(scene);
    // With the check skipped, the triangle that uses vertex 7 is dropped whole and the other is
    // kept, so 1 of 2 remains.
    EXPECT_EQ(find(scene.get(), "tri")->geometry()->triangleCount(), 1u);
}

TEST_F(SNSceneSourceTest, HostileFilesFailClearly) {
    std::filesystem::create_directories(folder + "/inner");
    // The target really exists and its 4096 bytes exceed the 432 the box needs (288 of positions,
    // 144 of indices), so neither a missing nor a short file can be the cause of the refusal.
    std::ofstream(folder + "/outside.bin") << std::string(4096, '\0');
    // The link's own path lies inside the scene's folder and only its target is outside, so
    // comparing the text of the URI is not enough to refuse it.
    std::filesystem::create_symlink(folder + "/outside.bin", folder + "/inner/link.bin");
    struct Case {
        const char* name;
        std::function<void(SNTestGLTF&)> edit;
        int64_t code;
    };
    auto bufferURI = [](std::string uri) {
        // The URI is captured by copy because the returned edit runs after this call has ended.
        // Setting "buffers" here makes write keep this entry instead of adding its own.
        return [uri](SNTestGLTF& g) { g.doc["buffers"] = {{{"uri", uri}, {"byteLength", g.bin.size()}}}; };
    };
    const Case cases[] = {
        {"a buffer URI with ..", bufferURI("../outside.bin"), SNSceneSource::ErrorOutsideFolder},
        {"an absolute buffer path", bufferURI(folder + "/outside.bin"), SNSceneSource::ErrorOutsideFolder},
        {"a remote buffer", bufferURI("http://example.invalid/scene.bin"), SNSceneSource::ErrorOutsideFolder},
        {"a link out of the folder", bufferURI("link.bin"), SNSceneSource::ErrorOutsideFolder},
        {"a cyclic node graph",
         [](SNTestGLTF& g) {
             int a = g.addNode({{"name", "a"}});
             // Not a root of the scene: b is reached through a, and the next line closes the loop
             // a, b, a.
             int b = g.addNode({{"name", "b"}, {"children", {a}}}, false);
             g.doc["nodes"][size_t(a)]["children"] = {b};
         },
         SNSceneSource::ErrorGraph},
        {"a node graph nested too deep",
         [](SNTestGLTF& g) {
             // The box is node 0, so the loop adds nodes 1 to 300, each naming the next index as
             // its child. The size is read before the push, hence the + 1.
             for (int i = 0; i < 300; ++i) g.doc["nodes"].push_back({{"children", {int(g.doc["nodes"].size()) + 1}}});
             // Node 301, the leaf that node 300 names. Without it the chain would end in an index
             // past the array, which is a different error.
             g.doc["nodes"].push_back(nlohmann::json::object());
             // Replaces the root list, so the chain starting at node 1 is what the scene contains.
             g.doc["scenes"][0]["nodes"] = {1};
         },
         SNSceneSource::ErrorGraph},
        {"an accessor past its buffer", [](SNTestGLTF& g) { g.doc["accessors"][0]["count"] = 10000; },
         SNSceneSource::ErrorOutOfBounds},
        {"a view past its buffer", [](SNTestGLTF& g) { g.doc["bufferViews"][0]["byteOffset"] = 1 << 20; },
         SNSceneSource::ErrorOutOfBounds},
        {"a NaN transform", [](SNTestGLTF& g) { g.doc["nodes"][0]["translation"] = {0, 1e39, 0}; },
         SNSceneSource::ErrorNotFinite},
        {"a NaN vertex",
         [](SNTestGLTF& g) {
             float nan = std::nanf("");
             // Positions are the first data in the buffer, so byte 4 is the y of the first vertex.
             // The value goes into the binary data because JSON has no NaN.
             std::memcpy(g.bin.data() + 4, &nan, 4);
         },
         SNSceneSource::ErrorNotFinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SNTestGLTF g = SNTestBoxScene();
        c.edit(g);
        g.write(folder + "/inner/hostile.gltf");
        Ref<OBError> error;
        auto s = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/inner/hostile.gltf").get(), {});
        // All options are on, including the one that skips the consistency check, to show that
        // leniency there does not lift these bounds.
        EXPECT_FALSE(s->sceneWithOptions_error(SNTestAllLoadOptions(), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), SNSceneSourceErrorDomain);
        EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
    }
    std::ofstream(folder + "/garbage.gltf") << "{ not json";
    // missing.gltf is deliberately never written, while garbage.gltf can be read but not parsed.
    for (auto [name, code] : {std::pair{"missing.gltf", SNSceneSource::ErrorUnreadable},
                              std::pair{"garbage.gltf", SNSceneSource::ErrorMalformed}}) {
        Ref<OBError> error;
        EXPECT_FALSE(load(name, {}, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), code);
    }
    // A URL that is not a file URL is refused at creation, so there is no source to ask for an
    // error.
    EXPECT_FALSE(SNSceneSource::sceneSourceWithURL_options(OBURL::URLWithString("https://example.invalid/a.glb").get(), {}));
}

TEST_F(SNSceneSourceTest, AFileInsideItsFolderAndADataURIStillLoad) {
    std::filesystem::create_directories(folder + "/buffers");
    // The second argument is both the path of the buffer under the folder and the URI in the
    // document, so its subfolder has to be created first.
    SNTestBoxScene().write(folder + "/nested.gltf", "buffers/box.bin");
    EXPECT_TRUE(load("nested.gltf", {}));
    SNTestGLTF g = SNTestBoxScene();
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    // Base64: three bytes form a 24-bit number that is cut into four 6-bit digits, so the bytes 1,
    // 2, 3 give 0, 16, 8, 3, or "AQID". A last group of n bytes yields n + 1 digits and is filled
    // with '='.
    for (size_t i = 0; i < g.bin.size(); i += 3) {
        size_t n = std::min<size_t>(3, g.bin.size() - i);
        uint32_t v = uint32_t(g.bin[i]) << 16 | (n > 1 ? uint32_t(g.bin[i + 1]) << 8 : 0) | (n > 2 ? g.bin[i + 2] : 0);
        for (size_t k = 0; k < 4; ++k) b64 += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    g.doc["buffers"] = {{{"uri", "data:application/octet-stream;base64," + b64}, {"byteLength", g.bin.size()}}};
    // write still puts the buffer in unused.bin, but the document does not name it, so the load
    // depends on the data URI.
    g.write(folder + "/embedded.gltf", "unused.bin");
    EXPECT_TRUE(load("embedded.gltf", {}));
}

TEST_F(SNSceneSourceTest, CreatedNormalsWeighFacesByArea) {
    // Two triangles share a corner: a large one in the xy plane and a small one in the xz plane.
    SNTestGLTF g;
    std::vector<float> p = {0, 0, 0, 4, 0, 0, 0, 4, 0, 1, 0, 0, 0, 0, -1};
    // The winding sets the direction of the normals: 0, 1, 2 gives (4, 0, 0) x (0, 4, 0) = (0, 0,
    // 16), and 0, 4, 3 gives (0, 0, -1) x (1, 0, 0) = (0, -1, 0).
    std::vector<uint32_t> idx = {0, 1, 2, 0, 4, 3};
    int pos = g.addFloats(p, "VEC3", 3);
    int ind = g.addAccessor(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
    g.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", ind}}}}});
    g.addNode({{"name", "pair"}, {"mesh", 0}});
    g.write(folder + "/pair.gltf");
    Ref<SNScene> scene = load("pair.gltf", SNTestAllLoadOptions());
    ASSERT_TRUE(scene);
    // Vertex 0 is the corner both triangles share. Weighted by area its normal is about (0, -0.06,
    // 1.0); an unweighted average would be (0, -0.71, 0.71).
    SNVector3 n = find(scene.get(), "pair")->geometry()->normals()[0];
    // Areas 8 and 0.5, each face counted by twice its area: (0, 0, 16) + (0, -1, 0), normalised.
    SNVector3 expected = SNVector3Normalize({0, -1, 16});
    EXPECT_NEAR(n.x, expected.x, 1e-6);
    EXPECT_NEAR(n.y, expected.y, 1e-6);
    EXPECT_NEAR(n.z, expected.z, 1e-6);
}

// "extras" nested 20,000 deep overflowed the parser's stack; the nesting is measured before it parses.
TEST_F(SNSceneSourceTest, JSONNestedPastTheBoundIsRefusedBeforeItIsParsed) {
    auto withExtras = [](size_t depth, const std::string& inside = "0") {
        SNTestGLTF g = SNTestBoxScene();
        // Captures by copy, since the edit runs when g is written, after depth and inside have
        // gone out of scope.
        g.editJSON = [=](std::string& json) {
            std::string extras = std::string(depth, '[') + inside + std::string(depth, ']');
            // The JSON library writes keys in sorted order, so the box node starts with "mesh".
            // Its opening brace is replaced by one followed by the extras, which keeps the object
            // valid. If the text were not found, replace would throw.
            json.replace(json.find("{\"mesh\":"), 1, "{\"extras\":" + extras + ",");
        };
        return g;
    };
    struct Case {
        const char* name;
        size_t depth;
        bool loads;
    };
    // The node's extras sit three levels in: the document, "nodes", the node.
    const Case cases[] = {{"deep", 20000, false}, {"past", 62, false}, {"at-bound", 61, true}};
    // The bound is 64 levels: 61 brackets plus the 3 around them make 64 and load, while 62 make
    // 65 and are refused.
    for (const auto& c : cases) {
        // The bound has to hold for JSON in a text file and for the JSON chunk of a binary one.
        for (bool binary : {false, true}) {
            std::string name = std::string(c.name) + (binary ? ".glb" : ".gltf");
            SNTestGLTF g = withExtras(c.depth);
            if (binary) g.writeBinary(folder + "/" + name);
            else g.write(folder + "/" + name);
            Ref<OBError> error;
            Ref<SNScene> scene = load(name, {}, &error);
            EXPECT_EQ(bool(scene), c.loads) << name;
            if (c.loads) continue;
            ASSERT_TRUE(error) << name;
            EXPECT_EQ(error->domain(), SNSceneSourceErrorDomain);
            EXPECT_EQ(error->code(), SNSceneSource::ErrorMalformed) << name;
            // ErrorMalformed also covers plain syntax errors, so the message is what shows that
            // the nesting caused the refusal.
            EXPECT_NE(error->localizedDescription().find("nests deeper than 64"), std::string::npos)
                << error->localizedDescription();
        }
    }
    // Brackets inside a string are text, however many.
    withExtras(1, "\"" + std::string(20000, '[') + "\\\"{\"").write(folder + "/string.gltf");
    // The string also holds an escaped quote followed by a brace. A scan that took that quote for
    // the end of the string would count the brace as nesting and lose track of where strings
    // begin.
    EXPECT_TRUE(load("string.gltf", {}));
}

// Real scenes of the kind books carry (scripts/setup installs the package): they load, with their textures.
TEST_F(SNSceneSourceTest, RealScenesLoad) {
    // The models must be installed at this path; a missing file fails the test rather than
    // skipping it.
    const std::string models = "/usr/share/assimp/models/glTF2/";
    const char* const files[] = {"BoxTextured-glTF/BoxTextured.gltf", "BoxTextured-glTF-Binary/BoxTextured.glb",
                                 "BoxTextured-glTF-Embedded/BoxTextured.gltf", "2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                                 "cameras/Cameras.gltf"};
    for (const char* file : files) {
        auto s = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(models + file).get(), {});
        Ref<OBError> error;
        Ref<SNScene> scene = s->sceneWithOptions_error(SNTestAllLoadOptions(), &error);
        // The error is read only if there is one, since a successful load leaves it null.
        ASSERT_TRUE(scene) << file << ": " << (error ? error->localizedDescription() : "");
        EXPECT_TRUE(scene->rootNode()->subtreeBoundingBox().valid) << file;
    }
}
