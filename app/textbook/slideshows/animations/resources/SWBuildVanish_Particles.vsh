// Vanish particles: each flies out along its speed (turned by the rotation matrix, faster by the velocity
// multiplier), drawn as the particle image over its cell at its scale times the shared scale, fading over its
// life; with sparkle on, each flickers on the sparkle period from its own phase.
uniform mat4 MVPMatrix;
uniform mat3 RotationMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float ParticleScalePercent;
uniform float VelocityMultiplier;
uniform float ShouldSparkle;
uniform float SparklePeriod;
attribute vec2 Position;
attribute vec2 ParticleTexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec2 LifeSpan;
attribute float Scale;
attribute vec4 Color;
varying vec2 vParticleTexCoord;
varying vec4 vColor;

void main() {
    float t = clamp((Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001), 0.0, 1.0);
    vec3 v = RotationMatrix * Speed;
    vec2 travel = v.xy * SpeedMax * VelocityMultiplier * t;
    vec2 corner = (Position - Center) * Scale * ParticleScalePercent * 2.0;
    float phase = fract(sin(dot(Center, vec2(12.9898, 78.233))) * 43758.5453) * 6.283185307179586;
    float flicker = 0.5 + 0.5 * sin(6.283185307179586 * Percent / max(SparklePeriod, 0.001) + phase);
    float sparkle = mix(1.0, flicker, step(0.5, ShouldSparkle));
    vParticleTexCoord = ParticleTexCoord;
    vColor = Color * (1.0 - t) * sparkle;
    gl_Position = MVPMatrix * vec4(Center + travel + corner, 0.0, 1.0);
}
