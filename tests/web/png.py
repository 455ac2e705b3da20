"""Reads PNG files of what tetra-replay and Chromium write (8-bit RGB and RGBA, and colour-mapped
of 1, 2, 4 or 8 bits a pixel) into RGB rows."""
import struct
import zlib


def _unfilter(kind, row, prior, bpp):
    out = bytearray(row)
    for i, value in enumerate(row):
        left = out[i - bpp] if i >= bpp else 0
        up = prior[i]
        corner = prior[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (value + left) & 0xFF
        elif kind == 2:
            out[i] = (value + up) & 0xFF
        elif kind == 3:
            out[i] = (value + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            out[i] = (value + best) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")
    return out


def read_png(data):
    """(width, height, bytes of R, G, B for each pixel, row after row)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, depth, colour, palette = 8, b"", 0, 0, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            direct = colour in (2, 6) and depth == 8
            mapped = colour == 3 and depth in (1, 2, 4, 8)
            if not (direct or mapped) or interlace != 0:
                raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if colour == 3 and not palette:
        raise ValueError("colour-mapped PNG without a palette")
    channels = {2: 3, 6: 4, 3: 1}[colour]
    bits = channels * depth
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)  # filters work on whole bytes
    raw = zlib.decompress(idat)
    if len(raw) != height * (stride + 1):
        raise ValueError("image data of the wrong size")
    rgb = bytearray()
    prior = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        row = _unfilter(raw[start], raw[start + 1:start + 1 + stride], prior, bpp)
        prior = row
        if channels == 3:
            rgb += row
        elif channels == 4:
            for x in range(width):
                rgb += row[x * 4:x * 4 + 3]
        else:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            for x in range(width):
                shift = 8 - depth * (x % per_byte + 1)
                index = (row[x // per_byte] >> shift) & mask
                if 3 * index + 3 > len(palette):
                    raise ValueError(f"colour index {index} beyond the palette")
                rgb += palette[3 * index:3 * index + 3]
    return width, height, bytes(rgb)
