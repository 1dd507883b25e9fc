precision mediump float;
uniform sampler2D ParticleTexture;
uniform float Opacity;
uniform vec4 Color;
varying vec2 vParticleTexCoord;
varying float vGlow;

void main() {
    gl_FragColor = texture2D(ParticleTexture, vParticleTexCoord) * Color * vGlow * Opacity;
}
