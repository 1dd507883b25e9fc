#pragma once
// A layer-tree archive (".caar"): a keyed archive whose root object is a
// dictionary of "rootLayer" (the tree), "geometryFlipped" (a number read as a
// boolean) and "publishedObjects" (names to layers or animations of the tree).
//
// Archives are outside data. They are read under secure coding with the
// classes the toolkit archives and nothing else; files above 16 MiB, trees of
// more than 4096 layers or 16384 animations (counted at every depth of their
// groups, before anything is copied), nesting past the unarchiver's
// depth, a sublayer met twice (a cycle or a shared child), a value of the
// wrong kind or a cut file build nothing, with an error, never a crash. The
// bytes of each file read are kept for the process (by path), so a file is
// read once; each read makes a fresh tree.
//
// Values a layer or animation holds are archived as objects that code
// themselves: drawing colours as UXColor, drawing images as UXImage, paths
// as a dictionary {"pathElements": [[type, x, y, …], …]}, structures (points,
// rectangles, transforms) as themselves.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBCoder;
class OBRegistry;
class UXLayer;

inline constexpr std::string_view UXLayerArchiveErrorDomain = "UXLayerArchiveErrorDomain";

class UXLayerArchive : public OBObject {
public:
    static constexpr size_t maximumBytes = size_t(16) << 20;
    static constexpr size_t maximumLayers = 4096;
    static constexpr size_t maximumAnimations = 16384;
    static constexpr size_t maximumPathElements = 65536;

    // Null with *error for anything but a sound archive.
    static Ref<UXLayerArchive> archiveWithData_error(const OBData& data, Ref<OBError>* error);
    static Ref<UXLayerArchive> archiveWithContentsOfFile_error(const std::string& path, Ref<OBError>* error);
    // The "root" dictionary of a sound archive, or null.
    static OBValue rootDictionaryFromData_error(const OBData& data, Ref<OBError>* error);
    // The archive of a tree; null when it cannot be written.
    static std::optional<OBData> dataWithRootLayer_geometryFlipped_publishedObjects(UXLayer* root, bool geometryFlipped,
                                                                                  const OBDictionary& published,
                                                                                  Ref<OBError>* error = nullptr);

    const Ref<UXLayer>& rootLayer() const noexcept { return _rootLayer; }
    bool isGeometryFlipped() const noexcept { return _geometryFlipped; }
    const OBDictionary& publishedObjects() const noexcept { return _published; }
    // Null for a key it does not publish.
    Ref<OBObject> publishedObjectWithKey(const std::string& key) const;

    // For the classes that archive themselves.
    static const std::vector<std::string>& allowedClassNames();
    static OBValue encodableValue(const OBValue& value);
    // Back from encodableValue; null for what no layer could hold (a path past the limits).
    static OBValue decodedValue(const OBValue& value);
    // Decodes a value of the allowed classes, translated back.
    static OBValue decodeValue(OBCoder* coder, std::string_view key);
    // Marks the decoding failed: the archive builds nothing.
    static bool fail(OBCoder* coder, const std::string& reason);
    // The same with the error of an archive past the limits.
    static bool failPastLimits(OBCoder* coder);
    // Counts animations a decoding puts on layers (a group with all it holds); false, with the
    // decoding failed, once they pass the limit.
    static bool countDecodedAnimations(OBCoder* coder, size_t count);
    // Forgets the kept bytes (for tests that rewrite a file).
    static void clearByteCache();

    static void obRegister(OBRegistry&);

private:
    UXLayerArchive() = default;
    Ref<UXLayer> _rootLayer;
    bool _geometryFlipped = false;
    OBDictionary _published;
};
