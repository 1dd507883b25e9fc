// The wipe's fading strip: each vertex carries its opacity on the ramp ahead of the edge.
uniform mat4 MVPMatrix;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute float Opacity;
varying vec2 vTexCoord;
varying float vOpacity;

void main() {
    vTexCoord = TexCoord;
    vOpacity = Opacity;
    gl_Position = MVPMatrix * vec4(Position, 0.0, 1.0);
}
