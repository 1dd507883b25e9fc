// Fireworks sparks. Every spark of a firework starts at the burst point (its quad's corner less its particle
// coordinate, the quad being one point square) and flies along its speed, scaled by the firework's size
// ("SpeedMax") and eased by the burst curve, falling by "Gravity" over the firework's progress ("Percent").
// It grows from "StartScale" to its own scale, and fades out over its own life. In the trails pass the quad is
// stretched from where the spark was on the previous frame to where it is now, so the trails stay unbroken
// however far apart frames are; in the sparkle pass it is a round spark that flickers as it dies.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float PreviousPercent;
uniform float ParticleBurstTiming;
uniform float PreviousParticleBurstTiming;
uniform float Gravity;
uniform float StartScale;
uniform float ShouldSparkle;
uniform float SparklePeriod;
uniform float SpeedMax;
attribute vec2 Position;
attribute vec2 ParticleTexCoord;
attribute vec3 Speed;
attribute vec2 LifeSpan;
attribute float Scale;
attribute vec4 Color;
varying vec2 vParticleTexCoord;
varying vec4 vColor;

vec3 place(float burst, float progress) {
    vec3 p = vec3(Position - ParticleTexCoord, 0.0) + Speed * SpeedMax * burst;
    p.y -= Gravity * progress * progress;
    return p;
}

void main() {
    float life = max(LifeSpan.y, 0.0001);
    float age = clamp((Percent - LifeSpan.x) / life, 0.0, 1.0);
    float alive = step(Percent, LifeSpan.x + life);
    vec3 head = place(ParticleBurstTiming, Percent);
    vec3 tail = mix(place(PreviousParticleBurstTiming, PreviousPercent), head, step(0.5, ShouldSparkle));
    float size = mix(StartScale, Scale, ParticleBurstTiming) * (1.0 - 0.5 * age) * alive;

    vec2 along = head.xy - tail.xy;
    float len = length(along);
    vec2 dir = len > 0.001 ? along / len : vec2(1.0, 0.0);
    vec2 across = vec2(-dir.y, dir.x);
    float t = ParticleTexCoord.x;
    vec3 p = mix(tail, head, t);
    p.xy += dir * (t - 0.5) * size + across * (ParticleTexCoord.y - 0.5) * size;

    float phase = fract(sin(dot(Speed.xy, vec2(12.9898, 78.233)) + Speed.z * 37.719) * 43758.5453);
    float flicker = step(0.5, fract(Percent / max(SparklePeriod, 0.001) + phase));
    float sparkle = mix(1.0, mix(1.0, 0.25 + 0.75 * flicker, age), step(0.5, ShouldSparkle));
    float fade = 1.0 - age * age;
    vParticleTexCoord = ParticleTexCoord;
    vColor = Color * fade * sparkle * alive;
    gl_Position = MVPMatrix * vec4(p, 1.0);
}
