"""PNG files for the asset tools: 8-bit RGB or RGBA rows, no filter, zlib level 9."""
import struct
import zlib


def png(width, rows, alpha):
    """`rows`: bytes per row (3 or 4 bytes a pixel, as `alpha` says)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6 if alpha else 2, 0, 0, 0)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_pngs(description, default_out, pictures):
    """The command line of an asset tool that paints PNG files.

    `pictures`: name -> a function returning the file's bytes. Writes
    `<out>/<name>.png`; with --check writes nothing and returns 1 when a committed
    file differs from what it would be.
    """
    import argparse
    import os
    import sys
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", default=default_out)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a committed file is stale")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, make in pictures.items():
        data = make()
        path = os.path.join(args.out, name + ".png")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")
    if stale:
        print("stale:", *stale, file=sys.stderr)
        return 1
    return 0
