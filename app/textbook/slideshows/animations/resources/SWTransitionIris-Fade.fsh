#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D Texture;
uniform vec2 Center;
uniform vec2 FadeMinMax;
uniform float FromCenter;
varying vec2 vTexCoord;
varying vec2 vPosition;

void main() {
    // Across the band from the inner radius to the outer: an opening iris fades out, a closing one in.
    float t = clamp((length(vPosition - Center) - FadeMinMax.x) / max(FadeMinMax.y - FadeMinMax.x, 0.0001), 0.0, 1.0);
    float a = FromCenter > 0.5 ? 1.0 - t : t;
    gl_FragColor = texture2D(Texture, vTexCoord) * a;
}
