precision mediump float;
varying float vAlpha;

void main() {
    // Premultiplied black.
    gl_FragColor = vec4(0.0, 0.0, 0.0, vAlpha);
}
