/*
 * Builds GLSL programs from a bundle's pair of files or from source strings, and sets their
 * uniforms by name. The factories create the object first and then hand both sources to build(),
 * which compiles, binds attribute locations, links and caches uniform locations. A failure on the
 * way stores an error and leaves _program at 0, and the other methods read that 0 as invalid. The
 * setters share setUniform(), which makes the program current before it writes. The functions at
 * the end adapt the C++ methods to sends by selector.
 */
#include "RVDGLShader.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"

OB_REGISTERS(RVDGLShader);

// These strings must match the names in the GLSL sources letter for letter. A uniform whose name
// differs gets location -1, and setting it then does nothing and reports nothing.
const char* const kRVDGLShaderUniformMVPMatrix = "MVPMatrix";
const char* const kRVDGLShaderUniformTexture = "Texture";
const char* const kRVDGLShaderUniformTexture2 = "Texture2";
const char* const kRVDGLShaderUniformTextureMatrix = "TextureMatrix";
const char* const kRVDGLShaderUniformTextureSize = "TextureSize";
const char* const kRVDGLShaderUniformParticleTexture = "ParticleTexture";
const char* const kRVDGLShaderUniformOpacity = "Opacity";
const char* const kRVDGLShaderUniformPercent = "Percent";
const char* const kRVDGLShaderUniformSpeedMax = "SpeedMax";
const char* const kRVDGLShaderUniformRotationMax = "RotationMax";
// Attribute names serve twice: factories list them to fix locations, and build() asks the linker
// for them when a shader comes without a list.
const char* const kRVDGLShaderAttributePosition = "Position";
const char* const kRVDGLShaderAttributePreviousPosition = "PreviousPosition";
const char* const kRVDGLShaderAttributeNormal = "Normal";
const char* const kRVDGLShaderAttributeTexCoord = "TexCoord";
const char* const kRVDGLShaderAttributeParticleTexCoord = "ParticleTexCoord";
const char* const kRVDGLShaderAttributeColor = "Color";
const char* const kRVDGLShaderAttributeCenter = "Center";
const char* const kRVDGLShaderAttributeSpeed = "Speed";
const char* const kRVDGLShaderAttributeRotation = "Rotation";
const char* const kRVDGLShaderAttributeLifeSpan = "LifeSpan";

// It uses no matrix, so there is none to set. A fragment shader paired with it receives the
// coordinate by declaring the same varying, vec2 vTexCoord.
const char* const kRVDGLWholeViewVertexShader = R"(
attribute vec2 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = TexCoord;
    gl_Position = vec4(Position, 0.0, 1.0);
}
)";

namespace {

// Errors made by fail() share this domain and code 1; the description tells them apart. An error
// for a missing context is stored as it came.
constexpr std::string_view kErrorDomain = "RVDGLShaderErrorDomain";

// Position is a vec4, but a buffer may supply two components: GL fills in z = 0 and w = 1.
const char* const kTextureVertex = R"(
uniform mat4 MVPMatrix;
attribute vec4 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * Position;
}
)";

// Opacity is used under WITH_OPACITY but not declared here, so whoever sets that define must also
// put the declaration in front. It scales all four channels, colour as well as alpha.
const char* const kTextureFragment = R"(
precision mediump float;
uniform sampler2D Texture;
varying vec2 vTexCoord;
void main() {
#ifdef WITH_OPACITY
    gl_FragColor = texture2D(Texture, vTexCoord) * Opacity;
#else
    gl_FragColor = texture2D(Texture, vTexCoord);
#endif
}
)";

// Each vertex's motion since the last frame, in show points, as the motion blur effect reads it: red and
// green 0.5 + velocity × VelocityScale. SlideSize turns clip space back into show points.
const char* const kVelocityMeshVertex = R"(
uniform mat4 MVPMatrix;
uniform vec2 VelocityScale;
uniform vec2 SlideSize;
attribute vec4 Position;
attribute vec4 PreviousPosition;
varying vec2 vVelocity;
void main() {
    vec4 now = MVPMatrix * Position;
    vec4 before = MVPMatrix * PreviousPosition;
    vec2 moved = (now.xy / now.w - before.xy / before.w) * 0.5 * SlideSize;
    vVelocity = 0.5 + moved * VelocityScale;
    gl_Position = now;
}
)";

