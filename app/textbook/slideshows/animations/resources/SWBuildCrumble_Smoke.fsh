precision mediump float;
uniform sampler2D ParticleTexture;
uniform float Opacity;
varying vec2 vParticleTexCoord;
varying float vFade;

void main() {
    gl_FragColor = texture2D(ParticleTexture, vParticleTexCoord) * vFade * Opacity;
}
