// The iris's soft band: selector 0 vertices on the inner radius FadeMinMax.x, selector 1 on the outer
// FadeMinMax.y, along their directions from the centre; the fragment shader fades by the distance.
uniform mat4 MVPMatrix;
uniform vec2 Center;
uniform vec2 FadeMinMax;
attribute vec2 Position;
attribute vec2 TexCoord;
attribute float RadiusType;
varying vec2 vTexCoord;
varying vec2 vPosition;

void main() {
    vec2 d = Position - Center;
    float len = length(d);
    float radius = max(mix(FadeMinMax.x, FadeMinMax.y, RadiusType), 0.0);
    float scale = len > 0.0 ? radius / len : 0.0;
    vTexCoord = vec2(0.5) + (TexCoord - vec2(0.5)) * scale;
    vPosition = Center + d * scale;
    gl_Position = MVPMatrix * vec4(vPosition, 0.0, 1.0);
}
