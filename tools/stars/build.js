// Writes data/stars.csv, the star file of the star-sky screen saver, from the star data of the npm
// package d3-celestial (its stars to magnitude 6 and their proper names).
'use strict';

const fs = require('fs');
const path = require('path');

const celestial = path.join(__dirname, 'node_modules', 'd3-celestial', 'data');
const out = process.argv[2] || path.join(__dirname, '..', '..', 'data', 'stars.csv');

const stars = JSON.parse(fs.readFileSync(path.join(celestial, 'stars.6.json'), 'utf8')).features;
const names = JSON.parse(fs.readFileSync(path.join(celestial, 'starnames.json'), 'utf8'));

// A name is quoted when it holds a comma or a quote (none do today; the reader understands both).
function csvText(text) {
  return /[",]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

const rows = [];
for (const star of stars) {
  const [lon, lat] = star.geometry.coordinates; // degrees; the longitude is the right ascension, -180 to 180
  const ra = ((lon % 360) + 360) % 360;
  const mag = Number(star.properties.mag);
  const bv = star.properties.bv === '' ? NaN : Number(star.properties.bv);
  if (!Number.isFinite(ra) || !Number.isFinite(lat) || !Number.isFinite(mag)) continue;
  const entry = names[String(star.id)];
  const name = entry && entry.name ? entry.name : '';
  rows.push({ra, dec: lat, mag, bv, name});
}
rows.sort((a, b) => a.mag - b.mag || a.ra - b.ra);

const lines = ['ra_deg,dec_deg,mag,bv,name'];
for (const r of rows)
  lines.push([r.ra.toFixed(4), r.dec.toFixed(4), r.mag.toFixed(2), Number.isFinite(r.bv) ? r.bv.toFixed(3) : '',
              csvText(r.name)].join(','));
const temporary = out + '.tmp';
fs.writeFileSync(temporary, lines.join('\n') + '\n', 'utf8');
fs.renameSync(temporary, out);
console.log(`${rows.length} stars written to ${out}`);