// 0.5 means no motion. With a VelocityScale of 0.01, 20 points give 0.5 + 0.2 = 0.7, while 80
// points give 1.3, which is clamped to 1.
const char* const kVelocityMeshFragment = R"(
precision mediump float;
varying vec2 vVelocity;
void main() {
    gl_FragColor = vec4(clamp(vVelocity, 0.0, 1.0), 0.0, 1.0);
}
)";

// The defines go after a "#version" line, which must come first.
std::string withDefines(std::string_view source, const std::vector<std::string>& defines) {
    // An entry is the text after "#define ", so "WITH_OPACITY 1" becomes a full line. Each entry
    // adds a line, which shifts the line numbers in compiler logs.
    std::string head;
    for (const auto& define : defines) head += "#define " + define + "\n";
    size_t at = 0;
    // The directive is recognised only at the very first character. For a source starting
    // "#version 100\n" the newline is at index 12, so the defines go in at 13; without the
    // directive they go in at 0.
    if (source.substr(0, 8) == "#version") {
        size_t end = source.find('\n');
        at = end == std::string_view::npos ? source.size() : end + 1;
    }
    std::string result(source.substr(0, at));
    // A source that is only a version line without a newline would otherwise run into the first
    // define. An empty source has at = 0 and needs no break.
    if (at == source.size() && at > 0) result += "\n";
    return result + head + std::string(source.substr(at));
}

// Returns the text, or nothing with the reason in *problem; on success *problem is left alone.
std::optional<std::string> readSource(OBBundle* bundle, std::string_view name, std::string_view type,
                                      std::string* problem) {
    // A null bundle gives an empty path and so is reported as a missing file.
    std::string path = bundle ? bundle->pathForResource(name, type) : std::string();
    if (path.empty()) {
        *problem = "The shader file " + std::string(name) + "." + std::string(type) + " is missing.";
        return std::nullopt;
    }
    Ref<OBError> readError;
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, RVDGLShader::maximumSourceLength, &readError);
    if (!data) {
        *problem = "The shader file " + path + " cannot be read or is larger than " +
                   std::to_string(RVDGLShader::maximumSourceLength) + " bytes.";
        return std::nullopt;
    }
    // The length is passed because the bytes are not taken to end in a null.
    return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

}  // namespace

// The context may be null when none is current; the factories then store an error and don't call
// build().
RVDGLShader::RVDGLShader(GLContext* context, std::vector<std::string> uniforms, std::vector<std::string> attributes)
    : RVDGLObject(context), _uniformNames(std::move(uniforms)), _attributes(std::move(attributes)) {}

Ref<RVDGLShader> RVDGLShader::makeWithShaderFileName(std::string_view name, OBBundle* bundle,
                                                     std::vector<std::string> uniforms,
                                                     std::vector<std::string> attributes,
                                                     std::vector<std::string> defines) {
    Ref<OBError> error;
    GLContext* context = requireCurrentContext("A shader", &error);
    // The shader is made even without a context, so callers get an object that carries the error
    // rather than a null reference.
    Ref<RVDGLShader> shader = adopt(new RVDGLShader(context, std::move(uniforms), std::move(attributes)));
    if (!context) {
        shader->_error = error;
        return shader;
    }
    std::string problem;
    std::optional<std::string> vertex = readSource(bundle, name, "vsh", &problem);
    // The fragment file is read only once the vertex file has been, so problem describes the first
    // failure and the one test below covers both files.
    std::optional<std::string> fragment = vertex ? readSource(bundle, name, "fsh", &problem) : std::nullopt;
    if (!fragment) shader->fail(problem);
    else shader->build(*vertex, *fragment, defines);
    return shader;
}

