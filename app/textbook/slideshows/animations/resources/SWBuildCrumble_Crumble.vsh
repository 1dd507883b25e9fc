// Crumble pieces: every vertex of a Voronoi cell moves with the cell. Just before its life begins a cell
// draws in towards its centre by CrackAmount, opening hairline cracks; then it turns about its own axis,
// flies along its speed, falls under Gravity and fades. With IsShadow the piece is flattened onto the
// slide, offset as it rises, its darkness ramping up over the first part of its life.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float RotationMax;
uniform float CrackAmount;
uniform float CrackStartTime;
uniform float Gravity;
uniform float IsShadow;
uniform float ShadowOpacity;
uniform float ShadowOpacityRampUp;
attribute vec2 Position;
attribute vec2 Center;
attribute vec2 TexCoord;
attribute vec3 Rotation;
attribute vec3 Speed;
attribute vec2 LifeSpan;
varying vec2 vTexCoord;
varying float vAlpha;
varying float vShadow;

vec3 turned(vec3 v, vec3 axis, float angle) {
    float c = cos(angle), s = sin(angle);
    return v * c + cross(axis, v) * s + axis * dot(axis, v) * (1.0 - c);
}

void main() {
    float span = max(LifeSpan.y, 0.0001);
    float life = clamp((Percent - LifeSpan.x) / span, 0.0, 1.0);
    // CrackStartTime is negative: the crack opens that share of the life before the piece goes. Nothing
    // cracks at the very start, so the first frame is the object itself.
    float lead = max(-CrackStartTime * span, 0.0001);
    float crack = CrackAmount * clamp((Percent - LifeSpan.x + lead) / lead, 0.0, 1.0) * clamp(Percent * 50.0, 0.0, 1.0);
    float spin = length(Rotation);
    vec3 axis = spin > 0.0001 ? Rotation / spin : vec3(0.0, 0.0, 1.0);
    vec3 corner = turned(vec3((Position - Center) * (1.0 - crack), 0.0), axis, RotationMax * spin * life);
    vec3 place = vec3(Center, 0.0) + corner + Speed * SpeedMax * life - vec3(0.0, Gravity * life * life, 0.0);
    float fade = 1.0 - smoothstep(0.55, 1.0, life);
    if (IsShadow > 0.5) {
        place = vec3(place.xy + vec2(0.5, -1.0) * (Gravity * 0.03 * life), 0.0);
        float ramp = ShadowOpacityRampUp > 0.0 ? clamp(life / ShadowOpacityRampUp, 0.0, 1.0) : 1.0;
        vAlpha = ShadowOpacity * ramp * fade;
    } else {
        vAlpha = fade;
    }
    vShadow = IsShadow > 0.5 ? 1.0 : 0.0;
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * vec4(place, 1.0);
}
