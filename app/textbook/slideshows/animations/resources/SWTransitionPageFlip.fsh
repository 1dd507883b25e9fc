precision mediump float;
uniform sampler2D Texture;
uniform float Opacity;
varying vec2 vTexCoord;
varying float vShade;
varying float vHighlight;

void main() {
    vec4 color = texture2D(Texture, vTexCoord);
    // Premultiplied, so the fading page also composes rightly through motion blur.
    gl_FragColor = vec4(color.rgb * vShade + vec3(vHighlight) * color.a, color.a) * Opacity;
}
