// Darkness lifted by a band from the top down, edges lit from the bevel direction through the distance
// field, a band of shine between the two line points; premultiplied, times the opacity. With the band past
// the bottom and no bevel or shine, the object comes out as it is.
precision mediump float;
uniform sampler2D Texture;
uniform sampler2D DistanceTexture;
uniform vec2 TextureSize;  // the quad's size in points
uniform float Opacity;
uniform vec2 GradientTopBottom;
uniform float GradientAffectsHighlightsAmount;
uniform vec2 BevelDirection;
uniform float BevelOpacity;
uniform float BevelSize;
uniform vec2 ShineLinePoint1;
uniform vec2 ShineLinePoint2;
uniform float ShineOpacity;
uniform float ShineSize;
varying vec2 vTexCoord;

void main() {
    vec4 colour = texture2D(Texture, vTexCoord);
    // 0 at the top edge, 1 at the bottom.
    float down = 1.0 - vTexCoord.y;
    float light = 1.0 - smoothstep(GradientTopBottom.x, GradientTopBottom.y, down);

    vec2 texel = 1.0 / TextureSize;
    float d = texture2D(DistanceTexture, vTexCoord).r;
    vec2 slope = vec2(texture2D(DistanceTexture, vTexCoord + vec2(texel.x, 0.0)).r - texture2D(DistanceTexture, vTexCoord - vec2(texel.x, 0.0)).r,
                      texture2D(DistanceTexture, vTexCoord + vec2(0.0, texel.y)).r - texture2D(DistanceTexture, vTexCoord - vec2(0.0, texel.y)).r);
    float facing = length(slope) > 0.0 ? dot(normalize(slope), BevelDirection) : 0.0;
    // The field reaches twice the bevel: the band is its inner half.
    float band = 1.0 - clamp(d * 2.0, 0.0, 1.0);
    float bevel = facing * band * BevelOpacity * step(0.5, BevelSize);

    vec2 at = vTexCoord * TextureSize;
    vec2 line = ShineLinePoint2 - ShineLinePoint1;
    vec2 rel = at - ShineLinePoint1;
    float away = abs(line.x * rel.y - line.y * rel.x) / max(length(line), 0.0001);
    float shine = (1.0 - smoothstep(0.0, ShineSize * TextureSize.x, away)) * ShineOpacity;

    float highlightLight = mix(1.0, light, GradientAffectsHighlightsAmount);
    vec3 rgb = colour.rgb * light + vec3((bevel + shine) * highlightLight) * colour.a;
    gl_FragColor = vec4(clamp(rgb, 0.0, colour.a), colour.a) * Opacity;
}
