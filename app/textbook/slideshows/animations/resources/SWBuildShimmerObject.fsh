precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;

void main() {
    gl_FragColor = texture2D(Texture, vTexCoord) * Opacity;
}
