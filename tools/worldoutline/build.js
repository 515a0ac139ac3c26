#!/usr/bin/env node
// Builds data/world-outline.emf, the coast outline of the tide view: Natural Earth land at 1:50 million
// (world-atlas, pinned by the zone-map tool), one polygon record per ring, rings cut at the 180th meridian,
// logical space 3600 x 1800 = 180 W .. 180 E x 90 N .. 90 S (ten units to a degree).
'use strict';

const fs = require('fs');
const path = require('path');

const zonemap = path.join(__dirname, '..', 'zonemap');
const need = (name) => require(path.join(zonemap, 'node_modules', name));
const topojsonClient = need('topojson-client');
const geom = require(path.join(zonemap, 'lib', 'geom'));
const { EmfWriter } = require(path.join(zonemap, 'lib', 'emf'));

const WIDTH = 3600;
const HEIGHT = 1800;
const DESCRIPTION = [
  'Vantor',
  'World outline: Natural Earth land 1:50m (world-atlas 2.0.2, land-50m.json), public domain',
];

function usage() {
  console.log('usage: node build.js [--out FILE]   (default ../../data/world-outline.emf)');
}

// The ring in grid units (x east from 180 W, y south from 90 N), continuous in longitude.
function toGrid(ring) {
  return geom.unwrapRing(ring).map(([lon, lat]) => ({ X: Math.round((lon + 180) * 10), Y: Math.round((90 - lat) * 10) }));
}

// The parts of a ring inside the map, the ring shifted by a whole turn where it runs over an edge.
function cutAtEdges(grid) {
  const xs = grid.map((p) => p.X);
  if (Math.min(...xs) >= 0 && Math.max(...xs) <= WIDTH) return [grid];
  const box = [[{ X: 0, Y: -10 }, { X: WIDTH, Y: -10 }, { X: WIDTH, Y: HEIGHT + 10 }, { X: 0, Y: HEIGHT + 10 }]];
  const parts = [];
  for (const shift of [-WIDTH, 0, WIDTH]) {
    const moved = grid.map((p) => ({ X: p.X + shift, Y: p.Y }));
    for (const polygon of geom.intersection([moved], box)) parts.push(...polygon);
  }
  return parts;
}

// Points as [x, y] without repeats, clamped to the map; null when fewer than three remain.
function cleanRing(path) {
  const out = [];
  for (const p of path) {
    const x = Math.min(WIDTH, Math.max(0, p.X));
    const y = Math.min(HEIGHT, Math.max(0, p.Y));
    const last = out[out.length - 1];
    if (!last || last[0] !== x || last[1] !== y) out.push([x, y]);
  }
  while (out.length > 1 && out[0][0] === out[out.length - 1][0] && out[0][1] === out[out.length - 1][1]) out.pop();
  return out.length >= 3 ? out : null;
}

function main() {
  const args = process.argv.slice(2);
  if (args.includes('--help')) return usage();
  const outIndex = args.indexOf('--out');
  const out = outIndex >= 0 ? args[outIndex + 1] : path.join(__dirname, '..', '..', 'data', 'world-outline.emf');

  const topology = need('world-atlas/land-50m.json');
  const land = topojsonClient.feature(topology, topology.objects.land);
  const rings = [];
  for (const feature of land.features || [land]) {
    const g = feature.geometry;
    const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const polygon of polygons)
      for (const ring of polygon)
        for (const part of cutAtEdges(toGrid(ring))) {
          const clean = cleanRing(part);
          if (clean) rings.push(clean);
        }
  }

  const emf = new EmfWriter(WIDTH, HEIGHT, 0.1, DESCRIPTION);
  let points = 0;
  for (const ring of rings) points += emf.polygons([ring]);
  const bytes = emf.finish();
  fs.writeFileSync(out, bytes);
  console.log(`${out}: ${rings.length} rings, ${points} points, ${bytes.length} bytes`);
}

main();
