/*
 * Turns a glTF file, text or binary, into a tree of SNNodes with geometry, cameras, lights and
 * animations. The first request parses the file with tinygltf, whose file access is tied by
 * callbacks to one folder and one byte budget, and the source keeps the outcome, failure included.
 * Each scene request that finds a parsed model runs a new SceneBuilder over it: nodes first, then
 * the animations that point at them. Options may then add a camera, a light or adjusted clip
 * planes. Inner steps report a LoadFailure, which becomes an OBError only at the outer methods.
 */
#include "platform/scene/SNSceneSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/scene/SNAnimation.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNLight.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNTextureCache.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unordered_map>
#include <utility>

OB_REGISTERS(SNSceneSource);

namespace fs = std::filesystem;

namespace {

struct LoadFailure {
    SNSceneSource::ErrorCode code;
    std::string message;
};

Ref<OBError> makeError(const LoadFailure& f) {
    return OBError::make(std::string(SNSceneSourceErrorDomain), f.code, f.message);
}

// What the file-system callbacks allow: files inside one folder, within one byte budget.
struct Confinement {
    // Kept in the parser's spelling because the paths handed to the callbacks are compared with it
    // as text; realBase serves the later comparison of resolved paths.
    std::string base;     // as given to the parser
    fs::path realBase;    // with links resolved
    // Starts at what the scene file itself leaves of maximumFileSize and is lowered by
    // confinedRead after each file, so the scene and everything it names share one limit.
    uint64_t budget = 0;  // bytes still allowed
    // Nothing clears it once written, even when the parser carries on, and parsed() fails the
    // whole load whenever it is not empty.
    std::string refusal;  // why the last refusal happened
};

// A URI's path below the folder, or why it is refused.
bool insideFolder(Confinement& c, const std::string& path, fs::path* resolved) {
    // The slash is part of the compared prefix: with a base of "/a/scene", the path
    // "/a/scene2/x.bin" does not match and is refused.
    if (path.compare(0, c.base.size() + 1, c.base + "/") != 0) {
        c.refusal = "'" + path + "' is outside the scene's folder";
        return false;
    }
    std::string rel = path.substr(c.base.size() + 1);
    // A colon ahead of the first slash reads as a URI scheme or a drive letter. "data:x" is
    // refused, while "tex/a:b.png" passes because its slash comes first.
    size_t colon = rel.find(':'), slash = rel.find('/');
    if (rel.empty() || rel[0] == '/' || (colon != std::string::npos && (slash == std::string::npos || colon < slash))) {
        c.refusal = "'" + rel + "' is not a path inside the scene's folder";
        return false;
    }
    // Compared part by part, so a file named "a..b" passes, but "tex/../a.bin" is refused even
    // though it would end up inside the folder again.
    for (const auto& part : fs::path(rel))
        if (part == "..") {
            c.refusal = "'" + rel + "' climbs out of the scene's folder";
            return false;
        }
    std::error_code ec;
    // Resolves symbolic links, which the text checks above cannot see. It needs the file to exist,
    // so a missing file is refused here.
    fs::path real = fs::canonical(path, ec);
    if (ec) {
        c.refusal = "'" + rel + "' cannot be found";
        return false;
    }
    // Walks both paths component by component. Reaching the end of realBase means that the
    // resolved path begins with all of it; stopping earlier means a link led elsewhere.
    auto [b, r] = std::mismatch(c.realBase.begin(), c.realBase.end(), real.begin(), real.end());
    if (b != c.realBase.end()) {
        c.refusal = "'" + rel + "' links out of the scene's folder";
        return false;
    }
    *resolved = real;
    return true;
}

// A probe that fails records its reason in the Confinement just as a read does, so a missing or
// outlying file fails the load even if the parser never tries to open it.
bool confinedExists(const std::string& path, void* user) {
    fs::path real;
    return insideFolder(*static_cast<Confinement*>(user), path, &real);
}

// Nothing such as a home directory sign or a variable is expanded, so the path the parser goes on
// to use is the one that insideFolder judges.
std::string unchangedPath(const std::string& path, void*) { return path; }

// Reads at most `limit` bytes of a regular file; false when it is larger or unreadable.
bool readBounded(const fs::path& path, uint64_t limit, std::vector<unsigned char>* out, std::string* why) {
    std::error_code ec;
    // Directories, pipes and devices stop here, before a size is asked for or a read could block.
    // The error_code overloads keep the file-system calls from throwing.
    if (!fs::is_regular_file(path, ec)) {
        *why = "'" + path.filename().string() + "' is not a readable file";
        return false;
    }
    // The size is tested before the buffer grows, so an oversized file costs no memory. A file
    // that shrinks between this call and the read gives a short read, which counts as a failure
    // below.
    uint64_t size = fs::file_size(path, ec);
    if (ec || size > limit) {
        *why = "'" + path.filename().string() + "' is larger than a scene may be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->resize(size);
    if (!in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size))) {
        *why = "'" + path.filename().string() + "' could not be read";
        return false;
    }
    return true;
}

bool confinedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& c = *static_cast<Confinement*>(user);
    fs::path real;
    if (!insideFolder(c, path, &real)) {
        if (err) *err += c.refusal;
        return false;
    }
    std::string why;
    if (!readBounded(real, c.budget, out, &why)) {
        c.refusal = why;
        if (err) *err += why;
        return false;
    }
    // Cannot wrap below zero, since readBounded has refused anything larger than the budget. With
    // 100 bytes left, a file of 60 is read and leaves 40, and a following one of 50 is refused. A
    // file read twice is charged twice.
    c.budget -= out->size();
    return true;
}

