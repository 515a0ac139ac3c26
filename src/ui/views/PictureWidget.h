// A widget that shows one view's picture in its proportions: drawn into a cached image in device pixels,
// drawn again only when what it shows has changed or its size has settled after a resize.
#pragma once

#include "views/View.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // The view shown and what it is shown with; both draw the picture again at the next chance.
    void SetView(std::shared_ptr<const ViewPicture> view);
    void SetContext(const ViewContext& context);
    const ViewContext& Context() const { return context; }
    // Draws the picture again at the next chance (what it shows has changed).
    void Invalidate() { dirty = true; }
    // Draws the picture now when it is out of date and no resize is settling, and shows it.
    void Refresh();

    // The picture's width in device pixels and its place in the widget.
    int PictureWidth() const { return pictureWidth; }
    QRect PictureRect() const;
    // The widget point as a device point of the picture.
    QPoint PicturePoint(QPoint widgetPoint) const;
    // True while a resize is settling (the picture is drawn at the new size when it has).
    bool Settling() const { return resizeSettle.isActive(); }
    // How many times the picture has been drawn (for checks of the idle cost).
    int RenderCount() const { return renderCount; }
    const QImage& Picture() const { return picture; }

    // A layout gives the widget the height its picture wants at its width, unless told not to (the
    // picture is then drawn at the largest size that fits, centred).
    void SetHeightFollowsWidth(bool follows) {
        heightFollowsWidth = follows;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return heightFollowsWidth; }
    int heightForWidth(int width) const override;

protected:
    // Called after each drawing of the picture.
    virtual void Rendered() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    // The largest picture width (logical pixels) whose picture fits the widget.
    int FittingWidth() const;
    QSize SizeFor(int width) const { return view ? view->SizeFor(width) : QSize(); }

    std::shared_ptr<const ViewPicture> view;
    ViewContext context;
    bool dirty = true;
    QImage picture; // device pixels
    QImage spare;   // the picture before, whose pixels the next drawing takes
    int pictureWidth = 0;
    int renderCount = 0;
    bool heightFollowsWidth = true;
    QTimer resizeSettle;
};
