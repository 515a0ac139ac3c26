// Reads the zone table (timezone.ini) far enough to map IANA zones to zone keys.
'use strict';
const fs = require('fs');

// Returns Map key -> { name, offsetHours, iana: [names] } in file order; "General" is no zone.
function readZoneTable(file) {
  const text = fs.readFileSync(file, 'latin1');
  const zones = new Map();
  let current = null;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '' || line.startsWith(';')) continue;
    const section = /^\[(.*)\]$/.exec(line);
    if (section) {
      const key = section[1];
      current = key === 'General' ? null : { name: '', offsetHours: 0, iana: [] };
      if (current) zones.set(key, current);
      continue;
    }
    if (!current) continue;
    const eq = line.indexOf('=');
    if (eq < 0) continue;
    const k = line.slice(0, eq).trim().toLowerCase();
    const v = line.slice(eq + 1).trim();
    if (k === 'name') current.name = v;
    else if (k === 'time') current.offsetHours = Number(v) || 0;
    else if (/^iana\d*$/.test(k)) current.iana.push(...v.split(/[\s,;]+/).filter(Boolean));
  }
  return zones;
}

// Links of the IANA database ("L target link" lines of tzdata.zi): Map link -> target.
function readLinks(tzdataZi) {
  const links = new Map();
  if (!tzdataZi || !fs.existsSync(tzdataZi)) return links;
  for (const line of fs.readFileSync(tzdataZi, 'utf8').split('\n')) {
    const m = /^L\s+(\S+)\s+(\S+)/.exec(line);
    if (m) links.set(m[2], m[1]);
  }
  return links;
}

// Map IANA name -> zone key; a name not listed is resolved through the links.
function ianaResolver(zones, links) {
  const direct = new Map();
  for (const [key, z] of zones) for (const name of z.iana) if (!direct.has(name)) direct.set(name, key);
  return (name) => {
    const seen = new Set();
    let n = name;
    while (n && !seen.has(n)) {
      if (direct.has(n)) return direct.get(n);
      seen.add(n);
      n = links.get(n);
    }
    return null;
  };
}

module.exports = { readZoneTable, readLinks, ianaResolver };
