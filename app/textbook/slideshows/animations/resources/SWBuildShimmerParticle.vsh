// Shimmer glints: each rides along its speed with its piece, turned by the rotation, and within its life
// swells and fades like a flash; ParticleScalePercent sizes them all, so they vanish at either end.
uniform mat4 MVPMatrix;
uniform mat3 RotationMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float ParticleScalePercent;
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
    float t = (Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001);
    float alive = step(0.0, t) * step(t, 1.0);
    float flash = max(sin(3.141592653589793 * clamp(t, 0.0, 1.0)), 0.0) * alive;
    vec2 corner = (RotationMatrix * vec3(Position - Center, 0.0)).xy * Scale * ParticleScalePercent * 0.1 * flash;
    vParticleTexCoord = ParticleTexCoord;
    vColor = Color * flash;
    // SpeedMax is a small share of the object: the drift runs several of it.
    gl_Position = MVPMatrix * vec4(Center + corner + Speed.xy * SpeedMax * 6.0 * Percent, 0.0, 1.0);
}
