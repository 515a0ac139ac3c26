// The zone map's hit test: walks the records in order and names the first shape holding a point.
'use strict';
const { EMR } = require('./emf');

// The name carried by a naming comment (count at bytes 8-9 of the comment data, then a length
// byte and the characters), cut to what the data holds.
function commentName(rec) {
  const cb = rec.data.readUInt32LE(8);
  const data = rec.data.subarray(12, Math.min(12 + cb, rec.size));
  if (data.length < 11) return '';
  const n = data.readUInt16LE(8);
  const field = data.subarray(10, Math.min(10 + n, data.length));
  if (field.length === 0) return '';
  const len = Math.min(field[0], field.length - 1, 255);
  return field.subarray(1, 1 + len).toString('latin1');
}

// Polygons of a 16-bit polygon or poly-polygon record as arrays of [x, y].
function recordPolygons(rec) {
  const d = rec.data;
  if (rec.type === EMR.POLYGON16) {
    const count = Math.floor((rec.size - 28) / 4);
    const ring = [];
    for (let i = 0; i < count; i++) ring.push([d.readInt16LE(28 + 4 * i), d.readInt16LE(30 + 4 * i)]);
    return { rings: [ring], total: count };
  }
  const nPolys = d.readUInt32LE(24);
  const total = d.readUInt32LE(28);
  if (32 + 4 * nPolys + 4 * total > rec.size) throw new Error('poly-polygon record too short');
  const rings = [];
  let o = 32 + 4 * nPolys;
  for (let k = 0; k < nPolys; k++) {
    const n = d.readUInt32LE(32 + 4 * k);
    const ring = [];
    for (let i = 0; i < n; i++, o += 4) ring.push([d.readInt16LE(o), d.readInt16LE(o + 2)]);
    rings.push(ring);
  }
  return { rings, total };
}

// Winding number of the rings around (px, py).
function winding(rings, px, py) {
  let w = 0;
  for (const ring of rings) {
    const n = ring.length;
    for (let i = 0, j = n - 1; i < n; j = i++) {
      const [x1, y1] = ring[j];
      const [x2, y2] = ring[i];
      if (y1 <= py) {
        if (y2 > py && (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1) > 0) w++;
      } else if (y2 <= py && (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1) < 0) w--;
    }
  }
  return w;
}

// Integer division cutting toward zero.
function div(a, b) {
  return Math.trunc(a / b);
}

// Prepares the records once: names, and per shape its points divided by 5 and its bounds.
function prepare(records) {
  const items = [];
  for (const rec of records) {
    if (rec.type === EMR.COMMENT) {
      items.push({ name: commentName(rec) });
    } else if (rec.type === EMR.POLYGON16 || rec.type === EMR.POLYPOLYGON16) {
      const { rings, total } = recordPolygons(rec);
      const scaled = rings.map((r) => r.map(([x, y]) => [div(x, 5), div(y, 5)]));
      let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
      for (const r of scaled)
        for (const [x, y] of r) {
          minX = Math.min(minX, x);
          maxX = Math.max(maxX, x);
          minY = Math.min(minY, y);
          maxY = Math.max(maxY, y);
        }
      items.push({ rings: scaled, total, minX, minY, maxX, maxY });
    }
  }
  return items;
}

// Where a cell of the divided grid is sampled: at its top-left corner, the integer point
// itself, where a point on a left or top edge counts as inside and one on a right or bottom edge
// as outside (the usual rule of region scan conversion; the tiny offsets decide those ties), or
// at its centre.
const SAMPLES = {
  corner: [1e-6, 1.41421356e-7],
  centre: [0.5, 0.5],
};

// The area at the map point (mx, my) in the 3600 x 1800 logical space: the point and every shape
// are divided by 5 (cutting toward zero), a shape holds the point's cell when the cell's sample
// lies inside it under the winding rule, shapes of five points or fewer never hit, and the first
// shape that holds the cell ends the walk.
function zoneAtPoint(items, mx, my, sample = SAMPLES.corner) {
  const px = div(mx, 5) + sample[0], py = div(my, 5) + sample[1];
  let pending = '';
  for (const it of items) {
    if (it.name !== undefined) {
      pending = it.name;
      continue;
    }
    if (it.total <= 5) continue;
    if (px < it.minX || px > it.maxX || py < it.minY || py > it.maxY) continue;
    if (winding(it.rings, px, py) !== 0) return pending;
  }
  return '';
}

// Round half to even, as the map projection rounds.
function roundEven(v) {
  const f = Math.floor(v);
  const d = v - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return f % 2 === 0 ? f : f + 1;
}

// Logical point of a longitude and latitude in degrees, as the map places it 3600 wide.
function mapPoint(lon, lat) {
  return { mx: roundEven((lon + 180) * 10), my: 1800 - roundEven((lat + 90) * 10) };
}

module.exports = { SAMPLES, commentName, recordPolygons, winding, prepare, zoneAtPoint, mapPoint, roundEven };
