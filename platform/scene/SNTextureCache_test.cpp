#include "platform/scene/SNTextureCache.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/testing/OBTestPeakMemory.h"
#include "platform/ui/UXTesting.h"

#include <filesystem>
#include <fstream>

namespace {

class SNTextureCacheTest : public UXToolkitTest {
protected:
    void SetUp() override {
        folder = root.path() + "/scene";
        std::filesystem::create_directories(folder);
    }
    // One box a texture, each texture naming one of the images (written beside the scene file).
    void writeScene(const std::string& name, const std::vector<OBData>& images, const std::vector<int>& sources) {
        SNTestGLTF g;
        for (size_t i = 0; i < images.size(); ++i) {
            std::string file = name + "-" + std::to_string(i) + ".png";
            std::ofstream(folder + "/" + file, std::ios::binary)
                .write(reinterpret_cast<const char*>(images[i].bytes()), std::streamsize(images[i].size()));
            g.doc["images"].push_back({{"uri", file}});
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            int mesh = g.addBoxMesh(0.5f, float(i));
            g.doc["textures"].push_back({{"source", sources[i]}});
            g.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", i}}}}}});
            g.doc["meshes"][mesh]["primitives"][0]["material"] = i;
            g.addNode({{"name", "box" + std::to_string(i)}, {"mesh", mesh}});
        }
        g.write(folder + "/" + name + ".gltf", name + ".bin");
    }
    Ref<SNScene> load(const std::string& path) {
        auto source = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(path).get(), {});
        Ref<OBError> error;
        Ref<SNScene> scene = source->sceneWithOptions_error({}, &error);
        EXPECT_TRUE(scene) << path << ": " << (error ? error->localizedDescription() : "");
        return scene;
    }
    static std::vector<SNGeometry*> geometries(SNScene* scene) {
        std::vector<SNGeometry*> out;
        scene->rootNode()->enumerateHierarchy([&](SNNode* n) {
            if (n->geometry()) out.push_back(n->geometry().get());
            return true;
        });
        return out;
    }
    std::string folder;
};

}  // namespace

// Twenty textures naming one 8,192² PNG took 5.8 GB on warm-up: now the warm-up decodes nothing (the drawing
// draws no texture) and asking for them decodes the image once for all.
TEST_F(SNTextureCacheTest, OneImageIsDecodedOnceForTheWholeSceneAndOnlyWhenAskedFor) {
    writeScene("shared", {OBTestPNG::twoHalves(8192, 8192, 0xFF0000, 0x0000FF)}, std::vector<int>(20, 0));
    Ref<SNScene> scene = load(folder + "/shared.gltf");
    ASSERT_TRUE(scene);
    auto all = geometries(scene.get());
    ASSERT_EQ(all.size(), 20u);
    OBTestPeakMemory warmUp;
    for (SNGeometry* g : all) EXPECT_TRUE(g->prepare());
    EXPECT_LT(warmUp.growth(), uint64_t(32) << 20);
    OBTestPeakMemory asked;
    Ref<GFImage> first;
    for (SNGeometry* g : all) {
        ASSERT_EQ(g->textureCount(), 1u);
        auto textures = g->textures();
        ASSERT_EQ(textures.size(), 1u);
        if (!first) first = textures[0];
        EXPECT_EQ(textures[0].get(), first.get());
    }
    EXPECT_EQ(first->width(), 8192u);
    EXPECT_EQ(first->height(), 8192u);
    EXPECT_LT(asked.growth(), uint64_t(768) << 20);  // one image of 256 MB
    EXPECT_LT(asked.cpuSeconds(), 30);
}

// A 12,000² PNG is past the scene's budget: it comes back scaled to fit, read row by row; the image after it
// finds the budget spent and is left out.
TEST_F(SNTextureCacheTest, ImagesPastTheBudgetAreScaledDownAndThenLeftOut) {
    writeScene("large", {OBTestPNG::twoHalves(12000, 12000, 0x00FF00, 0xFFFFFF), OBTestPNG::twoHalves(64, 64, 0, 0)},
               {0, 1});
    Ref<SNScene> scene = load(folder + "/large.gltf");
    ASSERT_TRUE(scene);
    auto all = geometries(scene.get());
    ASSERT_EQ(all.size(), 2u);
    OBTestPeakMemory cost;
    auto large = all[0]->textures();
    ASSERT_EQ(large.size(), 1u);
    EXPECT_LE(uint64_t(large[0]->width()) * large[0]->height(), SNTextureCache::maximumPixels);
    EXPECT_GT(large[0]->width(), 8000u);
    EXPECT_EQ(large[0]->pixelAt(10, 10).green, 255);
    EXPECT_TRUE(all[1]->textures().empty());
    EXPECT_LT(cost.growth(), uint64_t(512) << 20);  // 3 GB before
    EXPECT_LT(cost.cpuSeconds(), 60);
}

// A real textured scene (Debian's test models): its texture decodes whole, at its own size.
TEST_F(SNTextureCacheTest, ARealScenesTextureDecodesWhole) {
    const std::string models = "/usr/share/assimp/models/glTF2/";
    for (const char* file : {"BoxTextured-glTF/BoxTextured.gltf", "BoxTextured-glTF-Binary/BoxTextured.glb"}) {
        Ref<SNScene> scene = load(models + file);
        ASSERT_TRUE(scene) << file;
        size_t textured = 0;
        for (SNGeometry* g : geometries(scene.get())) {
            auto textures = g->textures();
            ASSERT_EQ(textures.size(), g->textureCount()) << file;
            for (const auto& t : textures) EXPECT_GE(t->width() * t->height(), 64u * 64u) << file;
            textured += textures.size();
        }
        EXPECT_GE(textured, 1u) << file;
    }
}
