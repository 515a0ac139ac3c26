#!/usr/bin/env node
// Builds data/zonemap.emf: time-zone areas, Antarctica and the sea as named, filled EMF shapes.
'use strict';
const fs = require('fs');
const path = require('path');
const { topology } = require('topojson-server');
const topojsonClient = require('topojson-client');
const geom = require('./lib/geom');
const { readPieces } = require('./lib/tzsource');
const { readZoneTable, readLinks, ianaResolver } = require('./lib/ini');
const { EmfWriter, STOCK, WINDING } = require('./lib/emf');

const REPO = path.resolve(__dirname, '..', '..');

// The timezone-boundary-builder release whose data geo-tz 8.1.9 carries (named in the file).
const BOUNDARY_RELEASE = '2026d';

const options = {
  ini: path.join(REPO, 'data', 'timezone.ini'),
  out: path.join(REPO, 'data', 'zonemap.emf'),
  tzdataZi: '/usr/share/zoneinfo/tzdata.zi',
  product: 'timezones.geojson', // geo-tz's data product with every IANA zone
  land: 'land-10m.json', // Natural Earth land at 1:10 million, from world-atlas
  toleranceDeg: 0.02, // Douglas-Peucker tolerance before rounding to the 0.1-degree grid
  fringeBands: 6, // zones reach into the sea by this many bands (hit test only) ...
  fringeBandDeg: 0.1, // ... of this width
  seaTileDeg: 30, // the sea is cut into tiles of this size
  groupCellDeg: 10, // small parts of one area are grouped per cell of this size
  bigPartPoints: 2000, // a part with more points than this is a record of its own
  minAreaUnits: 1, // parts and holes smaller than one grid cell (0.1 x 0.1 degree) are dropped
};

for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => process.argv[++i];
  if (a === '--ini') options.ini = path.resolve(value());
  else if (a === '--out') options.out = path.resolve(value());
  else if (a === '--tzdata-zi') options.tzdataZi = value();
  else if (a === '--tolerance') options.toleranceDeg = Number(value());
  else if (a === '--cache') options.cache = path.resolve(value());
  else {
    console.error(`usage: node build.js [--ini FILE] [--out FILE] [--tzdata-zi FILE] [--tolerance DEG] [--cache FILE]`);
    process.exit(2);
  }
}

// Two integer grids: the working grid of 0.01 degree and the map's grid of 0.1 degree
// (3600 x 1800, y down from 90 N).
const FINE = 100;
const MAP = 10;
const MAP_W = 360 * MAP;
const MAP_H = 180 * MAP;
const SOUTH_60_FINE = 150 * FINE; // y of latitude 60 S on the working grid

function toFine(lon, lat) {
  return { X: Math.round((lon + 180) * FINE), Y: Math.round((90 - lat) * FINE) };
}

function rect(x0, y0, x1, y1) {
  return [{ X: x0, Y: y0 }, { X: x1, Y: y0 }, { X: x1, Y: y1 }, { X: x0, Y: y1 }];
}

function log(...args) {
  console.error(`[${(process.uptime()).toFixed(0).padStart(4)} s]`, ...args);
}

function countPoints(shape) {
  let n = 0;
  for (const polygon of shape) for (const ring of polygon) n += ring.length;
  return n;
}

// The hour colours of the map at 0:00 universal time, so that the file shows each zone by its
// standard offset when drawn as it stands.
const HOUR_COLOURS = [
  [255, 255, 192],
  [255, 192, 192],
  [255, 192, 255],
  [192, 255, 192],
  [192, 255, 192],
];
function hourColour(hours) {
  const n = Math.trunc(hours);
  const m = n % 4;
  if (m >= 0 && m <= 2) return HOUR_COLOURS[m];
  if (m === 3) return n === 23 ? HOUR_COLOURS[4] : HOUR_COLOURS[3];
  return [255, 255, 255];
}
const SEA_COLOUR = [192, 255, 255];
const ANT_COLOUR = [255, 255, 255];

