// Tests of the hit-test walk and of the ring unwrapping used for Natural Earth's land.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { EmfWriter, readRecords } = require('../lib/emf');
const { prepare, zoneAtPoint, mapPoint, SAMPLES } = require('../lib/zoneatpoint');
const { unwrapRing } = require('../lib/geom');

function file(areas) {
  const w = new EmfWriter(3600, 1800, 0.1);
  for (const [name, shapes] of areas) {
    w.nameComment(name, 'ZONEMAP');
    w.createSolidBrush(1, [1, 2, 3]);
    w.selectObject(1);
    for (const rings of shapes) w.polygons(rings);
    w.deleteObject(1);
  }
  return prepare(readRecords(w.finish()));
}
const square = (x0, y0, x1, y1) => [[x0, y0], [x1, y0], [x1, y1], [x0, y1]];
const square8 = (x0, y0, x1, y1) => {
  const mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  return [[x0, y0], [mx, y0], [x1, y0], [x1, my], [x1, y1], [mx, y1], [x0, y1], [x0, my]];
};

test('walk rules', async (t) => {
  const items = file([
    ['SEA', [[square(0, 0, 3600, 1800)]]], // 4 points: never a hit
    ['A', [[square8(100, 100, 200, 200)]]],
    ['B', [[square8(150, 100, 300, 200)]]], // overlaps A: A comes first
    // two rings of one record, same direction, overlapping: winding 2 still counts
    ['C', [[square(1000, 100, 1100, 200), square(1050, 100, 1150, 200)]]],
    // a hole turned the other way is not part of the shape
    ['D', [[square(2000, 100, 2200, 300), square(2050, 150, 2150, 250).reverse()]]],
    ['E', [[square(3000, 100, 3010, 110)]]], // small and of 4 points: never a hit
  ]);
  const cases = [
    ['background rectangle never hits', 50, 50, ''],
    ['inside A', 120, 150, 'A'],
    ['overlap goes to the first shape', 175, 150, 'A'],
    ['only B', 250, 150, 'B'],
    ['winding: overlap of two rings', 1075, 150, 'C'],
    ['winding: one ring', 1125, 150, 'C'],
    ['hole turned the other way', 2100, 200, ''],
    ['around the hole', 2025, 200, 'D'],
    ['four-point shape never hits', 3005, 105, ''],
    ['divided by 5: a left edge counts', 100, 150, 'A'],
    ['divided by 5: x 99 lies in the cell left of A', 99, 150, ''],
    ['divided by 5: x 199 lies in the last cell of A', 199, 150, 'A'],
    ['divided by 5: x 203 lies on the right edge of A, so in B', 203, 150, 'B'],
    ['divided by 5: the cell of x 300 is outside (right edge)', 300, 150, ''],
  ];
  for (const [name, mx, my, want] of cases)
    await t.test(name, () => assert.strictEqual(zoneAtPoint(items, mx, my, SAMPLES.corner), want));
});

test('map point: longitude and latitude to the 3600 x 1800 space, halves to even', () => {
  assert.deepStrictEqual(mapPoint(-180, 90), { mx: 0, my: 0 });
  assert.deepStrictEqual(mapPoint(180, -90), { mx: 3600, my: 1800 });
  assert.deepStrictEqual(mapPoint(0.05, 0.05), { mx: 1800, my: 900 }); // 1800.5 -> 1800, 900.5 -> 900
  assert.deepStrictEqual(mapPoint(0.15, 0.15), { mx: 1802, my: 898 }); // 1801.5 -> 1802, 901.5 -> 902
});

test('unwrapping rings of the sphere', async (t) => {
  await t.test('a ring across the 180th meridian gets continuous longitudes', () => {
    const ring = unwrapRing([[179, 10], [-179, 10], [-179, 11], [179, 11], [179, 10]]);
    assert.deepStrictEqual(ring, [[179, 10], [181, 10], [181, 11], [179, 11]]);
  });
  await t.test('a ring round the South Pole is closed along the pole', () => {
    const ring = unwrapRing([[-180, -70], [-60, -65], [60, -75], [179, -70], [-180, -70]]);
    assert.deepStrictEqual(ring.slice(-3), [[180, -70], [180, -90], [-180, -90]]);
  });
  await t.test('an ordinary ring is left as it is', () => {
    const ring = unwrapRing([[0, 0], [1, 0], [1, 1], [0, 0]]);
    assert.deepStrictEqual(ring, [[0, 0], [1, 0], [1, 1]]);
  });
});
