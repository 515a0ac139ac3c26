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

const table = readZoneTable(options.ini);
const keyOf = ianaResolver(table, readLinks(options.tzdataZi));
const items = prepare(readRecords(fs.readFileSync(options.emf)));

const lines = fs.readFileSync(options.cities, 'utf8').split(/\r?\n/).filter(Boolean);
const header = lines.shift().split(',');
const col = (name) => header.indexOf(name);
let passed = 0, failed = 0, centreDiffers = 0;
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
    failed++;
    failures.push(`FAIL  ${city} ${lat} ${lon} (${iana} -> ${expected || 'no key'}): found "${found}"` +
      (centre !== found ? `, centre sample "${centre}"` : ''));
  }
}
for (const f of failures) console.log(f);
console.log(`${lines.length} cities; ${centreDiffers} would answer differently with cells sampled at their centres`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
