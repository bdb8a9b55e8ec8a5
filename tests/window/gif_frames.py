"""Reads an animated GIF with Pillow, an independent decoder, and compares
each frame with the PNG frame file of the same flush.

  gif_frames.py RUN.gif FRAMES_DIR [TOLERANCE]

Prints "FRAMES frames, DURATION ..." (ms) and, per frame, the largest
difference of a colour channel when it exceeds TOLERANCE (default 0:
exact); exits 1 on a missing or differing frame."""
import os
import sys

from PIL import Image


def main():
    gif, frames = sys.argv[1], sys.argv[2]
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    pngs = sorted(n for n in os.listdir(frames) if n.endswith(".png"))
    image = Image.open(gif)
    durations, bad = [], 0
    for index in range(image.n_frames):
        image.seek(index)
        durations.append(str(image.info.get("duration", 0)))
        got = image.convert("RGB").tobytes()
        if index >= len(pngs):
            print(f"frame {index + 1}: no frame file")
            bad += 1
            continue
        want = Image.open(os.path.join(frames, pngs[index])).convert("RGB").tobytes()
        worst = max((abs(a - b) for a, b in zip(got, want)), default=0)
        if len(got) != len(want) or worst > tolerance:
            print(f"frame {index + 1}: differs by {worst}")
            bad += 1
    print(f"{image.n_frames} frames of {len(pngs)}, " + " ".join(durations))
    return 1 if bad or image.n_frames != len(pngs) else 0


if __name__ == "__main__":
    sys.exit(main())
