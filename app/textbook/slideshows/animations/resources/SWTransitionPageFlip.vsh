// The turning page: each side lit by how squarely it faces the viewer, with a faint highlight on the side
// that rolls over; the whole page fades by the opacity.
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
    // The page's texture coordinates grow downward; the slides' textures start at their bottom row.
    vTexCoord = vec2(t.x, 1.0 - t.y);
    vec3 n = Normal * FlipNormals;
    float facing = clamp(n.z, 0.0, 1.0);
    vShade = mix(0.6, 1.0, facing);
    vHighlight = SpecularColor * 100.0 * pow(facing, 24.0);
    gl_Position = MVPMatrix * Position;
}
