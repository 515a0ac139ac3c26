// Polygon helpers over Clipper: integer grid paths, boolean operations, offsets, simplification.
'use strict';
const ClipperLib = require('clipper-lib');

const { Clipper, ClipType, PolyType, PolyFillType, PolyTree, ClipperOffset, JoinType, EndType } =
  ClipperLib;

// A path is an array of {X, Y} integer points; a shape is an array of polygons, each an array of
// paths: the outer ring first, then its holes. Outer rings have positive orientation, holes
// negative, as Clipper hands them out.

function flatten(shape) {
  const paths = [];
  for (const polygon of shape) for (const ring of polygon) paths.push(ring);
  return paths;
}

// Turns a Clipper PolyTree into a shape (outer rings with their direct holes).
function treeToShape(tree) {
  const shape = [];
  const visit = (node) => {
    for (const child of node.Childs()) {
      if (child.IsHole()) continue;
      const polygon = [child.Contour()];
      for (const hole of child.Childs()) {
        polygon.push(hole.Contour());
        visit(hole);
      }
      shape.push(polygon);
    }
  };
  visit(tree);
  return shape;
}

function execute(clipType, subject, clip, subjectFill, clipFill) {
  const c = new Clipper();
  c.StrictlySimple = false;
  c.AddPaths(subject, PolyType.ptSubject, true);
  if (clip && clip.length) c.AddPaths(clip, PolyType.ptClip, true);
  const tree = new PolyTree();
  c.Execute(clipType, tree, subjectFill, clipFill === undefined ? subjectFill : clipFill);
  return treeToShape(tree);
}

// Union of paths under the given fill rule (default: non-zero).
function union(paths, fill = PolyFillType.pftNonZero) {
  return execute(ClipType.ctUnion, paths, null, fill);
}

function intersection(aPaths, bPaths, aFill = PolyFillType.pftNonZero) {
  return execute(ClipType.ctIntersection, aPaths, bPaths, aFill, PolyFillType.pftNonZero);
}

function difference(aPaths, bPaths) {
  return execute(ClipType.ctDifference, aPaths, bPaths, PolyFillType.pftNonZero);
}

// Grows (delta > 0) the region of the paths by delta grid units, with mitred corners.
function offset(paths, delta) {
  const co = new ClipperOffset(2, 0.25);
  co.AddPaths(paths, JoinType.jtMiter, EndType.etClosedPolygon);
  const tree = new PolyTree();
  co.Execute(tree, delta);
  return treeToShape(tree);
}

function area(path) {
  return Clipper.Area(path);
}

// Signed-area sum of a shape (holes subtract).
function shapeArea(shape) {
  let a = 0;
  for (const polygon of shape) for (const ring of polygon) a += area(ring);
  return a;
}

function bounds(paths) {
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (const ring of paths)
    for (const p of ring) {
      if (p.X < minX) minX = p.X;
      if (p.X > maxX) maxX = p.X;
      if (p.Y < minY) minY = p.Y;
      if (p.Y > maxY) maxY = p.Y;
    }
  return { minX, minY, maxX, maxY };
}

function boundsOverlap(a, b) {
  return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// Douglas-Peucker simplification of an open polyline (first and last points kept).
function simplifyLine(points, tolerance) {
  const n = points.length;
  if (n <= 2) return points.slice();
  const keep = new Uint8Array(n);
  keep[0] = keep[n - 1] = 1;
  const stack = [[0, n - 1]];
  const tol2 = tolerance * tolerance;
  while (stack.length) {
    const [first, last] = stack.pop();
    const a = points[first], b = points[last];
    const dx = b.X - a.X, dy = b.Y - a.Y;
    const len2 = dx * dx + dy * dy;
    let maxD = -1, index = -1;
    for (let i = first + 1; i < last; i++) {
      const p = points[i];
      let d2;
      if (len2 === 0) {
        d2 = (p.X - a.X) ** 2 + (p.Y - a.Y) ** 2;
      } else {
        const cross = (p.X - a.X) * dy - (p.Y - a.Y) * dx;
        d2 = (cross * cross) / len2;
      }
      if (d2 > maxD) {
        maxD = d2;
        index = i;
      }
    }
    if (index >= 0 && maxD > tol2) {
      keep[index] = 1;
      stack.push([first, index], [index, last]);
    }
  }
  const out = [];
  for (let i = 0; i < n; i++) if (keep[i]) out.push(points[i]);
  return out;
}

// Simplifies a closed ring: split at its first point and the point farthest from it.
function simplifyRing(ring, tolerance) {
  if (ring.length <= 4) return ring.slice();
  let far = 0, farD = -1;
  for (let i = 1; i < ring.length; i++) {
    const d = (ring[i].X - ring[0].X) ** 2 + (ring[i].Y - ring[0].Y) ** 2;
    if (d > farD) {
      farD = d;
      far = i;
    }
  }
  const first = simplifyLine(ring.slice(0, far + 1), tolerance);
  const second = simplifyLine(ring.slice(far).concat([ring[0]]), tolerance);
  return first.concat(second.slice(1, -1));
}

// A closed ring of [lon, lat] (last point = first) with longitudes made continuous; a ring that
// winds once round a pole is closed along that pole. The closing point is left out.
function unwrapRing(coords) {
  const out = [coords[0].slice()];
  for (let i = 1; i < coords.length; i++) {
    const prev = out[out.length - 1][0];
    let lon = coords[i][0];
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    out.push([lon, coords[i][1]]);
  }
  const last = out.pop();
  const turn = last[0] - out[0][0];
  if (Math.abs(turn) > 180) {
    const pole = out.reduce((s, p) => s + p[1], 0) < 0 ? -90 : 90;
    out.push(last, [last[0], pole], [out[0][0], pole]);
  }
  return out;
}

module.exports = {
  unwrapRing,
  ClipperLib,
  PolyFillType,
  flatten,
  union,
  intersection,
  difference,
  offset,
  area,
  shapeArea,
  bounds,
  boundsOverlap,
  simplifyLine,
  simplifyRing,
};
