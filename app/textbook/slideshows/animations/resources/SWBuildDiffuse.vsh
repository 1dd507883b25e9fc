// Diffuse pieces: each square rests where its part of the texture is until its life begins, then turns
// about its own axis and flies along its speed, shrinking; after its life it is gone.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float RotationMax;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec3 Rotation;
attribute vec2 LifeSpan;
varying vec2 vTexCoord;
varying float vFade;

vec3 turned(vec3 v, vec3 axis, float angle) {
    float c = cos(angle), s = sin(angle);
    return v * c + cross(axis, v) * s + axis * dot(axis, v) * (1.0 - c);
}

void main() {
    float life = clamp((Percent - LifeSpan.x) / max(LifeSpan.y, 0.0001), 0.0, 1.0);
    float spin = length(Rotation);
    vec3 axis = spin > 0.0001 ? Rotation / spin : vec3(0.0, 0.0, 1.0);
    // |Rotation| is at most √2: at most RotationMax over a piece's life.
    float angle = RotationMax * life * spin * 0.7071067811865476;
    // Shrinking slowly at first, so a piece is seen on its way.
    vec3 corner = turned(vec3(Position - Center, 0.0), axis, angle) * (1.0 - life * life);
    vFade = 1.0 - life;
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * vec4(vec3(Center, 0.0) + corner + Speed * SpeedMax * life, 1.0);
}