// Removes from each entry's shape what earlier entries already hold, so that no two overlap.
// mayOverlap(i, j) tells which earlier entries need a look.
function makeDisjoint(entries, mayOverlap) {
  for (const e of entries) {
    e.original = e.shape;
    e.bounds = geom.bounds(geom.flatten(e.shape));
  }
  for (let i = 0; i < entries.length; i++) {
    const e = entries[i];
    if (!e.shape.length) continue;
    const earlier = [];
    for (let j = 0; j < i; j++) {
      const f = entries[j];
      if (f.original.length && geom.boundsOverlap(e.bounds, f.bounds) && mayOverlap(i, j))
        earlier.push(...geom.flatten(f.original));
    }
    if (!earlier.length) continue;
    const overlap = geom.intersection(geom.flatten(e.shape), earlier);
    const a = geom.shapeArea(overlap);
    if (a <= 0) continue;
    e.overlapRemoved = a;
    e.shape = geom.difference(geom.flatten(e.shape), earlier);
  }
}

// Polygons with their bounds, for picking those near a place.
class PolygonPool {
  constructor() {
    this.items = [];
  }
  add(shape) {
    for (const polygon of shape) this.items.push({ paths: polygon, bounds: geom.bounds([polygon[0]]) });
  }
  near(b) {
    const out = [];
    for (const it of this.items) if (geom.boundsOverlap(b, it.bounds)) out.push(...it.paths);
    return out;
  }
}

// ---------------------------------------------------------------------------------------------
// 1. Zone table: IANA zone -> zone key.

const table = readZoneTable(options.ini);
const links = readLinks(options.tzdataZi);
const keyOf = ianaResolver(table, links);
log(`zone table ${options.ini}: ${table.size} zones; ${links.size} IANA links`);

