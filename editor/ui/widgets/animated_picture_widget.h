// AnimatedPictureWidget: the window of a CAnimatedPicture. It paints the control's
// frame buffer into its rectangle and repaints whenever the animation thread has
// rendered a new frame.
#pragma once

#include <QWidget>
#include <memory>

#include "runtime/graphics/display_dib.h"

namespace glowmere {

class CAnimatedPicture;

class AnimatedPictureWidget : public QWidget {
    Q_OBJECT
  public:
    explicit AnimatedPictureWidget(QWidget* parent = nullptr);
    ~AnimatedPictureWidget() override;

    // Takes over a loaded control (or none); the one shown before is stopped and
    // freed first. The control paints into the whole widget.
    void SetPicture(std::unique_ptr<CAnimatedPicture> picture);
    CAnimatedPicture* Picture() const { return picture_.get(); }
    // Stops and frees the control.
    void Unload();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::unique_ptr<CAnimatedPicture> picture_;
    CDisplayDib canvas_;
};

}  // namespace glowmere
