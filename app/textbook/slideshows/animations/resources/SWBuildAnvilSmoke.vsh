// Anvil smoke: each puff drifts from the object's lower edge along its speed over its life, turning and
// swelling as it goes. Life spans are parts of the smoke's own progress (Percent).
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float RotationMax;
attribute vec2 Position;
attribute vec2 ParticleTexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec3 Rotation;
attribute vec2 LifeSpan;
attribute float Scale;
varying vec2 vParticleTexCoord;
varying float vFade;

void main() {
    float life = clamp((Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001), 0.0, 1.0);
    float eased = 1.0 - (1.0 - life) * (1.0 - life);
    float angle = Rotation.z * RotationMax * life;
    vec2 corner = (Position - Center) * Scale * mix(0.5, 1.0, eased);
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    vParticleTexCoord = ParticleTexCoord;
    vFade = 1.0 - life;
    gl_Position = MVPMatrix * vec4(Center + Speed.xy * SpeedMax * eased + turned, 0.0, 1.0);
}