// Stages 2 to 4 take minutes; with --cache FILE their result is kept in FILE and read back
// on the next run (delete the file when a source or an option changes).
function computeGeometry() {
  // 2. Time-zone boundaries per IANA zone, north of 60 S (the south is Antarctica). Where the
  //    data set lets zones overlap (places where two zones are in use), the smaller zone keeps
  //    the overlap: it is the one that names the place more closely. Then one shape per key.

  const tz = readPieces(options.product, toFine);
  log(`geo-tz ${options.product}: ${tz.pieces.size} zones from ${tz.quads} whole quads and ${tz.tiles} tiles`);
  const north = [rect(0, 0, 360 * FINE, SOUTH_60_FINE)];
  const ianaZones = [];
  const unmapped = [];
  for (const [iana, rings] of tz.pieces) {
    const shape = geom.intersection(geom.flatten(geom.union(rings, geom.PolyFillType.pftEvenOdd)), north);
    if (!shape.length) continue;
    const key = keyOf(iana);
    if (!key) unmapped.push(iana);
    else ianaZones.push({ iana, key, shape, area: geom.shapeArea(shape) });
  }
  if (unmapped.length) {
    console.error(`IANA zones without a key in ${options.ini} (nor through the links of ${options.tzdataZi}): ${unmapped.join(' ')}`);
    process.exit(1);
  }
  ianaZones.sort((a, b) => a.area - b.area || (a.iana < b.iana ? -1 : 1));
  log(`${ianaZones.length} IANA zones read`);
  makeDisjoint(ianaZones, (i, j) => {
    const a = ianaZones[i].iana, b = ianaZones[j].iana;
    return tz.neighbours.has(a < b ? `${a}|${b}` : `${b}|${a}`) && ianaZones[i].key !== ianaZones[j].key;
  });
  for (const z of ianaZones)
    if (z.overlapRemoved) log(`overlap given to smaller zones, taken from ${z.iana}: ${(z.overlapRemoved / 1e4).toFixed(3)} sq deg`);

  const perKey = new Map();
  for (const z of ianaZones) {
    if (!perKey.has(z.key)) perKey.set(z.key, { key: z.key, ianas: [], paths: [] });
    perKey.get(z.key).ianas.push(z.iana);
    perKey.get(z.key).paths.push(...geom.flatten(z.shape));
  }
  const zones = [...perKey.keys()].sort().map((key) => {
    const e = perKey.get(key);
    return { key, ianas: e.ianas, shape: geom.union(e.paths) };
  });
  log(`${zones.length} zone keys, ${zones.reduce((s, z) => s + countPoints(z.shape), 0)} points on the 0.01-degree grid`);

  // 3. Land from Natural Earth. Its rings are spherical (they may cross the 180th meridian or
  //    wind round the South Pole), so each ring is unwrapped to continuous longitudes, closed
  //    along the pole when it winds round it, simplified, and cut back into the map with copies
  //    shifted by 360 degrees. Antarctica is the land south of 60 S.

  const landTopo = require(`world-atlas/${options.land}`);
  const landGeo = topojsonClient.feature(landTopo, landTopo.objects.land);
  const landRings = [];
  let landSourcePoints = 0;
  for (const f of landGeo.features || [landGeo]) {
    const g = f.geometry;
    const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const polygon of polygons)
      for (const coords of polygon) {
        landSourcePoints += coords.length;
        const fine = geom.unwrapRing(coords).map(([lon, lat]) => toFine(lon, lat));
        const simple = geom.simplifyRing(fine, options.toleranceDeg * FINE);
        const ring = toMapRing(simple.map((p) => [p.X, p.Y]));
        if (ring.length < 3) continue;
        for (const shift of [-MAP_W, 0, MAP_W]) landRings.push(ring.map(([X, Y]) => ({ X: X + shift, Y })));
      }
  }
  const land = filterShape(
    geom.intersection(landRings, [rect(0, 0, MAP_W, MAP_H)], geom.PolyFillType.pftEvenOdd),
  );
  const antarctica = geom.intersection(geom.flatten(land), [rect(0, 150 * MAP, MAP_W, MAP_H)]);
  log(`land: ${landSourcePoints} source points -> ${land.length} parts, ${countPoints(land)} points; Antarctica ${countPoints(antarctica)} points`);




  // 4. The zones reach into the sea around them in distance bands: each band holds the sea within
  //    that distance of a zone that no nearer band holds, shared out among the zones it reaches,
  //    so that the sea near a coast goes to the nearest zone. Antarctica and the zones stay as
  //    they are. The sea is drawn over these fringes: they only serve the hit test near coasts.

  const claimed = new PolygonPool();
  for (const z of zones) claimed.add(z.shape);
  claimed.add(antarctica.map((polygon) => polygon.map((ring) => ring.map((p) => ({ X: p.X * 10, Y: p.Y * 10 })))));
  const rough = zones.map((z) =>
    geom.flatten(z.shape).map((r) => geom.simplifyRing(r, 3)).filter((r) => r.length >= 3),
  );
  const fringes = zones.map(() => []);
  for (let band = 1; band <= options.fringeBands; band++) {
    const grown = zones.map((z, i) => {
      const wide = geom.offset(rough[i], band * options.fringeBandDeg * FINE);
      const b = geom.bounds(geom.flatten(wide));
      return { key: z.key, shape: geom.intersection(geom.flatten(geom.difference(geom.flatten(wide), claimed.near(b))), north) };
    });
    makeDisjoint(grown, () => true);
    grown.forEach((g, i) => {
      claimed.add(g.shape);
      fringes[i].push(...geom.flatten(g.shape));
    });
    log(`fringe band ${band} (${(band * options.fringeBandDeg).toFixed(2)} degree) done`);
  }
  // The fringe rings join their zone as further polygons (they only touch it along its outline).
  zones.forEach((z, i) => {
    z.shape = [...z.shape, ...geom.union(fringes[i])];
  });
  log(`zones with fringes: ${zones.reduce((s, z) => s + countPoints(z.shape), 0)} points`);
  return { zones: zones.map((z) => ({ key: z.key, ianas: z.ianas, shape: z.shape })), land, antarctica };
}

const geometry = options.cache && fs.existsSync(options.cache)
  ? JSON.parse(fs.readFileSync(options.cache, 'utf8'))
  : computeGeometry();
if (options.cache && !fs.existsSync(options.cache)) fs.writeFileSync(options.cache, JSON.stringify(geometry));
const { zones, land, antarctica } = geometry;

