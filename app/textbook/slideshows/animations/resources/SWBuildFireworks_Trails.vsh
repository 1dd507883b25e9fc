// The trails quad over the effect rectangle.
uniform mat4 MVPMatrix;
attribute vec4 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;

void main() {
    gl_Position = MVPMatrix * Position;
    vTexCoord = TexCoord;
}
