// Tzoom: the narrow vertical zoom control of the page viewer (plus and minus buttons, a track whose
// pointing offers a factor, a thumb that drags a continuous factor, a hint panel showing the offer).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;

class Tzoom : public QWidget {
    Q_OBJECT
public:
    explicit Tzoom(QWidget* parent = nullptr);
    ~Tzoom() override;

    QToolButton* upbut = nullptr;
    QToolButton* downbut = nullptr;
    int ThumbPos = 50;  // percent of the track, 50 = the middle
    int GrabOffset = 0; // pixels between the thumb's top and the grab point
    bool ThumbDragging = false;
    double Sensitivity = 1;
    double Factor = 1;                      // the factor last offered
    std::function<void(Tzoom&)> OnZoom;     // a factor was applied; read ZoomFactor
    std::function<void(Tzoom&)> OnZoomDrag; // the thumb moved while dragged

    // Factor limited to 0.1 .. 10.
    double ZoomFactor() const;
    void SetZoomFactor(double f) { Factor = f; }
    // The hint panel (shown on the parent while an offer stands), its text.
    QLabel* HintPanel() const { return hint.get(); }

    // The pointer at a point of the control: the offer of the track or the thumb's drag (steps of the mouse).
    void PointAt(int x, int y);
    void Press();
    // A click: the plus button (2), the minus button (0.5) or the track (the offer) applied.
    void Apply(QToolButton* button = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    // Shows the offer of magnitude f with d decimals at the pointer's height y, or hides the panel.
    void ShowHint(int d, double f, int y);
    void HideHint();
    int B() const;

    std::unique_ptr<QLabel> hint; // on the parent while shown, else without parent
};