bool neverWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Images stay encoded until a geometry is asked for its textures (the scene's cache decodes them).
bool keepEncodedImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // The bytes stored here are still in their encoded form, so no width or height is known and
    // both are set to 0. applyMaterial later takes an empty array as a sign that the image has no
    // data.
    if (size < 0) return false;
    image->image.assign(bytes, bytes + size);
    image->width = image->height = 0;
    return true;
}

// Whether the JSON's arrays and objects nest deeper than the limit, brackets inside strings aside. The
// parser converts values recursively, so a file nested thousands deep would overflow its stack.
bool nestsDeeperThan(const unsigned char* p, size_t n, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The guard on depth matters because it is unsigned: a stray closing bracket at depth
            // 0 would wrap it to a huge value, and the next opening one would wrap it back.
            --depth;
        }
    }
    return false;
}

// The JSON of a scene file: all of a ".gltf", the first chunk of a ".glb" (as far as the file holds it).
std::pair<const unsigned char*, size_t> sceneJSON(const std::vector<unsigned char>& bytes, bool binary) {
    if (!binary) return {bytes.data(), bytes.size()};
    // A binary file opens with a 12-byte header, then the first chunk's 4-byte length and 4-byte
    // type, so its JSON starts at byte 20. A shorter file gives an empty range, and the complaint
    // is left to the parser.
    if (bytes.size() < 20) return {bytes.data(), 0};
    uint32_t length;
    std::memcpy(&length, bytes.data() + 12, 4);
    // The length comes from the file and may claim more than is there. A claim of 1000 in a file
    // of 120 bytes is cut to 100.
    return {bytes.data() + 20, std::min<size_t>(length, bytes.size() - 20)};
}

float toFloat(double v) {
    return float(v);  // a double past float's range becomes infinite, and is then refused
}

// Reads one accessor's elements as floats (components each) or indices, after checking that
// every byte it names lies inside its view and the view inside its buffer.
class AccessorReader {
public:
    explicit AccessorReader(const tinygltf::Model& m) : _m(m) {}

    bool floats(int index, int components, std::vector<float>* out, LoadFailure* f) const {
        const tinygltf::Accessor* a = check(index, f);
        if (!a) return false;
        if (a->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a->type) != components)
            return fail(f, SNSceneSource::ErrorMalformed, "accessor " + std::to_string(index) + " is not of float vectors");
        // The type test above makes the element size used here equal to the one check() measured,
        // components times 4 bytes, so each copy stays within the checked range. Three VEC3
        // elements give 9 floats, packed even where the source is interleaved.
        out->resize(a->count * size_t(components));
        forEach(*a, size_t(components) * 4, [&](size_t i, const unsigned char* p) {
            std::memcpy(out->data() + i * size_t(components), p, size_t(components) * 4);
        });
        return true;
    }

    bool indices(int index, std::vector<uint32_t>* out, LoadFailure* f) const {
        const tinygltf::Accessor* a = check(index, f);
        if (!a) return false;
        // The glTF index types, widened to 32 bits whatever their stored width so that later code
        // handles one type. A width of 0 marks any other component type.
        int width = a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                    : a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                    : a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                  : 0;
        if (width == 0 || a->type != TINYGLTF_TYPE_SCALAR)
            return fail(f, SNSceneSource::ErrorMalformed, "accessor " + std::to_string(index) + " is not of indices");
        out->resize(a->count);
        forEach(*a, size_t(width), [&](size_t i, const unsigned char* p) {
            uint32_t v = 0;
            if (width == 1) v = p[0];
            else if (width == 2) {
                uint16_t s;
                // Copied rather than read through a cast pointer, since nothing here ensures that
                // the data is aligned for the wider type.
                std::memcpy(&s, p, 2);
                v = s;
            } else std::memcpy(&v, p, 4);
            (*out)[i] = v;
        });
        return true;
    }

