// The trails, dimmed by the opacity; each pixel also loses a random amount up to "NoiseAmount" (never more
// than "NoiseMax"), moved by "NoiseSeed" every frame, so faint trails die out instead of sticking at the
// lowest levels the texture holds. Premultiplied colour stays premultiplied: all four channels lose the same.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D Texture;
uniform float Opacity;
uniform float NoiseAmount;
uniform float NoiseMax;
uniform vec2 NoiseSeed;
varying vec2 vTexCoord;

float noise(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
    vec4 c = texture2D(Texture, vTexCoord) * Opacity;
    float n = min(noise(floor(gl_FragCoord.xy) + NoiseSeed * 512.0) * NoiseAmount, NoiseMax);
    gl_FragColor = max(c - vec4(n), vec4(0.0));
}
