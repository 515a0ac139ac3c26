// Writes and reads the enhanced-metafile records the zone map uses (little-endian, 4-byte aligned).
'use strict';

const EMR = {
  HEADER: 1,
  EOF: 14,
  SETPOLYFILLMODE: 19,
  SELECTOBJECT: 37,
  CREATEBRUSHINDIRECT: 39,
  DELETEOBJECT: 40,
  COMMENT: 70,
  POLYGON16: 86,
  POLYPOLYGON16: 91,
};

const STOCK = { WHITE_BRUSH: 0x80000000, BLACK_PEN: 0x80000007, NULL_PEN: 0x80000008 };
const WINDING = 2;

function colorRef([r, g, b]) {
  return (r | (g << 8) | (b << 16)) >>> 0;
}

// Collects records; finish() prepends the header and appends the end-of-file record.
class EmfWriter {
  // width, height: logical size in device pixels; mmPerPixel: physical size of one pixel.
  // description: optional [application, title] stored in the header.
  constructor(width, height, mmPerPixel, description) {
    this.description = description;
    this.width = width;
    this.height = height;
    this.mmPerPixel = mmPerPixel;
    this.records = [];
    this.handles = 1; // handle 0 stands for the metafile itself
    this.counts = {};
  }

  record(type, payload) {
    const body = payload.length;
    const size = 8 + Math.ceil(body / 4) * 4;
    const buf = Buffer.alloc(size);
    buf.writeUInt32LE(type, 0);
    buf.writeUInt32LE(size, 4);
    payload.copy(buf, 8);
    this.records.push(buf);
    this.counts[type] = (this.counts[type] || 0) + 1;
  }

  setPolyFillMode(mode) {
    const p = Buffer.alloc(4);
    p.writeUInt32LE(mode, 0);
    this.record(EMR.SETPOLYFILLMODE, p);
  }

  selectObject(handle) {
    const p = Buffer.alloc(4);
    p.writeUInt32LE(handle >>> 0, 0);
    this.record(EMR.SELECTOBJECT, p);
  }

  deleteObject(handle) {
    const p = Buffer.alloc(4);
    p.writeUInt32LE(handle, 0);
    this.record(EMR.DELETEOBJECT, p);
  }

  // A solid brush in object-table slot `handle`.
  createSolidBrush(handle, rgb) {
    const p = Buffer.alloc(16);
    p.writeUInt32LE(handle, 0);
    p.writeUInt32LE(0, 4); // BS_SOLID
    p.writeUInt32LE(colorRef(rgb), 8);
    p.writeUInt32LE(0, 12); // hatch, unused for solid brushes
    this.handles = Math.max(this.handles, handle + 1);
    this.record(EMR.CREATEBRUSHINDIRECT, p);
  }

  // The naming comment: 8 bytes of tag, a 16-bit count n, then a length byte and the name.
  nameComment(name, tag) {
    const nameBytes = Buffer.from(name, 'latin1');
    if (nameBytes.length > 255) throw new Error(`area name too long: ${name}`);
    const n = 1 + nameBytes.length;
    const data = Buffer.alloc(10 + n);
    data.write(tag.slice(0, 8).padEnd(8, '\0'), 0, 'latin1');
    data.writeUInt16LE(n, 8);
    data.writeUInt8(nameBytes.length, 10);
    nameBytes.copy(data, 11);
    const p = Buffer.alloc(4 + data.length);
    p.writeUInt32LE(data.length, 0);
    data.copy(p, 4);
    this.record(EMR.COMMENT, p);
  }

