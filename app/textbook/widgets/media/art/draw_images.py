#!/usr/bin/python3
"""Draws the transport bar's and the detail slider's images, at 1x and 2x, as plain PNGs.

The slider's images go to the media widgets' bundle, the movie bar's to the engine bundle beside the
audio bar's. Shapes are filled with 4 x 4 supersampling, so edges are smooth at both scales.

Usage: draw_images.py [SOURCE_DIR]   (default: the tree this script is in)"""

import os
import struct
import sys
import zlib

WHITE = (255, 255, 255)
PRESSED = (170, 170, 170)
DARK = (30, 30, 30)
BLUE = (72, 140, 230)
GREY = (150, 150, 150)


def png(width, height, pixels):
    """PNG bytes of RGBA rows (each a list of (r, g, b, a))."""
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(width, height, scale, layers):
    """Composites the layers (coverage(x, y) in points -> 0..1, colour, alpha) over a clear image."""
    w, h, n = width * scale, height * scale, 4
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            r = g = b = a = 0.0
            for coverage, colour, alpha in layers:
                hits = sum(coverage((px + (i + 0.5) / n) / scale, (py + (j + 0.5) / n) / scale)
                           for i in range(n) for j in range(n)) / (n * n)
                sa = hits * alpha
                if sa <= 0:
                    continue
                out = sa + a * (1 - sa)
                r = (colour[0] * sa + r * a * (1 - sa)) / out
                g = (colour[1] * sa + g * a * (1 - sa)) / out
                b = (colour[2] * sa + b * a * (1 - sa)) / out
                a = out
            row.append((round(r), round(g), round(b), round(a * 255)))
        rows.append(row)
    return png(w, h, rows)


# --- Shapes, in points ------------------------------------------------------------------------------------

def circle(cx, cy, radius):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 else 0.0


def rounded(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return 0.0
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 else 0.0
    return inside


def triangle(x0, y0, x1, ym, y1):
    """A play mark: the left edge at x0 from y0 to y1, the point at (x1, ym)."""
    def inside(x, y):
        if x < x0 or x > x1:
            return 0.0
        t = (x - x0) / (x1 - x0)
        return 1.0 if y0 + (ym - y0) * t <= y <= y1 + (ym - y1) * t else 0.0
    return inside


def glow(cx, cy, radius):
    """A soft disc: full in the middle, falling to nothing at the radius."""
    def inside(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 / radius
        return max(0.0, 1.0 - d) ** 1.5
    return inside


def either(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


# --- The images --------------------------------------------------------------------------------------------

def knob(side, ring, lift):
    """A white round thumb with a dark edge, side points across, drawn lift points above the image's middle.

    The slider puts the thumb's image lower than its track by the look's offset (the track moves up 2, the
    thumb down 2 or 3): lifting the knob by that much keeps it on the track."""
    c = side / 2
    return (side, side + 2 * lift, [(circle(c, c, c), DARK, 0.35), (circle(c, c, c - ring), WHITE, 1.0)])


def track(width, height, colour, alpha):
    """A stretchable pill: its middle column stretches."""
    return (width, height, [(rounded(0, 0, width, height, height / 2), colour, alpha)])


def play(colour, width=14, height=16):
    return (width, height, [(triangle(1, 0, width - 1, height / 2, height), colour, 1.0)])


def pause(colour, width=14, height=16):
    return (width, height, [(either(rounded(2, 0, 6, height, 1), rounded(width - 6, 0, width - 2, height, 1)), colour, 1.0)])


SLIDER = {
    "ScrubberKnob": knob(23, 1.5, 5),
    "VolumeBlueTrack": track(11, 9, BLUE, 1.0),
    "VolumeWhiteTrack": track(11, 9, WHITE, 0.9),
    "scrubtrack-fill": track(13, 9, WHITE, 0.95),
    "scrubtrack": track(13, 9, GREY, 0.6),
    "inline-knob": knob(17, 1, 4),
    "inline-track-filled": track(13, 10, WHITE, 0.9),
    "inline-track-unfilled": track(13, 10, GREY, 0.45),
    "inline-audio-playhead": knob(13, 1, 5),
    "inline-audio-track-filled": track(13, 8, WHITE, 0.9),
    "inline-audio-track-unfilled": track(13, 8, GREY, 0.45),
    # Centred 4 points above its middle: the slider centres it on the thumb's image, 1 point up.
    "scrubberglow": (41, 49, [(glow(20.5, 20.5, 20.5), (170, 210, 255), 0.9)]),
    "ScrubberDownloading": track(9, 8, GREY, 0.5),
}

MOVIE_BAR = {
    # Its middle pixel stretches both ways: the corners stay round on any bar.
    "fl_media_movie_transport_bg": (21, 21, [(rounded(0, 0, 21, 21, 8), DARK, 0.82)]),
    "fl_media_movie_transport_btn_play-N": play(WHITE),
    "fl_media_movie_transport_btn_play-P": play(PRESSED),
    "fl_media_movie_transport_btn_pause-N": pause(WHITE),
    "fl_media_movie_transport_btn_pause-P": pause(PRESSED),
}


def write(folder, images):
    os.makedirs(folder, exist_ok=True)
    for name, (width, height, layers) in images.items():
        for scale in (1, 2):
            suffix = "@2x" if scale == 2 else ""
            with open(os.path.join(folder, name + suffix + ".png"), "wb") as out:
                out.write(render(width, height, scale, layers))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "../../../../.."))
    write(os.path.join(top, "app/textbook/widgets/media/resources"), SLIDER)
    write(os.path.join(top, "app/textbook/model/resources"), MOVIE_BAR)


if __name__ == "__main__":
    main()
