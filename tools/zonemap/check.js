#!/usr/bin/env node
// Checks data/zonemap.emf: sample cities must lie in the area whose key lists their IANA zone.
'use strict';
const fs = require('fs');
const path = require('path');
const { readRecords } = require('./lib/emf');
const { SAMPLES, prepare, zoneAtPoint, mapPoint } = require('./lib/zoneatpoint');
const { readZoneTable, readLinks, ianaResolver } = require('./lib/ini');

const REPO = path.resolve(__dirname, '..', '..');
const options = {
  emf: path.join(REPO, 'data', 'zonemap.emf'),
  ini: path.join(REPO, 'data', 'timezone.ini'),
  cities: path.join(REPO, 'tests', 'fixtures', 'zonemap-cities.csv'),
  tzdataZi: '/usr/share/zoneinfo/tzdata.zi',
  verbose: false,
};
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => process.argv[++i];
  if (a === '--emf') options.emf = path.resolve(value());
  else if (a === '--ini') options.ini = path.resolve(value());
  else if (a === '--cities') options.cities = path.resolve(value());
  else if (a === '--tzdata-zi') options.tzdataZi = value();
  else if (a === '-v' || a === '--verbose') options.verbose = true;
  else {
    console.error('usage: node check.js [--emf FILE] [--ini FILE] [--cities FILE] [--tzdata-zi FILE] [-v]');
    process.exit(2);
  }
}

// Cities that the hit test cannot find in their zone however the map is drawn: the place is
// smaller than the hit test's cells of half a degree, or closer than that to a border with
// another key. They are reported, but do not fail the check.
const KNOWN_MISSES = new Map([
  ['Melilla', 'exclave of 12 square km inside Morocco'],
  ['Ashgabat', 'about 0.3 degree from the border with Iran'],
  ['Gaza', 'the Gaza Strip is about 0.1 degree wide, beside Israel'],
  ['Al Khalil', 'West Bank, within half a degree of Israel and Jordan'],
  ['Singapore', 'the whole country lies within one half-degree row, beside the Riau islands'],
]);

const table = readZoneTable(options.ini);
const keyOf = ianaResolver(table, readLinks(options.tzdataZi));
const bytes = fs.readFileSync(options.emf);
const records = readRecords(bytes);
const items = prepare(records);

// What the file holds.
{
  const byType = {};
  for (const r of records) byType[r.type] = (byType[r.type] || 0) + 1;
  let areas = 0, shapes = 0, polygons = 0, points = 0, small = 0;
  const perName = new Map();
  let name = '';
  for (const it of items) {
    if (it.name !== undefined) {
      areas++;
      name = it.name;
      continue;
    }
    shapes++;
    polygons += it.rings.length;
    points += it.total;
    if (it.total <= 5) small++;
    const group = name === 'SEA' || name === 'ANT' ? name : 'zones';
    perName.set(group, (perName.get(group) || 0) + it.total);
  }
  console.log(`${options.emf}: ${bytes.length} bytes, ${records.length} records ` +
    `(${Object.entries(byType).map(([t, n]) => `type ${t}: ${n}`).join(', ')})`);
  console.log(`${areas} areas, ${shapes} shape records (${small} of five points or fewer), ${polygons} polygons, ` +
    `${points} points (${[...perName].map(([g, n]) => `${g} ${n}`).join(', ')})`);
}

const lines = fs.readFileSync(options.cities, 'utf8').split(/\r?\n/).filter(Boolean);
const header = lines.shift().split(',');
const col = (name) => header.indexOf(name);
let passed = 0, failed = 0, knownMissed = 0, centreDiffers = 0;
const failures = [];
for (const line of lines) {
  const f = line.split(',');
  const city = f[col('city')], lat = Number(f[col('lat')]), lon = Number(f[col('lon')]), iana = f[col('iana')];
  const expected = keyOf(iana);
  const { mx, my } = mapPoint(lon, lat);
  const found = zoneAtPoint(items, mx, my, SAMPLES.corner);
  const centre = zoneAtPoint(items, mx, my, SAMPLES.centre);
  if (centre !== found) {
    centreDiffers++;
    if (options.verbose) console.log(`note  ${city}: "${found}", with the cell sampled at its centre "${centre}"`);
  }
  if (expected && found === expected) {
    passed++;
    if (options.verbose) console.log(`ok    ${city} (${iana}) -> ${found}`);
  } else {
    const known = KNOWN_MISSES.get(city);
    if (known) knownMissed++;
    else failed++;
    failures.push(`${known ? 'miss ' : 'FAIL '} ${city} ${lat} ${lon} (${iana} -> ${expected || 'no key'}): found "${found}"` +
      (centre !== found ? `, centre sample "${centre}"` : '') + (known ? ` [${known}]` : ''));
  }
}
for (const f of failures) console.log(f);
console.log(`${lines.length} cities; ${centreDiffers} would answer differently with cells sampled at their centres`);
console.log(`${knownMissed} known misses (listed in check.js)`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
