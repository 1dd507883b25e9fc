// The iris's opaque part. A vertex of radius selector 1 stays where the mesh put it (the centre, or the ring
// beyond the corners); one of selector 0 moves along its direction from the centre onto the radius
// FadeMinMax.x, its texture coordinate with it.
uniform mat4 MVPMatrix;
uniform vec2 Center;
uniform vec2 FadeMinMax;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute float RadiusType;
varying vec2 vTexCoord;

void main() {
    vec2 d = Position - Center;
    float len = length(d);
    float scale = (RadiusType > 0.5 || len <= 0.0) ? 1.0 : max(FadeMinMax.x, 0.0) / len;
    vTexCoord = vec2(0.5) + (TexCoord - vec2(0.5)) * scale;
    gl_Position = MVPMatrix * vec4(Center + d * scale, 0.0, 1.0);
}
