// The turning sheet of the Flop transition: each side lit by how squarely it faces the viewer, so a side
// lying flat shows its slide exactly as it is.
uniform mat4 MVPMatrix;
uniform mat3 TextureMatrix;
uniform float FlipNormals;
attribute vec4 Position;
attribute vec3 Normal;
attribute vec2 TexCoord;
varying vec2 vTexCoord;
varying float vShade;

void main() {
    vec3 t = TextureMatrix * vec3(TexCoord, 1.0);
    // The sheet's texture coordinates grow downward; the slides' textures start at their bottom row.
    vTexCoord = vec2(t.x, 1.0 - t.y);
    float facing = clamp(Normal.z * FlipNormals, 0.0, 1.0);
    vShade = mix(0.55, 1.0, facing);
    gl_Position = MVPMatrix * Position;
}
