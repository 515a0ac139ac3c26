// The EMF player: replays a document's records onto any Canvas, stretched into a rectangle, through the
// record filter (pen-comment state, converted extended pens), with the clip stack and the fitting rule.
#pragma once

#include "graphics/Canvas.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"

#include <QRect>
#include <QTransform>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// ---- player settings and state, each thread its own ------------------------------------------------------

// Use the converting record filter on every system (it otherwise serves only the old family of
// systems, to which this platform never belongs). Off at start.
extern thread_local bool ForcePenFilter;
// When set, records are played into this canvas instead of the target's. None at start.
extern thread_local Canvas* OverrideDC;
// When set, bounds every clip of the clip stack (device units of the target); none means the rectangle
// (0, 0)-(32000, 32000).
extern thread_local std::optional<QRect> ClipLimit;

// True between the comments "VALID PEN" and "VALID PEN END" met by the converting filter.
bool PenCommentState();
// The clip stack: rectangles in device units of the target, the innermost last.
const std::vector<QRect>& ClipStack();
// Puts the pen-comment state and the clip stack back to their start (for tests).
void ResetPlayerState();

// The clip stack's operations on a canvas.
void ClearClip(Canvas& canvas);
void PushClip(Canvas& canvas, const QRect& deviceRect);
void PopClip(Canvas& canvas);

// ---- the player ---------------------------------------------------------------------------------------

class EmfPlayer;

// What a caller's filter does with a record before the record filter sees it.
enum class EmfFilterAction {
    Play,    // pass the record on to the record filter
    Skip,    // not played (the filter may have drawn something of its own on player.Target())
    Replace, // pass the filled-in replacement on in its place
    Stop,    // end the replay
};
using EmfRecordFilter = std::function<EmfFilterAction(EmfPlayer& player, const EmfRecordView& record,
                                                      EmfRecordBuffer& replacement)>;

// One replay of a document onto a canvas. The constructor saves the canvas's state and maps the
// document's frame onto the rectangle (logical units of the canvas; right and bottom edges excluded);
// the destructor gives the canvas its state back. In between, the canvas's mapping is the document's
// own, so that a filter can draw on Target() in the document's logical units.
class EmfPlayer {
public:
    EmfPlayer(Canvas& canvas, const EmfDocument& document, const QRect& rect);
    ~EmfPlayer();
    EmfPlayer(const EmfPlayer&) = delete;
    EmfPlayer& operator=(const EmfPlayer&) = delete;

    Canvas& Target() { return canvas; }
    const EmfDocument& Document() const { return document; }
    // The number of the record being replayed.
    std::size_t RecordNumber() const { return recordNumber; }
    // False when the document or the rectangle leaves nothing to draw.
    bool CanDraw() const { return drawable; }

    // Replays every record: the caller's filter first (when given), then the record filter.
    void PlayAll(const EmfRecordFilter& filter = {});
    // The record filter: plays, converts or drops one record; false ends the replay.
    bool FilterRecord(const EmfRecordView& record);
    // Draws one record as it stands (no filter). Records that cannot be drawn are skipped.
    void PlayRecord(const EmfRecordView& record);

private:
    struct Mapping {
        MapMode mode = MapMode::Text;
        QPoint windowOrg, viewportOrg;
        QSize windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
    };
    using Object = std::variant<std::monostate, Pen, Brush, Font>;

    void ApplyMapping();
    void SetMapMode(std::uint32_t mode);
    void FixIsotropic();
    void CreateObject(std::uint32_t index, Object object);
    void SelectObject(std::uint32_t index);
    void DeleteObject(std::uint32_t index);
    void SaveDC();
    void RestoreDC(std::int32_t n);
    void ClipToRegion(const EmfRegionData& region);
    void KeepInsideBaseClip(ClipMode mode);
    QRect DeviceRect(const EmfRectL& r) const;
    void PlayPoly(const EmfRecordView& record);
    void PlayText(const EmfRecordView& record);
    void PlayBitmap(const EmfRecordView& record);
    void PlayArc(const EmfRecordView& record);
    void PlayRoundRect(const EmfRecordView& record);
    void FillRegion(const EmfRecordView& record);
    void SmallTextAtPosition(const EmfRecordView& record);

    Canvas& canvas;
    const EmfDocument& document;
    int savedDepth = 0; // the canvas's depth after the player's own save
    bool drawable = false;
    std::size_t recordNumber = 0;
    QTransform referenceToDevice; // the reference device's pixels onto the target's device pixels
    double deviceMm[2] = {1, 1};  // the reference device's size
    int devicePixels[2] = {1, 1};
    Mapping mapping;
    std::vector<Mapping> savedMappings;
    std::vector<Object> objects;
    bool baseClipped = false;
    std::vector<QRect> baseClip; // the target's clip when the replay began, as device rectangles
    // Scratch space reused from record to record.
    EmfPolyData poly;
    std::vector<QPoint> points;
    std::vector<std::vector<QPoint>> shapes;
    EmfTextData text;
};

// `PlayEmf`: replays the document stretched into the rectangle (logical units of the canvas). With
// clip, the drawing is kept inside the rectangle through the clip stack. An empty rectangle draws
// nothing. The caller's filter, when given, sees every record first.
void PlayEmf(Canvas& canvas, const EmfDocument& document, const QRect& rect, bool clip,
             const EmfRecordFilter& filter = {});

// The largest part of the rectangle with the given width-to-height ratio, centred: the left and right
// (or top and bottom) edges move inwards by round((w - h r) / 2) (or round((h - w / r) / 2)).
QRect FitRect(double widthToHeight, const QRect& rect);
// The document's width-to-height ratio from its frame (its bounds when the frame is empty); 0 when it
// has neither.
double EmfAspect(const EmfDocument& document);
// Replays the document into the largest centred part of the rectangle that keeps its proportions and
// gives that part back (an empty rectangle when the document has no size).
QRect PlayEmfFitted(Canvas& canvas, const EmfDocument& document, const QRect& rect, bool clip = true,
                    const EmfRecordFilter& filter = {});
