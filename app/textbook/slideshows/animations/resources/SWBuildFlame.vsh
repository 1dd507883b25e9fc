// Flame particles: each square rises from its starting point over its life span, turning and
// growing a little, and fades in and out; outside its life it collapses to nothing.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
attribute vec2 Position;
attribute vec2 ParticleTexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec3 Rotation;
attribute vec2 LifeSpan;
varying vec2 vParticleTexCoord;
varying float vLife;

void main() {
    float t = (Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001);
    float alive = step(0.0, t) * step(t, 1.0);
    float life = clamp(t, 0.0, 1.0);
    float angle = 6.283185307179586 * 0.15 * (Rotation.x * life + Rotation.z * life * life);
    float grow = mix(0.6, 1.2, life) * alive;
    vec2 corner = (Position - Center) * grow;
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    vec2 rise = vec2(0.0, Speed.y * SpeedMax * life);
    vParticleTexCoord = ParticleTexCoord;
    vLife = life;
    gl_Position = MVPMatrix * vec4(Center + rise + turned, 0.0, 1.0);
}
