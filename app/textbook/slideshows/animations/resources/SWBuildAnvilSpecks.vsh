// Anvil specks: thrown from the object's lower edge along their speed, slowing as they go; each grows from
// nothing at the landing and fades over its life. Life spans are parts of the smoke's progress (Percent).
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
varying float vFade;

void main() {
    float life = clamp((Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001), 0.0, 1.0);
    float eased = 1.0 - (1.0 - life) * (1.0 - life);
    // A speck is Scale points across, its quad 16.
    vec2 corner = (Position - Center) * Scale * 0.0625 * min(life * 12.0, 1.0);
    vParticleTexCoord = ParticleTexCoord;
    vFade = 1.0 - life;
    gl_Position = MVPMatrix * vec4(Center + Speed.xy * SpeedMax * eased + corner, 0.0, 1.0);
}