// These sources don't pass through readSource(), so the size limit is applied here, to each half
// separately and before defines are added. A half of exactly the maximum length is accepted.
Ref<RVDGLShader> RVDGLShader::makeWithSources(std::string_view vertex, std::string_view fragment,
                                              std::vector<std::string> uniforms, std::vector<std::string> attributes,
                                              std::vector<std::string> defines) {
    Ref<OBError> error;
    GLContext* context = requireCurrentContext("A shader", &error);
    Ref<RVDGLShader> shader = adopt(new RVDGLShader(context, std::move(uniforms), std::move(attributes)));
    if (!context) shader->_error = error;
    else if (vertex.size() > maximumSourceLength || fragment.size() > maximumSourceLength)
        shader->fail("The shader source is larger than " + std::to_string(maximumSourceLength) + " bytes.");
    else shader->build(vertex, fragment, defines);
    return shader;
}

// The order of the attribute list fixes the locations: Position is 0 and TexCoord is 1.
Ref<RVDGLShader> RVDGLShader::makeDefaultTextureShader() {
    return makeWithSources(kTextureVertex, kTextureFragment, {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture},
                           {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord});
}

// VelocityScale and SlideSize start at 0, as GL leaves uniforms after a link, so the motion term
// stays 0 until both are set.
Ref<RVDGLShader> RVDGLShader::makeDefaultVelocityMeshShader() {
    return makeWithSources(kVelocityMeshVertex, kVelocityMeshFragment,
                           {kRVDGLShaderUniformMVPMatrix, "VelocityScale", "SlideSize"},
                           {kRVDGLShaderAttributePosition, kRVDGLShaderAttributePreviousPosition});
}

// The declaration lands ahead of the fragment source's precision statement. A GLSL ES fragment
// shader has no default float precision, so Opacity needs its own lowp. It is 0 after linking,
// which draws nothing visible until it is set.
Ref<RVDGLShader> RVDGLShader::makeDefaultTextureAndOpacityShader() {
    return makeWithSources(kTextureVertex, std::string("uniform lowp float Opacity;\n") + kTextureFragment,
                           {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformOpacity},
                           {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord}, {"WITH_OPACITY 1"});
}

RVDGLShader::~RVDGLShader() { teardown(); }

void RVDGLShader::teardown() {
    // Lets the destructor follow an explicit teardown, and covers shaders that were never built.
    if (!_program) return;
    // A program's number has meaning only in the context it belongs to, so it is deleted through
    // withContext() and not in whatever context is current.
    withContext([this](GLFunctions& gl) { gl.glDeleteProgram(_program); });
    // Cleared only after the deletion, which reads it. From here isValid(), use() and
    // attributeLocation() treat the shader as invalid.
    _program = 0;
    _uniforms.clear();
}

// Only records the error; the shader counts as invalid because its callers leave _program at 0.
void RVDGLShader::fail(std::string description) {
    _error = OBError::make(std::string(kErrorDomain), 1, description);
}

// Returns a shader object the caller must delete, or 0 after storing the log and deleting the
// object itself.
GLuint RVDGLShader::compile(GLenum type, const std::string& source) {
    // Written with this-> because the local name hides the method of the same name.
    GLFunctions& gl = this->gl();
    GLuint shader = gl.glCreateShader(type);
    const GLchar* text = source.c_str();
    GLint length = GLint(source.size());
    gl.glShaderSource(shader, 1, &text, &length);
    gl.glCompileShader(shader);
    GLint compiled = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    // Zeroed so that an empty log still reads as an empty string; a log longer than 4095
    // characters is cut.
    char log[4096] = {0};
    gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    fail(std::string(type == GL_VERTEX_SHADER ? "The vertex shader" : "The fragment shader") +
         " does not compile: " + log);
    gl.glDeleteShader(shader);
    return 0;
}