private:
    static bool fail(LoadFailure* f, SNSceneSource::ErrorCode code, std::string message) {
        *f = {code, std::move(message)};
        return false;
    }

    // Answers the accessor only when its whole chain, from accessor to view to buffer, exists and
    // fits; otherwise it fills in the failure and answers null. forEach repeats none of these
    // tests, so an accessor must pass through here first.
    const tinygltf::Accessor* check(int index, LoadFailure* f) const {
        std::string name = "accessor " + std::to_string(index);
        if (index < 0 || size_t(index) >= _m.accessors.size()) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + " does not exist");
            return nullptr;
        }
        const tinygltf::Accessor& a = _m.accessors[size_t(index)];
        if (a.sparse.isSparse) {
            fail(f, SNSceneSource::ErrorMalformed, name + " is sparse, which is not read here");
            return nullptr;
        }
        // An upper bound on the count keeps the later resize and the stride product from being
        // driven by an arbitrary number in the file.
        if (a.count == 0 || a.count > SNSceneSource::maximumAccessorCount) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + " has a count of " + std::to_string(a.count));
            return nullptr;
        }
        if (a.bufferView < 0 || size_t(a.bufferView) >= _m.bufferViews.size()) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + " names no buffer view");
            return nullptr;
        }
        const tinygltf::BufferView& v = _m.bufferViews[size_t(a.bufferView)];
        if (v.buffer < 0 || size_t(v.buffer) >= _m.buffers.size()) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + "'s view names no buffer");
            return nullptr;
        }
        uint64_t bufferSize = _m.buffers[size_t(v.buffer)].data.size();
        // Compares the length with what is left after the offset instead of adding the two, so the
        // sum cannot overflow. The subtraction is reached only once the offset is known to be
        // within the buffer.
        if (uint64_t(v.byteOffset) > bufferSize || uint64_t(v.byteLength) > bufferSize - v.byteOffset) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + "'s view runs past its buffer");
            return nullptr;
        }
        int elementSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType)) *
                          tinygltf::GetNumComponentsInType(uint32_t(a.type));
        if (elementSize <= 0) {
            fail(f, SNSceneSource::ErrorMalformed, name + " has an unknown element type");
            return nullptr;
        }
        // A stride of 0 means tightly packed elements. The last element needs its own size only,
        // not a full stride: three 12-byte elements at a stride of 16 end at 16 * 2 + 12 = 44
        // bytes, not 48. A stride below the element size, which would make elements overlap, is
        // refused.
        uint64_t stride = v.byteStride ? uint64_t(v.byteStride) : uint64_t(elementSize);
        uint64_t last = uint64_t(a.byteOffset) + stride * (uint64_t(a.count) - 1) + uint64_t(elementSize);
        if (stride < uint64_t(elementSize) || last > v.byteLength) {
            fail(f, SNSceneSource::ErrorOutOfBounds, name + " runs past its buffer view");
            return nullptr;
        }
        return &a;
    }

    template <class Fn>
    void forEach(const tinygltf::Accessor& a, size_t elementSize, Fn fn) const {
        const tinygltf::BufferView& v = _m.bufferViews[size_t(a.bufferView)];
        // The accessor's offset counts from the start of its view and the view's from the start of
        // the buffer, so both are added. The callback gets the element's number and its first
        // byte.
        const unsigned char* base = _m.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
        size_t stride = v.byteStride ? v.byteStride : elementSize;
        for (size_t i = 0; i < a.count; ++i) fn(i, base + i * stride);
    }

    const tinygltf::Model& _m;
};

std::vector<SNVector3> vectors(const std::vector<float>& raw) {
    std::vector<SNVector3> out(raw.size() / 3);
    for (size_t i = 0; i < out.size(); ++i) out[i] = {raw[i * 3], raw[i * 3 + 1], raw[i * 3 + 2]};
    return out;
}

bool option(const OBDictionary& options, std::string_view key) {
    const OBValue* v = options.find(key);
    return v && v->boolValue();
}

// Builds our scene from a parsed file, checking as it goes.
class SceneBuilder {
public:
    // Holds references to the model and the handler, not copies, so both must outlive the builder.
    // The consistency option is stored inverted: a missing key reads as false and leaves the
    // checks on.
    SceneBuilder(const tinygltf::Model& m, const OBDictionary& options, const SNSceneSource::StatusHandler& handler)
        : _m(m), _reader(m), _handler(handler), _consistency(!option(options, SNSceneSourceSkipConsistencyCheckKey)),
          _createNormals(option(options, SNSceneSourceCreateNormalsIfAbsentKey)) {}

    Ref<SNScene> build(LoadFailure* f) {
        _scene = SNScene::scene();
        // One slot for each node of the file, under the same index. A slot stays null if the scene
        // being built does not reach its node, which buildAnimations relies on.
        _nodes.assign(_m.nodes.size(), nullptr);
        int sceneIndex = _m.defaultScene >= 0 ? _m.defaultScene : 0;
        std::vector<int> roots;
        if (size_t(sceneIndex) < _m.scenes.size()) roots = _m.scenes[size_t(sceneIndex)].nodes;
        else if (!_m.scenes.empty()) return failWith(f, SNSceneSource::ErrorGraph, "the default scene does not exist");
        else
            for (size_t i = 0; i < _m.nodes.size(); ++i) roots.push_back(int(i));  // a file without scenes
        // Must come before the animations, which find their targets through the slots of _nodes
        // that it fills in.
        if (!buildTree(roots, f)) return nullptr;
        if (!buildAnimations(f)) return nullptr;
        return _scene;
    }

private:
    // Records the failure and answers a null scene. Callers with another return type put a comma
    // and their own false or nullptr after the call.
    Ref<SNScene> failWith(LoadFailure* f, SNSceneSource::ErrorCode code, std::string message) {
        *f = {code, std::move(message)};
        return nullptr;
    }

    bool stopRequested(float progress) {
        bool stop = false;
        if (_handler) _handler(progress, SNSceneSourceStatusProcessing, nullptr, &stop);
        return stop;
    }

