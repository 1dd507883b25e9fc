precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;
varying float vShade;

void main() {
    // Premultiplied: the shade darkens the colour, not the coverage.
    vec4 colour = texture2D(Texture, vTexCoord);
    gl_FragColor = vec4(colour.rgb * vShade, colour.a) * Opacity;
}
