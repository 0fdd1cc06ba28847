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