    // Walks the node graph depth first with its own stack, so a deep file cannot exhaust the call
    // stack. Roots and children are pushed in reverse, so the first is popped first and siblings
    // keep the file's order.
    bool buildTree(const std::vector<int>& roots, LoadFailure* f) {
        std::vector<bool> seen(_m.nodes.size(), false);
        struct Pending {
            int index;
            SNNode* parent;
            size_t depth;
        };
        std::vector<Pending> stack;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, _scene->rootNode().get(), 1});
        size_t built = 0;
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            if (p.index < 0 || size_t(p.index) >= _m.nodes.size())
                return failWith(f, SNSceneSource::ErrorGraph, "node " + std::to_string(p.index) + " does not exist"), false;
            // Marked when popped, not when pushed, so a node listed by two parents is caught at
            // its second turn. This also ends cycles: with 0 holding 1 and 1 holding 0, the second
            // visit to 0 fails the load.
            if (seen[size_t(p.index)])
                return failWith(f, SNSceneSource::ErrorGraph,
                                "node " + std::to_string(p.index) + " appears twice in the graph (a cycle or a shared node)"),
                       false;
            // Roots enter at depth 1, one below the scene's own root node. If the maximum were 4,
            // depths 1 to 3 would pass, four levels with the root.
            if (p.depth > SNNode::maximumDepth - 1)
                return failWith(f, SNSceneSource::ErrorGraph, "the node graph nests too deep"), false;
            seen[size_t(p.index)] = true;
            Ref<SNNode> node = makeNode(size_t(p.index), f);
            if (!node) return false;
            // Attached before its children are pushed, because the stack and _nodes keep bare
            // pointers and rely on the tree to hold the node once the local reference goes.
            p.parent->addChildNode(node.get());
            _nodes[size_t(p.index)] = node.get();
            const auto& children = _m.nodes[size_t(p.index)].children;
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, node.get(), p.depth + 1});
            // Building covers the progress from 0.5 to 0.9: with 4 nodes, the first reports 0.6
            // and the last 0.9. Nodes outside the chosen scene count in the total, so it may end
            // lower.
            if (stopRequested(0.5f + 0.4f * float(++built) / float(std::max<size_t>(1, _m.nodes.size()))))
                return failWith(f, SNSceneSource::ErrorStopped, "the read was stopped"), false;
        }
        return true;
    }

    Ref<SNNode> makeNode(size_t index, LoadFailure* f) {
        const tinygltf::Node& n = _m.nodes[index];
        Ref<SNNode> node = SNNode::node();
        node->setName(n.name);
        // Any failure here drops the whole scene, not just the node.
        if (!setTransform(*node, n)) return failWith(f, SNSceneSource::ErrorNotFinite,
                                                     "node " + std::to_string(index) + " has a transform that is not finite or flattens an axis"), nullptr;
        if (n.mesh >= 0) {
            if (size_t(n.mesh) >= _m.meshes.size())
                return failWith(f, SNSceneSource::ErrorOutOfBounds, "node " + std::to_string(index) + " names no mesh"), nullptr;
            if (!addMesh(*node, _m.meshes[size_t(n.mesh)], f)) return nullptr;
        }
        if (n.camera >= 0) {
            if (size_t(n.camera) >= _m.cameras.size())
                return failWith(f, SNSceneSource::ErrorOutOfBounds, "node " + std::to_string(index) + " names no camera"), nullptr;
            node->setCamera(makeCamera(_m.cameras[size_t(n.camera)]));
        }
        auto ext = n.extensions.find("KHR_lights_punctual");
        if (ext != n.extensions.end() && ext->second.Has("light")) {
            int light = ext->second.Get("light").GetNumberAsInt();
            // A light index out of range is passed over and the node stays unlit, unlike a wrong
            // mesh or camera index, which fails the load.
            if (light >= 0 && size_t(light) < _m.lights.size()) node->setLight(makeLight(_m.lights[size_t(light)]));
        }
        return node;
    }

    static bool setTransform(SNNode& node, const tinygltf::Node& n) {
        // A full matrix takes precedence over separate translation, rotation and scale. Its 16
        // numbers are copied in file order, column by column, and the node's own answer decides
        // whether they are acceptable.
        if (n.matrix.size() == 16) {
            SNMatrix4 m;
            for (int i = 0; i < 16; ++i) m.m[i] = toFloat(n.matrix[size_t(i)]);
            return node.setTransform(m);
        }
        // Parts the file leaves out keep their starting values, so a node with only a translation
        // has a scale of 1 on each axis.
        SNVector3 t{}, s{1, 1, 1};
        SNQuaternion q;
        if (n.translation.size() == 3) t = {toFloat(n.translation[0]), toFloat(n.translation[1]), toFloat(n.translation[2])};
        if (n.scale.size() == 3) s = {toFloat(n.scale[0]), toFloat(n.scale[1]), toFloat(n.scale[2])};
        if (n.rotation.size() == 4)
            q = {toFloat(n.rotation[0]), toFloat(n.rotation[1]), toFloat(n.rotation[2]), toFloat(n.rotation[3])};
        // Tested together before the first setter, so a refused transform leaves the node
        // untouched.
        if (!SNIsFinite(t) || !SNIsFinite(s) || !SNIsFinite(SNVector4{q.x, q.y, q.z, q.w})) return false;
        node.setPosition(t);
        // glTF stores a quaternion as x, y, z, w, while the node takes an axis and an angle.
        node.setRotation(SNQuaternionToAxisAngle(q));
        node.setScale(s);
        return true;
    }

    bool addMesh(SNNode& node, const tinygltf::Mesh& mesh, LoadFailure* f) {
        bool first = true;
        for (const auto& prim : mesh.primitives) {
            // A mode of -1 means that none was set, and triangles are the glTF default. Without
            // the consistency check, other primitives are skipped, and a mesh made only of them
            // leaves the node without geometry.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                if (_consistency) return failWith(f, SNSceneSource::ErrorInconsistent, "a primitive is not made of triangles"), false;
                continue;
            }
            Ref<SNGeometry> g = makeGeometry(prim, f);
            if (!g) return false;
            g->setName(mesh.name);
            // Further primitives of the mesh hang below the node, in its space.
            if (first) node.setGeometry(g);
            else node.addChildNode(SNNode::nodeWithGeometry(g.get()).get());
            // Cleared only after a primitive was used. If a skipped line primitive precedes two of
            // triangles, the first of those two still goes on the node itself and the second on a
            // child.
            first = false;
        }
        return true;
    }

    Ref<SNGeometry> makeGeometry(const tinygltf::Primitive& prim, LoadFailure* f) {
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end())
            return failWith(f, SNSceneSource::ErrorMalformed, "a primitive has no positions"), nullptr;
        std::vector<float> raw;
        if (!_reader.floats(pos->second, 3, &raw, f)) return nullptr;
        // Tested before the geometry is made, so that no infinite or undefined coordinate reaches
        // the bounding boxes from which cameras and clip planes are worked out.
        if (!std::all_of(raw.begin(), raw.end(), [](float v) { return std::isfinite(v); }))
            return failWith(f, SNSceneSource::ErrorNotFinite, "a vertex position is not finite"), nullptr;
        std::vector<SNVector3> positions = vectors(raw);
        std::vector<uint32_t> indices;
        if (prim.indices >= 0) {
            if (!_reader.indices(prim.indices, &indices, f)) return nullptr;
        } else {
            // Without an index list the vertices are used in order, so 6 positions give the
            // indices 0 to 5 and two triangles.
            indices.resize(positions.size());
            for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint32_t(i);
        }
        if (_consistency) {
            // 7 indices would make two triangles with one left over, as 7 % 3 is 1, and are
            // refused. In the range test below, 4 positions allow indices 0 to 3.
            if (indices.size() % 3 != 0)
                return failWith(f, SNSceneSource::ErrorInconsistent, "a primitive ends with a partial triangle"), nullptr;
            for (uint32_t i : indices)
                if (i >= positions.size())
                    return failWith(f, SNSceneSource::ErrorOutOfBounds, "an index is past the primitive's vertices"), nullptr;
        }
        Ref<SNGeometry> g = SNGeometry::geometryWithPositions_indices(std::move(positions), std::move(indices));
        auto nor = prim.attributes.find("NORMAL");
        if (nor != prim.attributes.end()) {
            std::vector<float> n;
            if (!_reader.floats(nor->second, 3, &n, f)) return nullptr;
            std::vector<SNVector3> normals = vectors(n);
            // The count is taken from the geometry because the local positions vector was moved
            // into it above and no longer holds the vertices.
            if (normals.size() != g->positions().size() && _consistency)
                return failWith(f, SNSceneSource::ErrorInconsistent, "a primitive has more or fewer normals than vertices"), nullptr;
            g->setNormals(std::move(normals));
        }
        // Asks the geometry, not the file, whether it has normals, so this must follow setNormals.
        // Normals are made only on request and do not replace ones already there.
        if (!g->hasNormals() && _createNormals) g->createNormals();
        applyMaterial(*g, prim.material);
        return g;
    }

    void applyMaterial(SNGeometry& g, int index) {
        // A primitive without a material, or with an index that does not exist, keeps the
        // geometry's default look instead of failing the load.
        if (index < 0 || size_t(index) >= _m.materials.size()) return;
        const auto& pbr = _m.materials[size_t(index)].pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4) {
            SNVector4 c{toFloat(pbr.baseColorFactor[0]), toFloat(pbr.baseColorFactor[1]), toFloat(pbr.baseColorFactor[2]),
                        toFloat(pbr.baseColorFactor[3])};
            // A colour with a component that is not finite is ignored, and the texture below is
            // still tried.
            if (SNIsFinite(c)) g.setDiffuseColor(c);
        }
        int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && size_t(tex) < _m.textures.size()) {
            // A glTF texture names its image indirectly: the material gives a texture index, and
            // that texture's source gives the image. Each step is range-checked, and an image
            // without bytes adds no texture.
            int source = _m.textures[size_t(tex)].source;
            if (source >= 0 && size_t(source) < _m.images.size() && !_m.images[size_t(source)].image.empty())
                g.addTexture(_textures, textureImage(size_t(source)));
        }
    }

    static Ref<SNCamera> makeCamera(const tinygltf::Camera& c) {
        Ref<SNCamera> cam = SNCamera::camera();
        cam->setName(c.name);
        if (c.type == "perspective") {
            // Values that are not finite (or out of range) leave the camera's defaults.
            cam->setYFov(c.perspective.yfov * 180 / std::numbers::pi);
            cam->setZNear(c.perspective.znear);
            // A perspective camera in glTF may leave out zfar to mean an endless view. The camera
            // then keeps its default far plane, since no plane at 0 could work.
            if (c.perspective.zfar > 0) cam->setZFar(c.perspective.zfar);
        }
        return cam;
    }

    static Ref<SNLight> makeLight(const tinygltf::Light& l) {
        Ref<SNLight> light = SNLight::light();
        // glTF's "point" has another name here; other type names are handed on unchanged.
        light->setType(l.type == "point" ? std::string(SNLightTypeOmni) : l.type);
        if (l.color.size() == 3) light->setColor({toFloat(l.color[0]), toFloat(l.color[1]), toFloat(l.color[2])});
        light->setIntensity(l.intensity);
        return light;
    }

    // Channels with no usable target, sampler or path are passed over one by one, but sampler data
    // that cannot be read fails the whole load. An animation joins the scene even if none of its
    // channels were kept.
    bool buildAnimations(LoadFailure* f) {
        for (const auto& a : _m.animations) {
            Ref<SNAnimation> anim = SNAnimation::animation();
            anim->setName(a.name);
            for (const auto& ch : a.channels) {
                // The null test drops channels for nodes that exist in the file but are not part
                // of the scene that was built.
                if (ch.target_node < 0 || size_t(ch.target_node) >= _nodes.size() || !_nodes[size_t(ch.target_node)]) continue;
                if (ch.sampler < 0 || size_t(ch.sampler) >= a.samplers.size()) continue;
                const auto& s = a.samplers[size_t(ch.sampler)];
                SNAnimation::Channel c;
                c.target = Weak<SNNode>(_nodes[size_t(ch.target_node)]);
                if (ch.target_path == "translation") c.path = SNAnimation::Path::Translation;
                else if (ch.target_path == "rotation") c.path = SNAnimation::Path::Rotation;
                else if (ch.target_path == "scale") c.path = SNAnimation::Path::Scale;
                else continue;  // morph weights are not shown here
                c.step = s.interpolation == "STEP";
                // A rotation key is a quaternion of 4 floats; translation and scale keys have 3.
                // The reader refuses output of another width.
                int width = c.path == SNAnimation::Path::Rotation ? 4 : 3;
                if (!_reader.floats(s.input, 1, &c.times, f) || !_reader.floats(s.output, width, &c.values, f)) return false;
                // Cubic splines carry tangents around each value; the values alone run linearly.
                if (s.interpolation == "CUBICSPLINE" && c.values.size() == c.times.size() * size_t(width) * 3) {
                    std::vector<float> middle;
                    for (size_t k = 0; k < c.times.size(); ++k)
                        middle.insert(middle.end(), c.values.begin() + ptrdiff_t((k * 3 + 1) * size_t(width)),
                                      c.values.begin() + ptrdiff_t((k * 3 + 2) * size_t(width)));
                    c.values = std::move(middle);
                }
                // Looked up again because c, with its target, is moved away in the next statement.
                SNNode* target = _nodes[size_t(ch.target_node)];
                // A channel whose times are not finite or not ascending is dropped; the node keeps its pose.
                if (anim->addChannel(std::move(c)) &&
                    std::find(target->embeddedAnimations().begin(), target->embeddedAnimations().end(), anim) ==
                        target->embeddedAnimations().end())
                    target->addEmbeddedAnimation(anim.get());
            }
            _scene->addAnimation(anim);
        }
        return true;
    }

    const tinygltf::Model& _m;
    AccessorReader _reader;
    const SNSceneSource::StatusHandler& _handler;
    bool _consistency;
    bool _createNormals;
    // The file's images in one cache for the scene, each copied in once however many textures name it.
    size_t textureImage(size_t source) {
        // The 0 only holds the place until the cache answers with the real slot. Two textures
        // naming image 3 add it once, and the second gets the stored slot.
        auto [at, added] = _imageSlots.try_emplace(source, 0);
        if (added) at->second = _textures->addEncodedImage(OBData(_m.images[source].image));
        return at->second;
    }

    Ref<SNScene> _scene;
    // Shared by all textured geometries of this build; a new builder starts with an empty cache
    // and its own slots.
    Ref<SNTextureCache> _textures = SNTextureCache::make();
    std::unordered_map<size_t, size_t> _imageSlots;
    // Bare pointers, good only while the tree under _scene holds the nodes, and used only during
    // build.
    std::vector<SNNode*> _nodes;
};

