/*
 * Builds a rippled grid in memory and writes it out in the constructor, so users of shared() load
 * one ready file by its path.
 */
#pragma once
// A 224 × 224 vertex grid (2 × 223² ≈ 100,000 triangles) written as a glTF file in a
// folder under /tmp, removed when the run ends.

#include "platform/scene/SNTestScenes.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct VynBenchSceneGrid {
    static constexpr int side = 224;
    std::string folder, path;
    VynBenchSceneGrid() {
        // A writable array, since mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/scene_grid.XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/grid.gltf";
        SNTestGLTF g;
        std::vector<float> p;
        std::vector<uint32_t> idx;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) p.insert(p.end(), {float(x), float(y), std::sin(float(x + y) * 0.1f)});
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x) {
                // Vertices were pushed row by row, so the first cell has corners 0, 1, 224 and
                // 225; its two triangles share the edge a to d.
                uint32_t a = uint32_t(y * side + x), b = a + 1, c = a + side, d = c + 1;
                idx.insert(idx.end(), {a, b, d, a, d, c});
            }
        int pos = g.addFloats(p, "VEC3", 3);
        int ind = g.addAccessor(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
        g.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", ind}}}}});
        g.addNode({{"name", "grid"}, {"mesh", 0}});
        g.write(path);
    }
    ~VynBenchSceneGrid() { std::filesystem::remove_all(folder); }
    static const VynBenchSceneGrid& shared() {
        // Made on the first call; its destructor removes the folder at normal program exit.
        static VynBenchSceneGrid grid;
        return grid;
    }
};
