precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;
varying float vAlpha;
varying float vShadow;

void main() {
    vec4 colour = texture2D(Texture, vTexCoord);
    // Premultiplied: a shadow is black of the piece's coverage.
    gl_FragColor = (vShadow > 0.5 ? vec4(0.0, 0.0, 0.0, colour.a) : colour) * vAlpha * Opacity;
}