bool anyNode(SNNode* root, const std::function<bool(SNNode*)>& test) {
    bool found = false;
    root->enumerateHierarchy([&](SNNode* n) {
        // Overwritten at each visit, so the walk has to end at the first match; answering false
        // asks for that.
        found = test(n);
        return !found;
    });
    return found;
}

// The first camera node, depth first.
SNNode* firstCameraNode(SNNode* root) {
    SNNode* camera = nullptr;
    root->enumerateHierarchy([&](SNNode* n) {
        if (n->camera()) camera = n;
        return !camera;
    });
    return camera;
}

// A camera on the +z side of the box looking at its centre, far enough to see all of it.
void createCamera(SNScene& scene) {
    // Works on the sphere around the box. The lines from the camera along the edges of its view
    // touch that sphere at a distance of radius / sin(half the angle): for a radius of 1 and 60
    // degrees that is 2, with near at 1 and far at 4. The minimum radius of 0.5 gives an empty or
    // tiny scene a usable distance.
    SNBox box = scene.rootNode()->subtreeBoundingBox();
    Ref<SNCamera> camera = SNCamera::camera();
    double radius = std::max(double(box.radius()), 0.5);
    double distance = radius / std::sin(camera->verticalFieldOfViewForAspect(1) / 2);
    // The front of the sphere lies at distance - radius. The floor of one hundredth of the
    // distance keeps near above 0 when a wide angle puts the camera almost on the sphere.
    camera->setZNear(std::max(distance - radius, distance * 0.01));
    camera->setZFar(distance + radius * 2);
    Ref<SNNode> node = SNNode::node();
    node->setName("camera");
    node->setCamera(camera);
    SNVector3 c = box.centre();
    node->setPosition({c.x, c.y, float(c.z + distance)});
    scene.rootNode()->addChildNode(node.get());
}

