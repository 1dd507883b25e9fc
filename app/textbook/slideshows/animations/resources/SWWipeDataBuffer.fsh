precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;
varying float vOpacity;

void main() {
    // Premultiplied colour: the whole texel scales with the ramp and the picture's opacity.
    gl_FragColor = texture2D(Texture, vTexCoord) * clamp(vOpacity, 0.0, 1.0) * Opacity;
}
