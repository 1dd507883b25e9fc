uniform mat4 MVPMatrix;
attribute vec2 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;

void main() {
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * vec4(Position, 0.0, 1.0);
}
