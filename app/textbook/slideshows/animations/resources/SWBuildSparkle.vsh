// Sparkles: each flies from its starting point along its speed over its life, turning, swelling from
// nothing and shrinking back; outside its life it collapses to nothing.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
attribute vec2 Position;
attribute vec2 ParticleTexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec2 LifeSpan;
attribute float Scale;
varying vec2 vParticleTexCoord;
varying float vGlow;

void main() {
    float t = (Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001);
    float alive = step(0.0, t) * step(t, 1.0);
    float life = clamp(t, 0.0, 1.0);
    float size = max(sin(3.141592653589793 * life), 0.0) * alive;
    float angle = 3.141592653589793 * 0.5 * life;
    // Half the quad the scale gives: a glint, not a cloud.
    vec2 corner = (Position - Center) * Scale * size * 0.5;
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    float eased = 1.0 - (1.0 - life) * (1.0 - life);
    vParticleTexCoord = ParticleTexCoord;
    vGlow = size * (1.0 - life);
    gl_Position = MVPMatrix * vec4(vec3(Center + turned, 0.0) + Speed * SpeedMax * eased, 1.0);
}
