// The object's quad over the union of its blurred levels.
uniform mat4 MVPMatrix;
attribute vec4 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;

void main() {
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * Position;
}
