// One colour copy of the turning slide; FlipTexCoords mirrors the texture along the axes given (1 for mirrored).
uniform mat4 MVPMatrix;
uniform vec2 FlipTexCoords;
attribute vec2 Position;
attribute vec2 TexCoord;
varying vec2 vTexCoord;

void main() {
    vTexCoord = mix(TexCoord, vec2(1.0) - TexCoord, FlipTexCoords);
    gl_Position = MVPMatrix * vec4(Position, 0.0, 1.0);
}
