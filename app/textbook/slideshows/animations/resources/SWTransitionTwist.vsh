// The twisting ribbon: each side lit by how squarely it faces the viewer, with a highlight whose strength
// is set each frame (none at the start and the end, so the slides show exactly as they are).
uniform mat4 MVPMatrix;
uniform mat3 TextureMatrix;
uniform float FlipNormals;
uniform float SpecularColor;
attribute vec4 Position;
attribute vec3 Normal;
attribute vec2 TexCoord;
varying vec2 vTexCoord;
varying float vShade;
varying float vHighlight;

void main() {
    vec3 t = TextureMatrix * vec3(TexCoord, 1.0);
    // The ribbon's texture coordinates grow downward; the slides' textures start at their bottom row.
    vTexCoord = vec2(t.x, 1.0 - t.y);
    vec3 n = Normal * FlipNormals;
    float facing = clamp(n.z, 0.0, 1.0);
    vShade = mix(0.5, 1.0, facing);
    vec3 halfway = normalize(vec3(0.0, 0.45, 1.0));
    vHighlight = SpecularColor * pow(clamp(dot(normalize(n + vec3(0.0, 0.0, 1e-6)), halfway), 0.0, 1.0), 12.0);
    gl_Position = MVPMatrix * Position;
}
