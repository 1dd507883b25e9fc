precision mediump float;
uniform sampler2D ParticleTexture;
uniform float Opacity;
varying vec2 vParticleTexCoord;
varying float vLife;

void main() {
    // Bright as it leaves, redder and fainter as it rises.
    float fade = sin(3.141592653589793 * vLife);
    vec4 flame = texture2D(ParticleTexture, vParticleTexCoord);
    vec3 tint = mix(vec3(1.0, 0.95, 0.8), vec3(1.0, 0.45, 0.15), vLife);
    gl_FragColor = vec4(flame.rgb * tint, flame.a) * fade * Opacity;
}