// Land that no zone covers (terra nullius, or coasts that the two data sets draw apart) shows
// the sea's background colour and names no area; its extent is reported.
{
  const pool = new PolygonPool();
  for (const z of zones) pool.add(z.shape);
  let uncovered = 0;
  const pieces = [];
  for (const polygon of land) {
    const fine = polygon.map((ring) => ring.map((p) => ({ X: p.X * 10, Y: p.Y * 10 })));
    const b = geom.bounds([fine[0]]);
    if (b.minY >= SOUTH_60_FINE) continue;
    const rest = geom.difference(fine, pool.near(b));
    for (const part of rest) {
      const a = geom.shapeArea([part]) / (FINE * FINE);
      uncovered += a;
      const pb = geom.bounds([part[0]]);
      pieces.push({ a, lon: pb.minX / FINE - 180, lat: 90 - pb.minY / FINE });
    }
  }
  pieces.sort((p, q) => q.a - p.a);
  log(`land outside every zone: ${uncovered.toFixed(3)} sq deg; largest pieces: ` +
    pieces.slice(0, 5).map((p) => `${p.a.toFixed(3)} at ${p.lon.toFixed(1)} ${p.lat.toFixed(1)}`).join(', '));
}


// Rounds a closed ring of working-grid points to the map grid, dropping repeated points.
function toMapRing(ring) {
  const out = [];
  for (const [x, y] of ring) {
    const p = [Math.round(x / (FINE / MAP)), Math.round(y / (FINE / MAP))];
    const last = out[out.length - 1];
    if (!last || last[0] !== p[0] || last[1] !== p[1]) out.push(p);
  }
  while (out.length > 1 && out[0][0] === out[out.length - 1][0] && out[0][1] === out[out.length - 1][1]) out.pop();
  return out;
}

// Drops parts and holes smaller than the minimum area.
function filterShape(shape) {
  const out = [];
  for (const polygon of shape) {
    if (Math.abs(geom.area(polygon[0])) < options.minAreaUnits) continue;
    out.push([polygon[0], ...polygon.slice(1).filter((h) => Math.abs(geom.area(h)) >= options.minAreaUnits)]);
  }
  return out;
}

// 5. Shared borders: one topology over all zones, each border simplified once, so that
//    neighbouring zones keep exactly the same line.

const features = zones.map((z) => ({
  type: 'Feature',
  properties: { key: z.key },
  geometry: {
    type: 'MultiPolygon',
    coordinates: z.shape.map((polygon) =>
      polygon.map((ring) => {
        const c = ring.map((p) => [p.X, p.Y]);
        c.push(c[0]);
        return c;
      }),
    ),
  },
}));
const topo = topology({ zones: { type: 'FeatureCollection', features } });
let arcPointsBefore = 0, arcPointsAfter = 0;
topo.arcs = topo.arcs.map((arc) => {
  arcPointsBefore += arc.length;
  const simple = geom.simplifyLine(arc.map(([X, Y]) => ({ X, Y })), options.toleranceDeg * FINE);
  arcPointsAfter += simple.length;
  return simple.map((p) => [p.X, p.Y]);
});
log(`topology: ${topo.arcs.length} arcs, ${arcPointsBefore} -> ${arcPointsAfter} points`);
const simplified = topojsonClient.feature(topo, topo.objects.zones).features;

const areas = [];
areas.push({ name: 'SEA', colour: SEA_COLOUR, records: [[[[0, 0], [MAP_W, 0], [MAP_W, MAP_H], [0, MAP_H]]]], note: 'background' });

for (const f of simplified) {
  const key = f.properties.key;
  const g = f.geometry;
  if (!g) continue;
  const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
  const shape = [];
  for (const polygon of polygons) {
    const rings = polygon.map((c) => toMapRing(c.slice(0, -1)));
    const outer = rings[0];
    if (outer.length < 3 || Math.abs(ringArea(outer)) < options.minAreaUnits) continue;
    shape.push([outer, ...rings.slice(1).filter((h) => h.length >= 3 && Math.abs(ringArea(h)) >= options.minAreaUnits)]);
  }
  const z = table.get(key);
  const offset = ((z.offsetHours % 24) + 24) % 24;
  areas.push({ name: key, colour: hourColour(offset), records: groupRecords(shape) });
}

areas.push({ name: 'ANT', colour: ANT_COLOUR, records: groupRecords(antarctica.map(toArrays)) });

