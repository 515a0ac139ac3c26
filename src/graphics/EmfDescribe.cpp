// Describing EMF records in one line of text each, for listings of a document.
#include "graphics/EmfDecode.h"
#include "graphics/EmfRecords.h"

#include <QString>
#include <cstdio>
#include <sstream>

namespace {

// Formats a value as at least six upper-case hex digits, padded with zeros, so 255 prints as
// "0000FF"; %06X is only a minimum width, so wider values print in full, and 16 characters hold
// all eight digits of a 32-bit value plus the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// Writes a rectangle as "(left,top)-(right,bottom)", for example "(0,0)-(100,50)".
std::string Rect(const EmfRectL& r) {
    std::ostringstream s;
    s << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
    return s.str();
}

// Quotes at most `limit` UTF-16 units. NULs become \0 and double quotes become \" so the text
// stays readable on one line. A cut string gets "..." after the closing quote, so a 70-unit name
// with the default limit shows 60 units and then "...".
std::string Utf8(const std::u16string& text, std::size_t limit = 60) {
    QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(std::min(text.size(), limit)));
    s.replace(QChar(0), QStringLiteral("\\0"));
    s.replace(QChar('"'), QStringLiteral("\\\""));
    std::ostringstream result;
    result << '"' << s.toStdString() << '"' << (text.size() > limit ? "..." : "");
    return result.str();
}

// A handle without the stock flag prints as "object N". With the flag, the remaining number picks
// a name from the table. Number 9 and numbers past the table's twenty entries print as "stock N".
std::string Object(std::uint32_t index) {
    if (!(index & EmfStockFlag)) return "object " + std::to_string(index);
    static const char* const stock[] = {
        "WHITE_BRUSH",     "LTGRAY_BRUSH",      "GRAY_BRUSH",       "DKGRAY_BRUSH", "BLACK_BRUSH",
        "NULL_BRUSH",      "WHITE_PEN",         "BLACK_PEN",        "NULL_PEN",     "stock 9",
        "OEM_FIXED_FONT",  "ANSI_FIXED_FONT",   "ANSI_VAR_FONT",    "SYSTEM_FONT",  "DEVICE_DEFAULT_FONT",
        "DEFAULT_PALETTE", "SYSTEM_FIXED_FONT", "DEFAULT_GUI_FONT", "DC_BRUSH",     "DC_PEN"};
    const std::uint32_t n = index & ~EmfStockFlag;
    return n < std::size(stock) ? std::string(stock[n]) : "stock " + std::to_string(n);
}

} // namespace

