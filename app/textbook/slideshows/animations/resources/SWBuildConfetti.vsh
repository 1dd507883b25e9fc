// Confetti pieces: each square turns about its own axis by its rotation and flies along its speed, both
// growing with the percent; at percent 0 the pieces lie flat where their part of the texture is.
uniform mat4 MVPMatrix;
uniform float Percent;
uniform float SpeedMax;
uniform float RotationMax;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute vec2 Center;
attribute vec3 Speed;
attribute vec3 Rotation;
varying vec2 vTexCoord;
varying float vShade;

vec3 turned(vec3 v, vec3 axis, float angle) {
    float c = cos(angle), s = sin(angle);
    return v * c + cross(axis, v) * s + axis * dot(axis, v) * (1.0 - c);
}

void main() {
    float spin = length(Rotation);
    vec3 axis = spin > 0.0001 ? Rotation / spin : vec3(0.0, 0.0, 1.0);
    // |Rotation| is at most √3: at most RotationMax over the whole effect.
    float angle = RotationMax * Percent * spin * 0.5773502691896258;
    vec3 corner = turned(vec3(Position - Center, 0.0), axis, angle);
    vec3 normal = turned(vec3(0.0, 0.0, 1.0), axis, angle);
    // Pieces turned away from the view catch less light.
    vShade = 0.55 + 0.45 * abs(normal.z);
    vTexCoord = TexCoord;
    gl_Position = MVPMatrix * vec4(vec3(Center, 0.0) + corner + Speed * SpeedMax * Percent, 1.0);
}
