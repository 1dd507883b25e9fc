// The outgoing slide struck by a drop at its centre: rings run outward from the centre, bending the picture
// along their slopes and lighting or darkening it, while the slide fades by the percent. The surface swells and
// settles again, so the picture is untouched at the start.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D Texture;
uniform float Percent;
uniform vec2 Resolution;
uniform float Amplitude;
uniform float BigInitialAmplitude;
uniform float DarkenAmount;
uniform float LightenAmount;
uniform float Ripples;
uniform float RippleSpeed;
varying vec2 vTexCoord;

const float PI = 3.141592653589793;

void main() {
    vec2 size = max(Resolution, vec2(1.0));
    vec2 d = (vTexCoord - vec2(0.5)) * size;
    float len = length(d);
    float r = len / length(0.5 * size);  // 0 at the centre, 1 at the corners
    // The front reaches the corners two thirds of the way through; inside it the rings stand at full height.
    float arrived = clamp((Percent * RippleSpeed * 0.25 - r) * Ripples, 0.0, 1.0);
    float swell = sin(PI * Percent) * arrived;
    float phase = 2.0 * PI * (Ripples * r - RippleSpeed * Percent);
    // A big first wave that settles into the smaller ones, in pixels.
    float amplitude = swell * (Amplitude + BigInitialAmplitude * (1.0 - Percent)) * (1.0 - 0.5 * r);
    vec2 direction = len > 0.0 ? d / len : vec2(0.0);
    vec4 texel = texture2D(Texture, vTexCoord + direction * amplitude * sin(phase) / size);
    float slope = cos(phase) * swell;
    float light = slope > 0.0 ? LightenAmount * slope : DarkenAmount * slope;
    vec3 colour = clamp(texel.rgb * (1.0 + light / 100.0), 0.0, 1.0);
    gl_FragColor = vec4(colour, texel.a * (1.0 - Percent));
}
