"""Builds triangle meshes from simple solids and writes them as glTF files.

Geometry is made in the game's own space (x right, y up, the model facing +z,
metres) and grouped by material; gltf_text() mirrors it across x into glTF's
right-handed space, where the game's loader mirrors it back. Standard library
only; numbers are rounded so the output is byte-for-byte the same on every run.
"""
import base64
import json
import math
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    n = math.sqrt(_dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


def _rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


class Mesh:
    """Triangles per material: name -> (colour, vertices, indices)."""

    def __init__(self, materials):
        self.materials = materials  # name -> (r, g, b)
        self.parts = {name: ([], []) for name in materials}

    def _add(self, material, verts, tris):
        vs, ix = self.parts[material]
        base = len(vs) // 2
        for p, n in verts:
            vs.append(p)
            vs.append(_norm(n))
        for a, b, c in tris:
            pa, pb, pc = verts[a][0], verts[b][0], verts[c][0]
            n = _add3(verts[a][1], verts[b][1], verts[c][1])
            area = _cross(_sub(pb, pa), _sub(pc, pa))
            if _dot(area, area) < 1e-16:  # a sliver at a pole
                continue
            # The game draws a triangle as a front face when, seen from outside,
            # cross(b - a, c - a) points into the solid.
            if _dot(_cross(_sub(pb, pa), _sub(pc, pa)), n) > 0:
                b, c = c, b
            ix.extend((base + a, base + b, base + c))

    def box(self, material, centre, size, pitch=0.0):
        """A box of `size`, turned `pitch` degrees about x around its centre."""
        h = (size[0] / 2, size[1] / 2, size[2] / 2)
        verts, tris = [], []
        for axis in range(3):
            for sign in (-1, 1):
                n = [0, 0, 0]
                n[axis] = sign
                u, v = (axis + 1) % 3, (axis + 2) % 3
                corners = []
                for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0, 0, 0]
                    p[axis] = sign * h[axis]
                    p[u] = cu * h[u]
                    p[v] = cv * h[v]
                    corners.append(p)
                base = len(verts)
                for p in corners:
                    q = _rot_x(p, pitch)
                    verts.append((_add3(q, centre), _rot_x(n, pitch)))
                tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
        self._add(material, verts, tris)

    def tube(self, material, a, b, ra, rb=None, sides=12, caps=True):
        """A cylinder (a cone when rb differs) from point a to point b."""
        rb = ra if rb is None else rb
        axis = _norm(_sub(b, a))
        side = _norm(_cross(axis, (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)))
        up = _cross(axis, side)
        verts, tris = [], []
        slope = (ra - rb) / max(math.sqrt(_dot(_sub(b, a), _sub(b, a))), 1e-6)
        for i in range(sides + 1):
            t = 2 * math.pi * i / sides
            d = _add3(_scale(side, math.cos(t)), _scale(up, math.sin(t)))
            n = _norm(_add3(d, _scale(axis, slope)))
            verts.append((_add3(a, _scale(d, ra)), n))
            verts.append((_add3(b, _scale(d, rb)), n))
        for i in range(sides):
            k = 2 * i
            tris += [(k, k + 1, k + 3), (k, k + 3, k + 2)]
        if caps:
            for centre, r, n in ((a, ra, _scale(axis, -1)), (b, rb, axis)):
                base = len(verts)
                verts.append((centre, n))
                for i in range(sides):
                    t = 2 * math.pi * i / sides
                    d = _add3(_scale(side, math.cos(t)), _scale(up, math.sin(t)))
                    verts.append((_add3(centre, _scale(d, r)), n))
                for i in range(sides):
                    tris.append((base, base + 1 + i, base + 1 + (i + 1) % sides))
        self._add(material, verts, tris)

    def ellipsoid(self, material, centre, radii, rings=10, sides=14, y_from=-1.0):
        """An ellipsoid; `y_from` > -1 cuts it below that height (a dome)."""
        verts, tris = [], []
        lo = math.asin(max(-1.0, min(1.0, y_from)))
        for r in range(rings + 1):
            phi = lo + (math.pi / 2 - lo) * r / rings
            for s in range(sides + 1):
                t = 2 * math.pi * s / sides
                d = (math.cos(phi) * math.sin(t), math.sin(phi), math.cos(phi) * math.cos(t))
                p = (centre[0] + d[0] * radii[0], centre[1] + d[1] * radii[1],
                     centre[2] + d[2] * radii[2])
                n = (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2])
                verts.append((p, n))
        w = sides + 1
        for r in range(rings):
            for s in range(sides):
                k = r * w + s
                tris.append((k, k + 1, k + w + 1))
                tris.append((k, k + w + 1, k + w))
        if y_from > -1.0:  # close the cut with a flat disc
            base = len(verts)
            y = centre[1] + math.sin(lo) * radii[1]
            verts.append(((centre[0], y, centre[2]), (0, -1, 0)))
            for s in range(sides):
                verts.append((verts[s][0], (0, -1, 0)))
            for s in range(sides):
                tris.append((base, base + 1 + s, base + 1 + (s + 1) % sides))
        self._add(material, verts, tris)

    def scaled(self, factor):
        """The mesh with every position multiplied by `factor` (normals kept)."""
        for vs, _ in self.parts.values():
            for i in range(0, len(vs), 2):
                vs[i] = _scale(vs[i], factor)
        return self


def _add3(a, b, c=(0, 0, 0)):
    return (a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2])


def _scale(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def gltf_text(mesh, name):
    """The glTF 2.0 JSON text of `mesh`, its buffer embedded as base64."""
    blob = bytearray()
    views, accessors, primitives, materials = [], [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data),
                      "target": target})
        blob.extend(data)
        return len(views) - 1

    for material, (vs, ix) in mesh.parts.items():
        if not ix:
            continue
        pos = [(-round(p[0], 5), round(p[1], 5), round(p[2], 5)) for p in vs[0::2]]
        nor = [(-round(n[0], 4), round(n[1], 4), round(n[2], 4)) for n in vs[1::2]]
        lo = [min(p[i] for p in pos) for i in range(3)]
        hi = [max(p[i] for p in pos) for i in range(3)]
        pv = view(b"".join(struct.pack("<3f", *p) for p in pos), 34962)
        nv = view(b"".join(struct.pack("<3f", *n) for n in nor), 34962)
        iv = view(struct.pack("<%dH" % len(ix), *ix), 34963)
        accessors.append({"bufferView": pv, "componentType": 5126, "count": len(pos),
                          "type": "VEC3", "min": [round(x, 5) for x in lo],
                          "max": [round(x, 5) for x in hi]})
        accessors.append({"bufferView": nv, "componentType": 5126, "count": len(nor),
                          "type": "VEC3"})
        accessors.append({"bufferView": iv, "componentType": 5123, "count": len(ix),
                          "type": "SCALAR"})
        r, g, b = mesh.materials[material]
        materials.append({"name": material, "pbrMetallicRoughness": {
            "baseColorFactor": [r, g, b, 1], "metallicFactor": 0}})
        a = len(accessors) - 3
        primitives.append({"attributes": {"POSITION": a, "NORMAL": a + 1}, "indices": a + 2,
                           "material": len(materials) - 1})
    doc = {
        "asset": {"version": "2.0", "generator": "fireteam tools/models/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob), "uri": "data:application/octet-stream;base64," +
                     base64.b64encode(bytes(blob)).decode("ascii")}],
    }
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"
