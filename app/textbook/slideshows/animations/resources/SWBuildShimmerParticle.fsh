precision mediump float;
uniform sampler2D ParticleTexture;
uniform float Opacity;
varying vec2 vParticleTexCoord;
varying vec4 vColor;

void main() {
    // Premultiplied glint image tinted by its piece's colour.
    gl_FragColor = texture2D(ParticleTexture, vParticleTexCoord) * vColor * Opacity;
}
