// Shimmer pieces: each turns about its own centre by the rotation and drifts along its speed as the
// percent grows; at percent 0 the pieces lie where their part of the object is.
uniform mat4 MVPMatrix;
uniform mat3 RotationMatrix;
uniform float Percent;
uniform float SpeedMax;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute vec2 Center;
attribute vec3 Speed;
varying vec2 vTexCoord;

void main() {
    vec2 corner = (RotationMatrix * vec3(Position - Center, 0.0)).xy;
    vTexCoord = TexCoord;
    // SpeedMax is a small share of the object: the drift runs several of it.
    gl_Position = MVPMatrix * vec4(Center + corner + Speed.xy * SpeedMax * 6.0 * Percent, 0.0, 1.0);
}
