// Tests of the EMF records the zone map is made of: sizes, offsets, header totals, naming comments.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { EMR, STOCK, EmfWriter, readRecords } = require('../lib/emf');
const { commentName, recordPolygons } = require('../lib/zoneatpoint');

function sample() {
  const w = new EmfWriter(3600, 1800, 0.1, ['app', 'title']);
  w.nameComment('CET', 'ZONEMAP');
  w.createSolidBrush(1, [255, 192, 128]);
  w.selectObject(1);
  w.polygons([[[0, 0], [10, 0], [10, 10]]]);
  w.polygons([[[0, 0], [10, 0], [10, 10], [0, 10]], [[2, 2], [2, 4], [4, 4]]]);
  w.selectObject(STOCK.WHITE_BRUSH);
  w.deleteObject(1);
  return w.finish();
}

test('header totals match the file and every record is 4-byte aligned', () => {
  const buf = sample();
  const records = readRecords(buf);
  assert.strictEqual(buf.readUInt32LE(40), 0x464d4520);
  assert.strictEqual(buf.readUInt32LE(48), buf.length);
  assert.strictEqual(buf.readUInt32LE(52), records.length);
  assert.strictEqual(buf.readUInt16LE(56), 2);
  assert.deepStrictEqual([24, 28, 32, 36].map((o) => buf.readInt32LE(o)), [0, 0, 35999, 17999]);
  const desc = buf.subarray(buf.readUInt32LE(64), buf.readUInt32LE(64) + 2 * buf.readUInt32LE(60));
  assert.strictEqual(desc.toString('utf16le'), 'app\0title\0\0');
  for (const r of records) assert.strictEqual(r.size % 4, 0);
  assert.deepStrictEqual(records.map((r) => r.type), [
    EMR.HEADER, EMR.COMMENT, EMR.CREATEBRUSHINDIRECT, EMR.SELECTOBJECT, EMR.POLYGON16,
    EMR.POLYPOLYGON16, EMR.SELECTOBJECT, EMR.DELETEOBJECT, EMR.EOF,
  ]);
  assert.strictEqual(records[records.length - 1].size, 20);
});

test('polygon records put counts and points where the hit test reads them', () => {
  const records = readRecords(sample());
  const poly = records[4];
  assert.strictEqual((poly.size - 28) / 4, 3);
  assert.deepStrictEqual([8, 12, 16, 20].map((o) => poly.data.readInt32LE(o)), [0, 0, 10, 10]);
  const multi = records[5];
  assert.strictEqual(multi.data.readUInt32LE(24), 2); // polygons
  assert.strictEqual(multi.data.readUInt32LE(28), 7); // points in all
  assert.deepStrictEqual([32, 36].map((o) => multi.data.readUInt32LE(o)), [4, 3]);
  assert.strictEqual(multi.size, 32 + 4 * 2 + 4 * 7);
  assert.deepStrictEqual(recordPolygons(multi).rings[1], [[2, 2], [2, 4], [4, 4]]);
  const brush = records[2];
  assert.strictEqual(brush.data.readUInt32LE(16), 0x0080c0ff); // COLORREF 0x00BBGGRR
});

test('naming comments: count at bytes 8-9 of the data, then a length byte and the name', () => {
  const comment = readRecords(sample())[1];
  const data = comment.data.subarray(12, 12 + comment.data.readUInt32LE(8));
  assert.strictEqual(data.readUInt16LE(8), 4);
  assert.strictEqual(data[10], 3);
  assert.strictEqual(commentName(comment), 'CET');

  // A count that runs past the comment's data is cut to what the data holds.
  const cut = Buffer.from(comment.data);
  cut.writeUInt16LE(200, 12 + 8);
  cut[12 + 10] = 9;
  assert.strictEqual(commentName({ data: cut, size: cut.length }), 'CET');
  assert.throws(() => new EmfWriter(10, 10, 1).nameComment('x'.repeat(256), 'ZONEMAP'));
});