void createLight(SNScene& scene) {
    Ref<SNNode> node = SNNode::node();
    node->setName("light");
    node->setLight(SNLight::light());
    // Puts the light where the first camera stands, reading the position from the translation part
    // of its world matrix, elements 12 to 14. Running after createCamera lets it find a camera
    // that was just added.
    if (SNNode* camera = firstCameraNode(scene.rootNode().get())) {
        SNMatrix4 w = camera->worldTransform();
        node->setPosition({w.m[12], w.m[13], w.m[14]});
    } else {
        SNBox box = scene.rootNode()->subtreeBoundingBox();
        // With no camera, the light goes in front of the box on +z at three radii, or at 1.5 for
        // anything with a radius below 0.5.
        node->setPosition(box.centre() + SNVector3{0, 0, std::max(box.radius(), 0.5f) * 3});
    }
    scene.rootNode()->addChildNode(node.get());
}

// Near above 0, far above near, and the box between them along the camera's view.
void adjustClipPlanes(SNScene& scene) {
    SNBox box = scene.rootNode()->subtreeBoundingBox();
    // Visits every camera in the tree, since answering true keeps the walk going. Planes that
    // already enclose the box are only moved if they break the near and far rules below.
    scene.rootNode()->enumerateHierarchy([&](SNNode* n) {
        SNCamera* c = n->camera().get();
        if (!c) return true;
        double zNear = c->zNear(), zFar = c->zFar();
        if (box.valid) {
            // The box is in world space, so the inverse of the camera node's world transform
            // brings it into the camera's space, where distances along the view can be read from
            // z.
            SNMatrix4 view = SNMatrix4Invert(n->worldTransform());
            SNBox inView = SNBoxTransform(box, view);
            double nearest = -inView.max.z, farthest = -inView.min.z;  // the camera looks down -z
            // Planes only move outwards here, with a margin of 1 percent. For a box from 5 to 20
            // ahead and planes at 10 and 15, near becomes 4.95 and far 20.2. If the camera is
            // inside the box, nearest is not above 0 and near stays as it was.
            if (farthest > 0 && zFar < farthest) zFar = farthest * 1.01;
            if (nearest > 0 && zNear > nearest) zNear = nearest * 0.99;
        }
        // Written as a negated comparison so that a value that is not a number is replaced too.
        // Near is settled first because far is then measured against it: near 0 with far 100 gives
        // 0.1, and near 5 with far 2 gives a far of 5000.
        if (!(zNear > 0)) zNear = std::max(zFar * 0.001, 0.001);
        if (!(zFar > zNear)) zFar = zNear * 1000;
        c->setZNear(zNear);
        c->setZFar(zFar);
        return true;
    });
}

}  // namespace

