precision mediump float;
uniform sampler2D Texture;
varying vec2 vTexCoord;
varying float vShade;
varying float vHighlight;

void main() {
    vec4 color = texture2D(Texture, vTexCoord);
    gl_FragColor = vec4(color.rgb * vShade + vec3(vHighlight) * color.a, color.a);
}
