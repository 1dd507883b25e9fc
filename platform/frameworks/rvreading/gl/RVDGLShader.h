#pragma once
// A GLSL program made from a bundle's shader file (NAME.vsh and NAME.fsh), with defines
// put in front of both halves and the uniforms and attributes its users name. Uniforms
// are set by name; an attribute's location is its place in the list given. A file that
// is missing, too large or does not compile leaves an invalid shader whose error holds
// the compiler's log: drawing with it draws nothing.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/gl/RVDGLObject.h"
#include "platform/ui/UXTransform3D.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBBundle;
class OBError;
class OBRegistry;

extern const char* const kRVDGLShaderUniformMVPMatrix;
extern const char* const kRVDGLShaderUniformTexture;
extern const char* const kRVDGLShaderUniformTexture2;
extern const char* const kRVDGLShaderUniformTextureMatrix;
extern const char* const kRVDGLShaderUniformTextureSize;
extern const char* const kRVDGLShaderUniformParticleTexture;
extern const char* const kRVDGLShaderUniformOpacity;
extern const char* const kRVDGLShaderUniformPercent;
extern const char* const kRVDGLShaderUniformSpeedMax;
extern const char* const kRVDGLShaderUniformRotationMax;
extern const char* const kRVDGLShaderAttributePosition;
extern const char* const kRVDGLShaderAttributePreviousPosition;
extern const char* const kRVDGLShaderAttributeNormal;
extern const char* const kRVDGLShaderAttributeTexCoord;
extern const char* const kRVDGLShaderAttributeParticleTexCoord;
extern const char* const kRVDGLShaderAttributeColor;
extern const char* const kRVDGLShaderAttributeCenter;
extern const char* const kRVDGLShaderAttributeSpeed;
extern const char* const kRVDGLShaderAttributeRotation;
extern const char* const kRVDGLShaderAttributeLifeSpan;

// A vertex shader that passes "Position" (x, y in −1…1) through and "TexCoord" on as vTexCoord,
// for passes over the whole view.
extern const char* const kRVDGLWholeViewVertexShader;

class RVDGLShader : public OBObject, public RVDGLObject {
public:
    // A shader file past this size is refused unread.
    static constexpr size_t maximumSourceLength = 256 * 1024;

    // "initWithShaderFileName:bundle:uniforms:attributes:defines:": made in the current context.
    static Ref<RVDGLShader> makeWithShaderFileName(std::string_view name, OBBundle* bundle,
                                                   std::vector<std::string> uniforms,
                                                   std::vector<std::string> attributes,
                                                   std::vector<std::string> defines);
    static Ref<RVDGLShader> makeWithSources(std::string_view vertex, std::string_view fragment,
                                            std::vector<std::string> uniforms, std::vector<std::string> attributes,
                                            std::vector<std::string> defines = {});
    // "initWithDefaultTextureShader": MVP matrix, texture, position and texture coordinate.
    static Ref<RVDGLShader> makeDefaultTextureShader();
    // "initWithDefaultVelocityMeshShader": MVP matrix, position and previous position; writes each
    // vertex's motion for the motion blur effect, which sets its scale (updateVelocityScaleInShader:).
    static Ref<RVDGLShader> makeDefaultVelocityMeshShader();
    // "initWithDefaultTextureAndOpacityShader": the same with an opacity uniform.
    static Ref<RVDGLShader> makeDefaultTextureAndOpacityShader();
    ~RVDGLShader() override;

    bool isValid() const noexcept { return _program != 0; }
    // Why the shader is invalid: the file, the size or the compiler's or linker's log.
    const Ref<OBError>& error() const noexcept { return _error; }
    GLuint program() const noexcept { return _program; }

    // "teardown": frees the program now (with its context current); the shader is invalid afterwards.
    void teardown();
    // Makes the program current; false (nothing bound) for an invalid shader.
    bool use();
    // -1 for a name not given or not used by the program.
    GLint uniformLocation(std::string_view name) const;
    GLint attributeLocation(std::string_view name) const;
    const std::vector<std::string>& attributes() const noexcept { return _attributes; }

    // Each uses the program and sets the named uniform; an unknown name is ignored.
    void setGLint_forUniform(GLint value, std::string_view name);
    void setGLfloat_forUniform(GLfloat value, std::string_view name);
    void setGFFloat_forUniform(GFFloat value, std::string_view name) { setGLfloat_forUniform(GLfloat(value), name); }
    void setPoint2D_forUniform(GFPoint value, std::string_view name);
    void setPoint3D_forUniform(GLfloat x, GLfloat y, GLfloat z, std::string_view name);
    void setPoint4D_forUniform(GLfloat x, GLfloat y, GLfloat z, GLfloat w, std::string_view name);
    void setMat4WithTransform3D_forUniform(const UXTransform3D& matrix, std::string_view name);
    // A 2-D affine transform as a 3 × 3 matrix (texture matrices): (x, y, 1) ↦ (a x + c y + tx, b x + d y + ty, 1).
    void setMat3WithAffineTransform_forUniform(const GFAffineTransform& transform, std::string_view name);

    static void obRegister(OBRegistry&);

private:
    RVDGLShader(GLContext* context, std::vector<std::string> uniforms, std::vector<std::string> attributes);
    void build(std::string_view vertex, std::string_view fragment, const std::vector<std::string>& defines);
    GLuint compile(GLenum type, const std::string& source);
    void fail(std::string description);
    template <typename Set>
    void setUniform(std::string_view name, Set set);

    GLuint _program = 0;
    Ref<OBError> _error;
    std::vector<std::string> _uniformNames;
    std::vector<std::string> _attributes;
    // Where the linker put the standard attributes of a shader made without a list.
    std::vector<std::pair<std::string, GLint>> _linkedAttributes;
    // Found by a view of the name, so setting a uniform each frame allocates nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> _uniforms;
};