// The result of the one parse, held by the source and reused by later calls. Starting as not ok
// means that each path which never reaches the loader counts as a failure.
struct SNSceneSource::Parsed {
    tinygltf::Model model;
    bool ok = false;
    LoadFailure failure{ErrorUnreadable, ""};
};

// Defined here, after Parsed is complete, because the owning pointer needs the full type to delete
// it.
SNSceneSource::~SNSceneSource() = default;

// Answers null for a missing URL or one that is not a file. Nothing is read yet, so a file that
// does not exist shows up only at the first request.
Ref<SNSceneSource> SNSceneSource::sceneSourceWithURL_options(OBURL* url, const OBDictionary& options) {
    if (!url || !url->isFileURL()) return nullptr;
    Ref<SNSceneSource> s = adopt(new SNSceneSource());
    s->_url = Ref<OBURL>(url);
    s->_options = options;
    return s;
}

const SNSceneSource::Parsed* SNSceneSource::parsed(Ref<OBError>* error) {
    // Runs once for each source. A failure is kept as well, so later calls report the same error
    // without touching the file again, even if it has changed since.
    if (!_parsed) {
        _parsed = std::make_unique<Parsed>();
        Parsed& p = *_parsed;
        fs::path path(_url->path());
        std::vector<unsigned char> bytes;
        std::string why;
        if (!readBounded(path, maximumFileSize, &bytes, &why)) {
            p.failure = {ErrorUnreadable, why};
        } else {
            // Lives on the stack and is handed to the loader by address; the loader is declared
            // after it and gone before it.
            Confinement c;
            c.base = path.parent_path().string();
            std::error_code ec;
            c.realBase = fs::canonical(c.base.empty() ? "." : c.base, ec);
            c.budget = maximumFileSize - bytes.size();
            tinygltf::TinyGLTF loader;
            loader.SetFsCallbacks({&confinedExists, &unchangedPath, &confinedRead, &neverWrite, &c});
            loader.SetImageLoader(&keepEncodedImage, nullptr);
            std::string err, warn;
            // Decided by the four leading bytes, not by the file's extension.
            bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
            auto [json, jsonSize] = sceneJSON(bytes, binary);
            // Has to come before either load call, as the parser would already have recursed
            // through the nesting. The branch leaves ok false, and err becomes part of the message
            // below.
            if (nestsDeeperThan(json, jsonSize, maximumNesting))
                err = "its JSON nests deeper than " + std::to_string(maximumNesting) + " levels";
            else if (bytes.size() > UINT32_MAX) p.ok = false;
            else if (binary)
                p.ok = loader.LoadBinaryFromMemory(&p.model, &err, &warn, bytes.data(), unsigned(bytes.size()), c.base);
            else
                p.ok = loader.LoadASCIIFromString(&p.model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                  unsigned(bytes.size()), c.base);
            // A refusal outranks the parser's own message, as it is the cause. Whether the file
            // lay outside, was missing or went over the budget, the code is then
            // ErrorOutsideFolder.
            if (!p.ok) p.failure = {c.refusal.empty() ? ErrorMalformed : ErrorOutsideFolder,
                                    c.refusal.empty() ? "the scene file could not be parsed: " + err : c.refusal};
            // The parser may pass over an image it could not fetch; a refused one still fails the read.
            else if (!c.refusal.empty()) {
                p.ok = false;
                p.failure = {ErrorOutsideFolder, c.refusal};
            }
        }
    }
    if (!_parsed->ok) {
        if (error) *error = makeError(_parsed->failure);
        return nullptr;
    }
    return _parsed.get();
}

