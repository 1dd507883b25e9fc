precision mediump float;
uniform sampler2D Texture;
uniform vec4 ColorMask;
varying vec2 vTexCoord;

void main() {
    // The copy keeps its mask's channels; the three copies add up to the picture.
    gl_FragColor = texture2D(Texture, vTexCoord) * ColorMask;
}
