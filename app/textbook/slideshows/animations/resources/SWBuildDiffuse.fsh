precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;
varying float vFade;

void main() {
    // Premultiplied: the fade scales colour and coverage together.
    gl_FragColor = texture2D(Texture, vTexCoord) * vFade * Opacity;
}
