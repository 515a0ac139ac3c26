// Reads the time-zone boundaries that geo-tz packs as a quadtree of geobuf tiles, on a grid.
'use strict';
const fs = require('fs');
const path = require('path');
const geobuf = require('geobuf');
const Pbf = require('pbf');

const DATA_DIR = path.join(__dirname, '..', 'node_modules', 'geo-tz', 'data');

// geo-tz's root quads stop just short of the poles and the 180th meridian.
const WORLD = { left: -179.9999, bottom: -89.9999, right: 179.9999, top: 89.9999 };

// Child quads: a = north-east, b = north-west, c = south-west, d = south-east.
function childBounds(b, key) {
  const midLon = (b.left + b.right) / 2;
  const midLat = (b.bottom + b.top) / 2;
  switch (key) {
    case 'a': return { left: midLon, bottom: midLat, right: b.right, top: b.top };
    case 'b': return { left: b.left, bottom: midLat, right: midLon, top: b.top };
    case 'c': return { left: b.left, bottom: b.bottom, right: midLon, top: midLat };
    case 'd': return { left: midLon, bottom: b.bottom, right: b.right, top: midLat };
    default: throw new Error(`unexpected quad key ${key}`);
  }
}

// Reads a product ("timezones.geojson", "timezones-1970.geojson", "timezones-now.geojson") and
// returns { names, pieces } where pieces maps a zone name to its rings on the grid given by
// toGrid(lon, lat) -> {X, Y}. A quad that lies wholly inside zones becomes a rectangle piece of
// each of them; a partly covered quad holds the zones' polygons clipped to it.
function readPieces(product, toGrid) {
  const index = JSON.parse(fs.readFileSync(path.join(DATA_DIR, `${product}.index.json`), 'utf8'));
  const dat = fs.readFileSync(path.join(DATA_DIR, `${product}.geo.dat`));
  const pieces = new Map();
  const add = (name, ring) => {
    if (!pieces.has(name)) pieces.set(name, []);
    pieces.get(name).push(ring);
  };
  const ringToGrid = (coords) => {
    const ring = [];
    for (const [lon, lat] of coords) {
      const p = toGrid(lon, lat);
      const last = ring[ring.length - 1];
      if (!last || last.X !== p.X || last.Y !== p.Y) ring.push(p);
    }
    if (ring.length > 1 && ring[0].X === ring[ring.length - 1].X && ring[0].Y === ring[ring.length - 1].Y)
      ring.pop();
    return ring;
  };
  let quads = 0, tiles = 0;
  // Zones that share a leaf of the quadtree: only these can overlap.
  const neighbours = new Set();
  const share = (names) => {
    for (const a of names) for (const b of names) if (a < b) neighbours.add(`${a}|${b}`);
  };
  const walk = (node, b) => {
    if (Array.isArray(node)) {
      quads++;
      const rect = ringToGrid([
        [b.left, b.top], [b.right, b.top], [b.right, b.bottom], [b.left, b.bottom],
      ]);
      for (const i of node) add(index.timezones[i], rect.slice());
      share(node.map((i) => index.timezones[i]));
      return;
    }
    if (node.pos !== undefined) {
      tiles++;
      const fc = geobuf.decode(new Pbf(dat.subarray(node.pos, node.pos + node.len)));
      share(fc.features.map((f) => f.properties.tzid));
      for (const f of fc.features) {
        const g = f.geometry;
        const polygons = g.type === 'Polygon' ? [g.coordinates] : g.type === 'MultiPolygon' ? g.coordinates : [];
        for (const polygon of polygons)
          for (const coords of polygon) {
            const ring = ringToGrid(coords);
            if (ring.length >= 3) add(f.properties.tzid, ring);
          }
      }
      return;
    }
    for (const key of Object.keys(node)) walk(node[key], childBounds(b, key));
  };
  walk(index.lookup, WORLD);
  return { names: index.timezones, pieces, quads, tiles, neighbours };
}

module.exports = { readPieces, DATA_DIR };