// Sets _program only after a successful link. Every earlier return has deleted what it created and
// left an error behind.
void RVDGLShader::build(std::string_view vertex, std::string_view fragment, const std::vector<std::string>& defines) {
    GLFunctions& gl = this->gl();
    GLuint vs = compile(GL_VERTEX_SHADER, withDefines(vertex, defines));
    // A failed vertex half skips the fragment half, so the stored error stays the vertex shader's.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, withDefines(fragment, defines)) : 0;
    if (!fs) {
        // Only a fragment failure leaves a vertex shader to free; compile() has already deleted
        // its own failures.
        if (vs) gl.glDeleteShader(vs);
        return;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Bindings take effect at the next link, so this must come before glLinkProgram. It is what
    // lets attributeLocation() answer with a list index.
    for (size_t i = 0; i < _attributes.size(); ++i) gl.glBindAttribLocation(program, GLuint(i), _attributes[i].c_str());
    gl.glLinkProgram(program);
    // GL keeps a deleted shader while it is attached, so both go away with the program and need no
    // later cleanup, whether or not the link succeeds.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[4096] = {0};
        gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        fail(std::string("The shader does not link: ") + log);
        gl.glDeleteProgram(program);
        return;
    }
    _program = program;
    // A uniform the linker dropped as unused gets -1 and is stored that way; the setters skip it
    // just like an unknown name.
    for (const auto& name : _uniformNames) _uniforms[name] = gl.glGetUniformLocation(program, name.c_str());
    // Without an attribute list, the kit's standard attributes the source declares take the places the
    // linker gave them.
    if (_attributes.empty())
        for (const char* name : {kRVDGLShaderAttributePosition, kRVDGLShaderAttributePreviousPosition,
                                 kRVDGLShaderAttributeNormal, kRVDGLShaderAttributeTexCoord,
                                 kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeColor,
                                 kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation,
                                 kRVDGLShaderAttributeLifeSpan, "Scale"})
            if (GLint location = gl.glGetAttribLocation(program, name); location >= 0)
                _linkedAttributes.emplace_back(name, location);
}

// For an invalid shader the program that was current before stays current, so callers must check
// the result before drawing.
bool RVDGLShader::use() {
    if (!_program) return false;
    gl().glUseProgram(_program);
    return true;
}

GLint RVDGLShader::uniformLocation(std::string_view name) const {
    auto found = _uniforms.find(name);
    return found == _uniforms.end() ? -1 : found->second;
}

// A listed name's index is its location because build() bound it there. Other names are looked up
// among those the linker placed, which exist only for a shader made without a list. Both paths
// test _program, as the names outlive a teardown.
GLint RVDGLShader::attributeLocation(std::string_view name) const {
    for (size_t i = 0; i < _attributes.size(); ++i)
        if (_attributes[i] == name) return _program ? GLint(i) : -1;
    for (const auto& [linked, location] : _linkedAttributes)
        if (linked == name) return _program ? location : -1;
    return -1;
}

template <typename Set>
void RVDGLShader::setUniform(std::string_view name, Set set) {
    // The location is checked before use(), so an unknown name doesn't change the current program.
    // After a successful set this program stays current.
    GLint location = uniformLocation(name);
    if (location < 0 || !use()) return;
    set(gl(), location);
}

// Also the setter for sampler uniforms, whose value is the texture unit's number and not the
// texture's.
void RVDGLShader::setGLint_forUniform(GLint value, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) { gl.glUniform1i(at, value); });
}

void RVDGLShader::setGLfloat_forUniform(GLfloat value, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) { gl.glUniform1f(at, value); });
}

void RVDGLShader::setPoint2D_forUniform(GFPoint value, std::string_view name) {
    // The coordinates are doubles and are narrowed to the floats GL takes.
    setUniform(name, [&](GLFunctions& gl, GLint at) { gl.glUniform2f(at, GLfloat(value.x), GLfloat(value.y)); });
}

void RVDGLShader::setPoint3D_forUniform(GLfloat x, GLfloat y, GLfloat z, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) { gl.glUniform3f(at, x, y, z); });
}

void RVDGLShader::setPoint4D_forUniform(GLfloat x, GLfloat y, GLfloat z, GLfloat w, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) { gl.glUniform4f(at, x, y, z, w); });
}

void RVDGLShader::setMat4WithTransform3D_forUniform(const UXTransform3D& matrix, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) {
        float values[16];
        RVDTransform3DToFloats(matrix, values);
        // GL_FALSE means the values are already in column order; OpenGL ES 2 accepts nothing else
        // here.
        gl.glUniformMatrix4fv(at, 1, GL_FALSE, values);
    });
}

