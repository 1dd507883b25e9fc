// The mix of two blurred levels, each sampled within its own bounds of the quad (clear outside them), in
// premultiplied colour at the opacity.
// The bounds arithmetic needs full precision to keep levels on the object's pixel grid.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D Texture;
uniform sampler2D Texture2;
uniform float Opacity;
uniform float Percent;
uniform vec4 TextureBounds;
uniform vec4 Texture2Bounds;
varying vec2 vTexCoord;

vec4 level(sampler2D texture, vec4 bounds) {
    vec2 c = (vTexCoord - bounds.xy) / bounds.zw;
    vec2 inside = step(vec2(0.0), c) * step(c, vec2(1.0));
    return texture2D(texture, c) * inside.x * inside.y;
}

void main() {
    gl_FragColor = mix(level(Texture, TextureBounds), level(Texture2, Texture2Bounds), Percent) * Opacity;
}