// Checks the record's minimum size first. Without it, reads at fixed offsets past the end would
// show EmfReader's zeros as if they were fields. Types with no rule (minimum 0) skip the check. A
// decoder's failure text is shown as "(unreadable: ...)".
std::string DescribeRecord(const EmfRecordView& record) {
    const EmfReader r(record);
    std::ostringstream s;
    std::string problem;
    auto unreadable = [&] { return "(unreadable: " + problem + ")"; };
    const std::size_t minimum = EmfMinimumRecordSize(record.Type);
    if (minimum && r.Size() < minimum) return "(too short)";
    if (IsPolyRecord(record.Type)) {
        EmfPolyData poly;
        if (!DecodePoly(record, poly, &problem)) return unreadable();
        s << "bounds " << Rect(poly.Bounds) << " ";
        // "N shapes" appears whenever the count is not one, and also for the multi forms even with
        // a single shape ("1 shapes"). This tells a one-shape polypolygon apart from a plain
        // polygon.
        if (poly.Counts.size() != 1 || record.Type == EMR_POLYPOLYGON || record.Type == EMR_POLYPOLYGON16 ||
            record.Type == EMR_POLYPOLYLINE || record.Type == EMR_POLYPOLYLINE16)
            s << poly.Counts.size() << " shapes, ";
        s << poly.Points.size() << " points:";
        // Lists at most six points. An eight-point polyline shows six pairs and then " ...".
        for (std::size_t i = 0; i < std::min<std::size_t>(poly.Points.size(), 6); ++i)
            s << " (" << poly.Points[i].X << "," << poly.Points[i].Y << ")";
        if (poly.Points.size() > 6) s << " ...";
        return s.str();
    }
    switch (record.Type) {
    case EMR_HEADER: {
        EmfHeader h;
        if (!DecodeHeader(record, h, &problem)) return unreadable();
        s << "bounds " << Rect(h.Bounds) << " frame " << Rect(h.Frame) << " (0.01 mm) version "
          << Hex(h.Version) << " bytes " << h.Bytes << " records " << h.Records << " handles " << h.Handles
          << " device " << h.DevicePixels.Cx << "x" << h.DevicePixels.Cy << " px " << h.DeviceMillimetres.Cx
          << "x" << h.DeviceMillimetres.Cy << " mm";
        // Micrometre sizes are shown only when the decoded header carries them. The description is
        // cut at 200 units rather than the default 60.
        if (h.HasMicrometres) s << " " << h.DeviceMicrometres.Cx << "x" << h.DeviceMicrometres.Cy << " um";
        if (!h.Description.empty()) s << " description " << Utf8(h.Description, 200);
        break;
    }
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_MOVETOEX:
    case EMR_LINETO:
        // These records keep one point pair at offsets 8 and 12, right after the 8-byte type and
        // size.
        s << "(" << r.I32(8) << "," << r.I32(12) << ")";
        break;
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SELECTCLIPPATH:
        // A single 32-bit value at offset 8, printed as a number without naming the mode.
        s << "mode " << r.U32(8);
        break;
    case EMR_SETTEXTALIGN:
        s << "flags " << r.U32(8);
        break;
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
        // The COLORREF keeps red in its low byte, so in hex blue comes first: pure red 255 prints
        // as "0000FF".
        s << "colour " << Hex(r.U32(8)) << " (BGR)";
        break;
    case EMR_RESTOREDC:
        s << "state " << r.I32(8);
        break;
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
        s << Object(r.U32(8));
        break;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
        s << Rect(r.Rect(8));
        break;
    case EMR_ROUNDRECT:
        // Corner width and height follow the 16-byte rectangle that starts at offset 8.
        s << Rect(r.Rect(8)) << " corner " << r.I32(24) << "x" << r.I32(28);
        break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        // The start and end points follow the bounding rectangle, at offsets 24 to 36.
        s << Rect(r.Rect(8)) << " from (" << r.I32(24) << "," << r.I32(28) << ") to (" << r.I32(32) << ","
          << r.I32(36) << ")";
        break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
        // Two ratios are printed as read: the values at offsets 8/12, then those at 16/20.
        s << r.I32(8) << "/" << r.I32(12) << " x " << r.I32(16) << "/" << r.I32(20);
        break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        // Prints the six floats from offset 8 in stored order. MODIFYWORLDTRANSFORM adds its mode
        // word at offset 32.
        s << "[" << r.F32(8) << " " << r.F32(12) << " " << r.F32(16) << " " << r.F32(20) << " " << r.F32(24)
          << " " << r.F32(28) << "]";
        if (record.Type == EMR_MODIFYWORLDTRANSFORM) s << " mode " << r.U32(32);
        break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
        EmfPenData pen;
        if (!DecodePen(record, pen, &problem)) return unreadable();
        s << "object " << pen.Index << " style " << Hex(pen.Style) << " width " << pen.Width << " colour "
          << Hex(pen.Colour);
        if (pen.Extended) s << " brush style " << pen.BrushStyle;
        break;
    }
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        EmfBrushData brush;
        if (!DecodeBrush(record, brush, &problem)) return unreadable();
        s << "object " << brush.Index << " style " << brush.Style;
        // Only indirect brushes have a colour and hatch. Pattern brushes show the decoded
        // pattern's size, which is 0x0 when the bitmap could not be decoded, since a null QImage
        // has no width or height.
        if (record.Type == EMR_CREATEBRUSHINDIRECT)
            s << " colour " << Hex(brush.Colour) << " hatch " << brush.Hatch;
        else
            s << " pattern " << brush.Pattern.width() << "x" << brush.Pattern.height();
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        EmfFontData font;
        if (!DecodeFont(record, font, &problem)) return unreadable();
        s << "object " << font.Index << " " << Utf8(font.FaceName) << " height " << font.Height << " weight "
          << font.Weight;
        if (font.Italic) s << " italic";
        if (font.Escapement) s << " escapement " << font.Escapement;
        break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT: {
        EmfTextData text;
        if (!DecodeText(record, text, &problem)) return unreadable();
        s << "at (" << text.Reference.X << "," << text.Reference.Y << ") options " << Hex(text.Options) << " "
          << Utf8(text.Text);
        // Advances are only noted as present, never listed.
        if (!text.Dx.empty()) s << " with advances";
        break;
    }
    case EMR_STRETCHDIBITS:
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        EmfBitmapData b;
        if (!DecodeBitmap(record, b, &problem)) return unreadable();
        s << "to (" << b.XDest << "," << b.YDest << ") " << b.CxDest << "x" << b.CyDest << " rop "
          << Hex(b.Rop);
        // The source part appears only for blits with a source bitmap. Its size reads 0x0 when
        // that bitmap could not be decoded.
        if (b.HasSource)
            s << " from (" << b.XSrc << "," << b.YSrc << ") " << b.CxSrc << "x" << b.CySrc << " of a "
              << b.Image.width() << "x" << b.Image.height() << " bitmap";
        break;
    }
    case EMR_GDICOMMENT: {
        const std::span<const std::uint8_t> data = CommentData(record);
        s << data.size() << " bytes";
        // Comment data that begins with "EMF+" is only labelled. Any other data shows its first 40
        // bytes, with each byte outside printable ASCII replaced by '.', and "..." when more bytes
        // follow.
        if (data.size() >= 4 && data[0] == 'E' && data[1] == 'M' && data[2] == 'F' && data[3] == '+') {
            s << " EMF+";
        } else {
            std::string shown;
            for (std::size_t i = 0; i < std::min<std::size_t>(data.size(), 40); ++i)
                shown += data[i] >= 32 && data[i] < 127 ? static_cast<char>(data[i]) : '.';
            s << " \"" << shown << "\"" << (data.size() > 40 ? "..." : "");
        }
        break;
    }
    case EMR_EXTSELECTCLIPRGN:
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
        EmfRegionData region;
        if (!DecodeRegion(record, region, &problem)) return unreadable();
        // Only EXTSELECTCLIPRGN carries a combine mode, and only FILLRGN and FRAMERGN name a
        // brush. Of the rectangles, just the first is printed.
        if (record.Type == EMR_EXTSELECTCLIPRGN) s << "mode " << region.Mode << " ";
        if (record.Type == EMR_FILLRGN || record.Type == EMR_FRAMERGN) s << Object(region.BrushIndex) << " ";
        s << region.Rects.size() << " rectangles";
        if (!region.Rects.empty()) s << " from " << Rect(region.Rects[0]);
        break;
    }
    // Types with no case here give an empty string, as DescribeRecord promises for records without
    // fields worth showing.
    default:
        break;
    }
    return s.str();
}
