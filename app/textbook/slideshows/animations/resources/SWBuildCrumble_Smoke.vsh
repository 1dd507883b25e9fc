// Crumble smoke: each puff appears as the pieces beside it go, sinks along its speed, turns and swells
// from its own size to Scale times it, and is gone by the end of its life.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float RotationMax;
attribute vec2 Position;
attribute vec2 Center;
attribute vec2 ParticleTexCoord;
attribute vec3 Rotation;
attribute vec3 Speed;
attribute vec2 LifeSpan;
attribute float Scale;
varying vec2 vParticleTexCoord;
varying float vFade;

void main() {
    float life = clamp((Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001), 0.0, 1.0);
    float eased = 1.0 - (1.0 - life) * (1.0 - life);
    float angle = Rotation.z * RotationMax * life;
    vec2 corner = (Position - Center) * mix(1.0, Scale, eased);
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    vParticleTexCoord = ParticleTexCoord;
    // Nothing at the start and end of a life, densest a third of the way.
    vFade = clamp(life * 3.0, 0.0, 1.0) * (1.0 - life);
    gl_Position = MVPMatrix * vec4(Center + Speed.xy * SpeedMax * eased + turned, 0.0, 1.0);
}