// The sea: the map less the land, cut into tiles that overlap by one unit (no seams).
const seaRecords = [];
const landPolys = land.map((polygon) => ({ paths: polygon, bounds: geom.bounds([polygon[0]]) }));
const tile = options.seaTileDeg * MAP;
for (let ty = 0; ty < MAP_H; ty += tile)
  for (let tx = 0; tx < MAP_W; tx += tile) {
    const r = rect(Math.max(0, tx - 1), Math.max(0, ty - 1), Math.min(MAP_W, tx + tile + 1), Math.min(MAP_H, ty + tile + 1));
    const b = geom.bounds([r]);
    const held = [];
    for (const c of landPolys) if (geom.boundsOverlap(b, c.bounds)) held.push(...c.paths);
    const sea = filterShape(geom.difference([r], held));
    if (sea.length) seaRecords.push(sea.map(toArrays));
  }
areas.push({ name: 'SEA', colour: SEA_COLOUR, records: seaRecords.map((polys) => densify(polys.flat())) });

function toArrays(polygon) {
  return polygon.map((ring) => ring.map((p) => [p.X, p.Y]));
}

function ringArea(ring) {
  let a = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) a += ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
  return a / 2;
}

// A record's rings with at least six points in all: a shape of five points or fewer would never
// be found by the hit test, so such a shape gets the midpoints of its edges (its outline stays).
function densify(rings) {
  const total = rings.reduce((s, r) => s + r.length, 0);
  if (total > 5) return rings;
  return rings.map((ring) => {
    const out = [];
    for (let i = 0; i < ring.length; i++) {
      const a = ring[i], b = ring[(i + 1) % ring.length];
      out.push(a, [Math.round((a[0] + b[0]) / 2), Math.round((a[1] + b[1]) / 2)]);
    }
    return out;
  });
}

// Parts of one area as records: a large part alone, small parts together per grid cell.
function groupRecords(shape) {
  const records = [];
  const cells = new Map();
  const cell = options.groupCellDeg * MAP;
  for (const polygon of shape) {
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity, n = 0;
    for (const ring of polygon)
      for (const [x, y] of ring) {
        n++;
        minX = Math.min(minX, x);
        maxX = Math.max(maxX, x);
        minY = Math.min(minY, y);
        maxY = Math.max(maxY, y);
      }
    if (n > options.bigPartPoints || maxX - minX > cell || maxY - minY > cell) {
      records.push(densify(polygon));
      continue;
    }
    const id = `${Math.floor((minX + maxX) / 2 / cell)},${Math.floor((minY + maxY) / 2 / cell)}`;
    if (!cells.has(id)) cells.set(id, []);
    cells.get(id).push(...polygon);
  }
  for (const id of [...cells.keys()].sort()) records.push(densify(cells.get(id)));
  return records;
}

// 6. The file.

const emf = new EmfWriter(MAP_W, MAP_H, 0.1, [
  'Vantor zone map',
  `Time-zone areas from timezone-boundary-builder ${BOUNDARY_RELEASE} (ODbL 1.0, (c) OpenStreetMap contributors); ` +
    'land from Natural Earth (public domain)',
]);
emf.setPolyFillMode(WINDING);
emf.selectObject(STOCK.NULL_PEN);
const stats = { areas: 0, records: 0, rings: 0, points: 0 };
areas.forEach((area) => {
  emf.nameComment(area.name, 'ZONEMAP');
  emf.createSolidBrush(1, area.colour);
  emf.selectObject(1);
  for (const rings of area.records) {
    stats.points += emf.polygons(rings);
    stats.records++;
    stats.rings += rings.length;
  }
  emf.selectObject(STOCK.WHITE_BRUSH);
  emf.deleteObject(1);
  stats.areas++;
});
const bytes = emf.finish();
const tmp = path.join(path.dirname(options.out), `.${path.basename(options.out)}.${process.pid}.tmp`);
fs.mkdirSync(path.dirname(options.out), { recursive: true });
fs.writeFileSync(tmp, bytes);
fs.renameSync(tmp, options.out);
log(
  `wrote ${options.out}: ${bytes.length} bytes, ${emf.records.length + 1} records; ` +
    `${stats.areas} areas, ${stats.records} shape records, ${stats.rings} polygons, ${stats.points} points`,
);
