#pragma once
// Test support: glTF files written by the test itself, from a small builder
// (accessors into one buffer, meshes, nodes, cameras, animations).

#include "platform/core/OBValue.h"
#include "platform/scene/SNSceneSource.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class SNTestGLTF {
public:
    nlohmann::json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", nlohmann::json::array()}}}}};
    std::vector<uint8_t> bin;
    // Applied to the JSON text as it is written, for shapes the JSON library would not write.
    std::function<void(std::string&)> editJSON;

    int addAccessor(const void* data, size_t bytes, int componentType, const char* type, size_t count) {
        while (bin.size() % 4) bin.push_back(0);
        size_t offset = bin.size();
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"type", type},
                                    {"count", count}});
        return int(doc["accessors"].size() - 1);
    }
    int addFloats(const std::vector<float>& v, const char* type, size_t width) {
        return addAccessor(v.data(), v.size() * 4, 5126, type, v.size() / width);
    }
    // A box of half extent h about c: 24 corners (four a face), 12 triangles, no normals.
    int addBoxMesh(float h, float cx = 0, float cy = 0, float cz = 0) {
        std::vector<float> p;
        std::vector<uint32_t> idx;
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                uint32_t base = uint32_t(p.size() / 3);
                for (int k = 0; k < 4; ++k) {
                    float u = (k & 1) ? h : -h, w = (k & 2) ? h : -h, c[3];
                    c[axis] = sign * h;
                    c[(axis + 1) % 3] = sign > 0 ? u : w;
                    c[(axis + 2) % 3] = sign > 0 ? w : u;
                    p.insert(p.end(), {c[0] + cx, c[1] + cy, c[2] + cz});
                }
                idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
            }
        int pos = addFloats(p, "VEC3", 3);
        int ind = addAccessor(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
        doc["meshes"].push_back({{"name", "box"}, {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", ind}}}}});
        return int(doc["meshes"].size() - 1);
    }
    int addNode(nlohmann::json node, bool root = true) {
        doc["nodes"].push_back(std::move(node));
        int index = int(doc["nodes"].size() - 1);
        if (root) doc["scenes"][0]["nodes"].push_back(index);
        return index;
    }
    int addCamera(double yfovRadians, double znear, double zfar) {
        doc["cameras"].push_back({{"type", "perspective"},
                                  {"perspective", {{"yfov", yfovRadians}, {"znear", znear}, {"zfar", zfar}, {"aspectRatio", 1}}}});
        return int(doc["cameras"].size() - 1);
    }
    // A rotation of the node about y from 0 to a quarter turn over `seconds`.
    void addTurnAnimation(int node, float seconds) {
        float s = 0.70710678f;
        int in = addFloats({0, seconds}, "SCALAR", 1);
        int out = addFloats({0, 0, 0, 1, 0, s, 0, s}, "VEC4", 4);
        doc["animations"].push_back({{"name", "turn"},
                                     {"samplers", {{{"input", in}, {"output", out}, {"interpolation", "LINEAR"}}}},
                                     {"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", "rotation"}}}}}}});
    }

    // Writes the document and its buffer (as `binName` beside it, unless the buffer has a URI already).
    void write(const std::string& path, const std::string& binName = "scene.bin") {
        nlohmann::json d = doc;
        if (!d.contains("buffers")) d["buffers"] = {{{"uri", binName}, {"byteLength", bin.size()}}};
        std::string folder = path.substr(0, path.find_last_of('/') + 1);
        std::ofstream(folder + binName, std::ios::binary).write(reinterpret_cast<const char*>(bin.data()),
                                                                std::streamsize(bin.size()));
        std::string json = d.dump();
        if (editJSON) editJSON(json);
        std::ofstream(path) << json;
    }
    // One binary file: header, JSON chunk, buffer chunk.
    void writeBinary(const std::string& path) {
        nlohmann::json d = doc;
        std::vector<uint8_t> payload = bin;
        while (payload.size() % 4) payload.push_back(0);
        d["buffers"] = {{{"byteLength", payload.size()}}};
        std::string json = d.dump();
        if (editJSON) editJSON(json);
        while (json.size() % 4) json.push_back(' ');
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        out.write("glTF", 4);
        u32(2);
        u32(uint32_t(12 + 8 + json.size() + 8 + payload.size()));
        u32(uint32_t(json.size()));
        out.write("JSON", 4);
        out.write(json.data(), std::streamsize(json.size()));
        u32(uint32_t(payload.size()));
        out.write("BIN\0", 4);
        out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
    }
};

// A unit box without normals, camera or light.
inline SNTestGLTF SNTestBoxScene(float half = 0.5f) {
    SNTestGLTF g;
    g.addNode({{"name", "box"}, {"mesh", g.addBoxMesh(half)}});
    return g;
}

// The box with two cameras and an animation turning it over two seconds.
inline SNTestGLTF SNTestAnimatedScene() {
    SNTestGLTF g = SNTestBoxScene();
    g.addNode({{"name", "front"}, {"camera", g.addCamera(0.8, 0.1, 50)}, {"translation", {0, 0, 5}}});
    g.addNode({{"name", "side"}, {"camera", g.addCamera(0.6, 0.1, 50)}, {"translation", {5, 0, 0}}});
    g.addTurnAnimation(0, 2);
    return g;
}

// All five load options on, as the scene widget reads its files.
inline OBDictionary SNTestAllLoadOptions() {
    OBDictionary o;
    for (auto key : {SNSceneSourceSkipConsistencyCheckKey, SNSceneSourceCreateNormalsIfAbsentKey,
                     SNSceneSourceCreateCameraIfAbsentKey, SNSceneSourceCreateLightIfAbsentKey,
                     SNSceneSourceAdjustInvalidClipPlanesKey})
        o.set(std::string(key), true);
    return o;
}
