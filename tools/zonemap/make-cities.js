#!/usr/bin/env node
// Writes tests/fixtures/zonemap-cities.csv: sample cities with coordinates and IANA zone.
'use strict';
const fs = require('fs');
const path = require('path');
const cities = require('city-timezones/data/cityMap.json');

const OUT = path.resolve(__dirname, '..', '..', 'tests', 'fixtures', 'zonemap-cities.csv');
const TOP = 100; // the most populous cities of the world
const ZONE_MIN_POP = 100000; // and the largest city of every zone that has one this big

const usable = cities.filter((c) => c.timezone && Number.isFinite(c.lat) && Number.isFinite(c.lng));
usable.sort((a, b) => b.pop - a.pop || a.city_ascii.localeCompare(b.city_ascii));
const chosen = new Set(usable.slice(0, TOP));
const byZone = new Map();
for (const c of usable) if (!byZone.has(c.timezone)) byZone.set(c.timezone, c);
for (const c of byZone.values()) if (c.pop >= ZONE_MIN_POP) chosen.add(c);

// Entries of the package that the IANA database has since changed: Ciudad Juarez has its own
// zone since 2022 (tzdata 2022g); the package still gives the zone of the Chihuahua border towns.
const CORRECTIONS = new Map([['Ciudad Juarez|MX', 'America/Ciudad_Juarez']]);
for (const c of chosen) {
  const fix = CORRECTIONS.get(`${c.city_ascii}|${c.iso2}`);
  if (fix) c.timezone = fix;
}

const clean = (s) => String(s).replace(/[",\r\n]/g, ' ').trim();
const rows = [...chosen].sort((a, b) => a.timezone.localeCompare(b.timezone) || a.city_ascii.localeCompare(b.city_ascii));
const lines = ['city,country,lat,lon,iana'];
for (const c of rows) lines.push([clean(c.city_ascii), clean(c.iso2 || c.country), c.lat.toFixed(4), c.lng.toFixed(4), c.timezone].join(','));
fs.mkdirSync(path.dirname(OUT), { recursive: true });
fs.writeFileSync(OUT, lines.join('\n') + '\n');
console.log(`wrote ${OUT}: ${rows.length} cities`);
