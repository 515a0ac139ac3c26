// The tide window's frame: the tide map with the coasts, the place's level and its curve, print and export.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "ui/views/PageWindow.h"
#include "views/Tide.h"

#include <QWidget>
#include <memory>
#include <string>

struct UiServices;
class QLabel;
class QPushButton;
class QToolButton;

class TTide : public QWidget {
public:
    // Reads the outline picture; when it cannot be read, ShowAppMessage names the file and the reason, the
    // window says so in place of the coasts and the rest runs on.
    TTide(QWidget* owner, const std::string& outlineFile);

    PagePaintBox* view = nullptr;
    QLabel* Label1 = nullptr;
    PagePaintBox* view2 = nullptr;
    QPushButton* PrintButton = nullptr;
    // Printing's save dialog (without a printer) and messages; set by the window's maker. Without it Print
    // does nothing.
    const UiServices* Services = nullptr;
    QToolButton* ExportButton = nullptr;
    TideModel Model; // TideMap, the colours, the place, PlaceTide
    std::shared_ptr<const EmfDocument> Outline;
    std::string OutlineError; // why there is no outline
    Temf Recorder;

    // The place (degrees); the caller computes again.
    void SetPlace(double latitudeDegrees, double longitudeDegrees);
    // The map, the level and the curve at a universal date and hour.
    void ComputeTides(int day, int month, int year, double hours);
    void viewPaint();
    void view2Paint();
    void FrameResize();
    // The texts again after a change of language.
    void Relabel();
    int ComputeCount() const { return computed; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page printed and exported: the map over the curve.
    void RecordPage(Temf& page);
    int computed = 0;
    Temf page;
};