// Scaling by 2 and moving by (3, 4) gives the columns (2, 0, 0), (0, 2, 0) and (3, 4, 1), which
// take the point (1, 1) to (5, 6).
void RVDGLShader::setMat3WithAffineTransform_forUniform(const GFAffineTransform& t, std::string_view name) {
    setUniform(name, [&](GLFunctions& gl, GLint at) {
        // Column by column, as GL reads a matrix.
        const GLfloat values[9] = {GLfloat(t.a), GLfloat(t.b), 0, GLfloat(t.c), GLfloat(t.d), 0,
                                   GLfloat(t.tx), GLfloat(t.ty), 1};
        gl.glUniformMatrix3fv(at, 1, GL_FALSE, values);
    });
}

namespace {

// The runtime passes names as strings; the setters take views of them.
template <auto Set, class Value>
void setForUniform(OBObject* self, OBSel, Value value, const std::string& name) {
    (static_cast<RVDGLShader*>(self)->*Set)(value, name);
}

// The runtime passes the point as one struct while the setter takes separate floats, so the shared
// template above doesn't fit.
void setPoint3DForUniform(OBObject* self, OBSel, RVDGLPoint3D p, const std::string& name) {
    static_cast<RVDGLShader*>(self)->setPoint3D_forUniform(p.x, p.y, p.z, name);
}

void setPoint4DForUniform(OBObject* self, OBSel, RVDGLPoint4D p, const std::string& name) {
    static_cast<RVDGLShader*>(self)->setPoint4D_forUniform(p.x, p.y, p.z, p.w, name);
}

// Takes the name as a string, as sends deliver it; the lists arrive by value and are moved on.
Ref<RVDGLShader> initWithShaderFileName(const std::string& name, OBBundle* bundle, std::vector<std::string> uniforms,
                                        std::vector<std::string> attributes, std::vector<std::string> defines) {
    return RVDGLShader::makeWithShaderFileName(name, bundle, std::move(uniforms), std::move(attributes),
                                               std::move(defines));
}

}  // namespace

// Selectors and C++ types here are what senders by name depend on, and the registration test
// compares many of the resulting encodings. Factories go on the class side. Methods without name
// arguments are registered directly, the setters through the adapters above.
void RVDGLShader::obRegister(OBRegistry& r) {
    r.def<RVDGLShader, OBObject>("RVDGLShader")
        .classMethod("initWithShaderFileName:bundle:uniforms:attributes:defines:", &initWithShaderFileName)
        .classMethod("initWithDefaultTextureShader", &RVDGLShader::makeDefaultTextureShader)
        .classMethod("initWithDefaultTextureAndOpacityShader", &RVDGLShader::makeDefaultTextureAndOpacityShader)
        .classMethod("initWithDefaultVelocityMeshShader", &RVDGLShader::makeDefaultVelocityMeshShader)
        .exposed("isValid", &RVDGLShader::isValid)
        .exposed("use", &RVDGLShader::use)
        .exposed("teardown", &RVDGLShader::teardown)
        .function("setGLint:forUniform:", &setForUniform<&RVDGLShader::setGLint_forUniform, GLint>)
        .function("setGLfloat:forUniform:", &setForUniform<&RVDGLShader::setGLfloat_forUniform, GLfloat>)
        // Callers spell it both ways.
        .function("setGLFloat:forUniform:", &setForUniform<&RVDGLShader::setGLfloat_forUniform, GLfloat>)
        .function("setGFFloat:forUniform:", &setForUniform<&RVDGLShader::setGFFloat_forUniform, GFFloat>)
        .function("setPoint2D:forUniform:", &setForUniform<&RVDGLShader::setPoint2D_forUniform, GFPoint>)
        .function("setPoint3D:forUniform:", &setPoint3DForUniform)
        .function("setPoint4D:forUniform:", &setPoint4DForUniform)
        .function("setMat4WithTransform3D:forUniform:",
                  &setForUniform<&RVDGLShader::setMat4WithTransform3D_forUniform, const UXTransform3D&>)
        .function("setMat3WithAffineTransform:forUniform:",
                  &setForUniform<&RVDGLShader::setMat3WithAffineTransform_forUniform, const GFAffineTransform&>);
}
