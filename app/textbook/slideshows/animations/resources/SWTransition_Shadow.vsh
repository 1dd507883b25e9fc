// A soft shadow strip: black, its strength given per vertex.
uniform mat4 MVPMatrix;
attribute vec4 Position;
attribute float Alpha;
varying float vAlpha;

void main() {
    vAlpha = Alpha;
    gl_Position = MVPMatrix * Position;
}
