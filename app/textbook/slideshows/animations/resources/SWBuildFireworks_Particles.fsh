// A spark: the spark image's coverage in the spark's colour (premultiplied), at the firework's opacity.
precision mediump float;
uniform sampler2D ParticleTexture;
uniform float Opacity;
varying vec2 vParticleTexCoord;
varying vec4 vColor;

void main() {
    gl_FragColor = vColor * texture2D(ParticleTexture, vParticleTexCoord).a * Opacity;
}