Ref<SNScene> SNSceneSource::sceneWithOptions_statusHandler(const OBDictionary& given, const StatusHandler& handler) {
    OBDictionary options = _options;
    // Options given with the call override those given when the source was made, key by key, in a
    // local copy, so the next call starts from the source's own again.
    for (const auto& [k, v] : given) options.set(k, v);
    Ref<OBError> error;
    // Captures error by reference, so error must be set before the Error status is reported. Other
    // statuses pass null, and the handler's wish to stop is what this answers.
    auto report = [&](float progress, SNSceneSourceStatus status) {
        bool stop = false;
        if (handler) handler(progress, status, status == SNSceneSourceStatusError ? error.get() : nullptr, &stop);
        return stop;
    };
    auto stopped = [&] {
        error = makeError({ErrorStopped, "the read was stopped"});
        report(1, SNSceneSourceStatusError);
        return nullptr;
    };
    if (report(0, SNSceneSourceStatusParsing)) return stopped();
    const Parsed* p = parsed(&error);
    if (!p) {
        report(1, SNSceneSourceStatusError);
        return nullptr;
    }
    if (report(0.5f, SNSceneSourceStatusValidating)) return stopped();
    LoadFailure failure{ErrorMalformed, ""};
    // A new scene is built from the kept model on each call, so two calls share no nodes.
    Ref<SNScene> scene = SceneBuilder(p->model, options, handler).build(&failure);
    if (!scene) {
        error = makeError(failure);
        report(1, SNSceneSourceStatusError);
        return nullptr;
    }
    SNNode* root = scene->rootNode().get();
    // The order matters: the light looks for a camera, and the clip planes are adjusted last so
    // that an added camera is covered too.
    if (option(options, SNSceneSourceCreateCameraIfAbsentKey) && !anyNode(root, [](SNNode* n) { return bool(n->camera()); }))
        createCamera(*scene);
    if (option(options, SNSceneSourceCreateLightIfAbsentKey) && !anyNode(root, [](SNNode* n) { return bool(n->light()); }))
        createLight(*scene);
    if (option(options, SNSceneSourceAdjustInvalidClipPlanesKey)) adjustClipPlanes(*scene);
    // The handler can still stop here. The finished scene is then dropped, and an Error status
    // follows the Complete one.
    if (report(1, SNSceneSourceStatusComplete)) return stopped();
    return scene;
}

Ref<SNScene> SNSceneSource::sceneWithOptions_error(const OBDictionary& options, Ref<OBError>* error) {
    Ref<OBError> last;
    Ref<SNScene> scene = sceneWithOptions_statusHandler(options, [&](float, SNSceneSourceStatus status, OBError* e, bool*) {
        // The reference is taken inside the callback because the error belongs to the inner call
        // and may be gone once that returns.
        if (status == SNSceneSourceStatusError && e) last = Ref<OBError>(e);
    });
    // On success the caller's error is left as it was, not cleared.
    if (!scene && error) *error = last;
    return scene;
}

std::vector<std::string> SNSceneSource::identifiersOfEntriesWithClass(std::string_view className) {
    const Parsed* p = parsed(nullptr);
    std::vector<std::string> ids;
    if (!p) return ids;
    auto collect = [&](const auto& items) {
        // An entry without a name is listed by its index, so an unnamed third mesh appears as "2".
        // Names are not made unique.
        for (size_t i = 0; i < items.size(); ++i) ids.push_back(items[i].name.empty() ? std::to_string(i) : items[i].name);
    };
    const auto& m = p->model;
    // Lists what the whole file holds, including nodes outside the scene that would be built. An
    // unknown class name, like a file that fails to parse, gives an empty list.
    if (className == "SNAnimation") collect(m.animations);
    else if (className == "SNNode") collect(m.nodes);
    else if (className == "SNCamera") collect(m.cameras);
    else if (className == "SNGeometry") collect(m.meshes);
    else if (className == "SNLight") collect(m.lights);
    return ids;
}

void SNSceneSource::obRegister(OBRegistry& r) {
    r.def<SNSceneSource, OBObject>("SNSceneSource")
        .exposed("url", &SNSceneSource::url)
        .exposed("identifiersOfEntriesWithClass:", &SNSceneSource::identifiersOfEntriesWithClass);
}
