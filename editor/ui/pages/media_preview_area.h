// MediaPreviewArea: the fixed area in which a media page previews its caret line's
// item: a sunken panel with room for kWidth x kHeight inside, painted in the
// window's colour under whatever the page draws there.
#pragma once

#include <QFrame>

class QPainter;

namespace glowmere {

class MediaPreviewArea : public QFrame {
  public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    explicit MediaPreviewArea(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the preview over the window's colour inside the frame (`area`).
    virtual void DrawPreview(QPainter& /*painter*/, const QRect& /*area*/) {}
};

}  // namespace glowmere