  // A polygon, or several as one poly-polygon record; rings are arrays of [x, y] in 16-bit range.
  polygons(rings) {
    let total = 0;
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (const ring of rings)
      for (const [x, y] of ring) {
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767) throw new Error('point out of 16-bit range');
        total++;
        minX = Math.min(minX, x);
        minY = Math.min(minY, y);
        maxX = Math.max(maxX, x);
        maxY = Math.max(maxY, y);
      }
    const single = rings.length === 1;
    const head = single ? 20 : 24 + 4 * rings.length;
    const p = Buffer.alloc(head + 4 * total);
    p.writeInt32LE(minX, 0);
    p.writeInt32LE(minY, 4);
    p.writeInt32LE(maxX, 8);
    p.writeInt32LE(maxY, 12);
    let o;
    if (single) {
      p.writeUInt32LE(total, 16);
      o = 20;
    } else {
      p.writeUInt32LE(rings.length, 16);
      p.writeUInt32LE(total, 20);
      o = 24;
      for (const ring of rings) {
        p.writeUInt32LE(ring.length, o);
        o += 4;
      }
    }
    for (const ring of rings)
      for (const [x, y] of ring) {
        p.writeInt16LE(x, o);
        p.writeInt16LE(y, o + 2);
        o += 4;
      }
    this.record(single ? EMR.POLYGON16 : EMR.POLYPOLYGON16, p);
    return total;
  }

  finish() {
    const eof = Buffer.alloc(12);
    eof.writeUInt32LE(0, 0); // no palette entries
    eof.writeUInt32LE(16, 4); // offset of the (empty) palette
    eof.writeUInt32LE(20, 8); // size of this record, repeated at its end
    this.record(EMR.EOF, eof);

    const desc = this.description ? Buffer.from(`${this.description.join('\0')}\0\0`, 'utf16le') : Buffer.alloc(0);
    const headerSize = 108 + Math.ceil(desc.length / 4) * 4;
    const bodyBytes = this.records.reduce((s, r) => s + r.length, 0);
    const h = Buffer.alloc(headerSize);
    const w = this.width, ht = this.height;
    const mmW = Math.round(w * this.mmPerPixel), mmH = Math.round(ht * this.mmPerPixel);
    h.writeUInt32LE(EMR.HEADER, 0);
    h.writeUInt32LE(headerSize, 4);
    // bounds in device pixels, inclusive
    h.writeInt32LE(0, 8);
    h.writeInt32LE(0, 12);
    h.writeInt32LE(w - 1, 16);
    h.writeInt32LE(ht - 1, 20);
    // frame in hundredths of a millimetre, inclusive
    h.writeInt32LE(0, 24);
    h.writeInt32LE(0, 28);
    h.writeInt32LE(Math.round(w * this.mmPerPixel * 100) - 1, 32);
    h.writeInt32LE(Math.round(ht * this.mmPerPixel * 100) - 1, 36);
    h.writeUInt32LE(0x464d4520, 40); // " EMF"
    h.writeUInt32LE(0x10000, 44);
    h.writeUInt32LE(headerSize + bodyBytes, 48); // nBytes
    h.writeUInt32LE(this.records.length + 1, 52); // nRecords
    h.writeUInt16LE(this.handles, 56); // nHandles
    h.writeUInt16LE(0, 58);
    h.writeUInt32LE(desc.length / 2, 60); // nDescription, in UTF-16 characters
    h.writeUInt32LE(desc.length ? 108 : 0, 64); // offDescription
    h.writeUInt32LE(0, 68); // nPalEntries
    h.writeInt32LE(w, 72); // device size in pixels
    h.writeInt32LE(ht, 76);
    h.writeInt32LE(mmW, 80); // device size in millimetres
    h.writeInt32LE(mmH, 84);
    h.writeUInt32LE(0, 88); // cbPixelFormat
    h.writeUInt32LE(0, 92); // offPixelFormat
    h.writeUInt32LE(0, 96); // bOpenGL
    h.writeInt32LE(Math.round(w * this.mmPerPixel * 1000), 100); // device size in micrometres
    h.writeInt32LE(Math.round(ht * this.mmPerPixel * 1000), 104);
    desc.copy(h, 108);
    return Buffer.concat([h, ...this.records]);
  }
}

// Splits a file into records, checking every length against the buffer.
function readRecords(buf) {
  const records = [];
  let o = 0;
  while (o + 8 <= buf.length) {
    const type = buf.readUInt32LE(o);
    const size = buf.readUInt32LE(o + 4);
    if (size < 8 || size % 4 !== 0 || o + size > buf.length) throw new Error(`bad record size ${size} at ${o}`);
    records.push({ type, offset: o, size, data: buf.subarray(o, o + size) });
    o += size;
    if (type === EMR.EOF) break;
  }
  return records;
}

module.exports = { EMR, STOCK, WINDING, EmfWriter, readRecords, colorRef };
