#pragma once
// Reads a scene file (".gltf" with the buffers and images beside it, or ".glb")
// into a scene. Scene files come from book packages, so the reader trusts
// nothing: every file it opens stays inside the scene file's folder, sizes and
// counts are bounded and checked against what holds them before use, node
// graphs must be trees of bounded depth, and values that are not finite are
// refused (transforms, vertices) or replaced by defaults (camera values,
// animation times). A file it cannot read gives no scene and an error.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class OBURL;
class SNScene;

// Load options, each a boolean.
// Skips the consistency check: an inconsistent element (an index past its vertices, a partial
// triangle, a normal count that does not match) is dropped instead of failing the read.
inline constexpr std::string_view SNSceneSourceSkipConsistencyCheckKey = "SNSceneSourceSkipConsistencyCheckKey";
// Area-weighted vertex normals for meshes without any.
inline constexpr std::string_view SNSceneSourceCreateNormalsIfAbsentKey = "SNSceneSourceCreateNormalsIfAbsentKey";
// A camera framing the scene's bounding box when the file has none.
inline constexpr std::string_view SNSceneSourceCreateCameraIfAbsentKey = "SNSceneSourceCreateCameraIfAbsentKey";
// A light at the camera when the file has none.
inline constexpr std::string_view SNSceneSourceCreateLightIfAbsentKey = "SNSceneSourceCreateLightIfAbsentKey";
// Clipping planes with near > 0, far > near and the bounding box between them.
inline constexpr std::string_view SNSceneSourceAdjustInvalidClipPlanesKey = "SNSceneSourceAdjustInvalidClipPlanesKey";

inline constexpr std::string_view SNSceneSourceErrorDomain = "SNSceneSourceErrorDomain";

enum SNSceneSourceStatus : int64_t {
    SNSceneSourceStatusError = -1,
    SNSceneSourceStatusParsing = 4,
    SNSceneSourceStatusValidating = 8,
    SNSceneSourceStatusProcessing = 12,
    SNSceneSourceStatusComplete = 16,
};

class SNSceneSource : public OBObject {
public:
    enum ErrorCode : int64_t {
        ErrorUnreadable = 1,     // missing, unreadable or too large
        ErrorMalformed = 2,      // the parser refused it
        ErrorOutsideFolder = 3,  // a URI leaves the folder or names a remote resource
        ErrorOutOfBounds = 4,    // an accessor, view or index past what holds it
        ErrorGraph = 5,          // a node graph that is cyclic, shared or nested too deep
        ErrorNotFinite = 6,      // a transform or vertex that is not finite
        ErrorInconsistent = 7,   // found by the consistency check
        ErrorStopped = 8,        // the status handler asked to stop
    };
    // Bounds on what one scene may cost.
    static constexpr uint64_t maximumFileSize = 256ull << 20;     // the file and its buffers together
    static constexpr uint64_t maximumAccessorCount = 16ull << 20;  // elements in one accessor
    static constexpr size_t maximumNesting = 64;                   // arrays and objects in one another

    // Progress 0…1, the phase, the error when it failed; setting *stop ends the read.
    using StatusHandler = std::function<void(float progress, SNSceneSourceStatus status, OBError* error, bool* stop)>;

    // Null for no URL or one that is not a file URL.
    static Ref<SNSceneSource> sceneSourceWithURL_options(OBURL* url, const OBDictionary& options);
    ~SNSceneSource() override;

    const Ref<OBURL>& url() const noexcept { return _url; }
    // The scene, or null with the error.
    Ref<SNScene> sceneWithOptions_statusHandler(const OBDictionary& options, const StatusHandler& handler);
    Ref<SNScene> sceneWithOptions_error(const OBDictionary& options, Ref<OBError>* error);
    // The entries of a class ("SNAnimation", "SNNode", "SNCamera", "SNGeometry", "SNLight") in the
    // file, by their names (or their index when unnamed); empty when the file cannot be read.
    std::vector<std::string> identifiersOfEntriesWithClass(std::string_view className);

    static void obRegister(OBRegistry&);

private:
    SNSceneSource() = default;
    struct Parsed;
    // Parses the file once; the same error afterwards.
    const Parsed* parsed(Ref<OBError>* error);

    Ref<OBURL> _url;
    OBDictionary _options;
    std::unique_ptr<Parsed> _parsed;
};
