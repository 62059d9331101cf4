// CPageSelectorBar: a vertical list of page items, each a picture with a centred
// label under it, the selected label bold, with small scroll arrows when the items
// do not fit. A click on an item tells the parent through Selected. The main
// window keeps its bar hidden: its visible page choice is the column of buttons.
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

namespace glowmere {

struct PageSelectorItem {
    QString Text;
    // Where the picture and the label were last painted; the click's hit test reads them.
    QRect ImageRect;
    QRect LabelRect;
};

class CPageSelectorBar : public QWidget {
    Q_OBJECT
  public:
    explicit CPageSelectorBar(QWidget* parent = nullptr);

    // Appends an item; its index.
    int AddItem(const QString& text);
    // The pictures, item i showing picture i; not owned. The previous list.
    const QList<QPixmap>* SetImageList(const QList<QPixmap>* list);
    // The previous selection; repaints when it changes.
    int SetSelected(int index);

    int Selection() const { return selected_; }
    int FirstVisible() const { return firstVisible_; }
    bool UpArrowShown() const { return upShown_; }
    bool DownArrowShown() const { return downShown_; }
    QRect UpArrowRect() const { return upRect_; }
    QRect DownArrowRect() const { return downRect_; }
    const std::vector<PageSelectorItem>& Items() const { return items_; }

  signals:
    // The item the user clicked, also when it was selected already.
    void Selected(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void DrawArrow(QPainter& painter, const QRect& square, bool up, bool pressed, bool hot);

    bool layoutPending_ = true;
    QSize imageSize_;
    int lineHeight_ = -1;
    int selected_ = 0;
    const QList<QPixmap>* images_ = nullptr;
    int firstVisible_ = 0;
    bool upShown_ = false;
    bool downShown_ = false;
    bool upHot_ = false;
    bool downHot_ = false;
    QRect upRect_;
    QRect downRect_;
    bool upPressed_ = false;
    bool downPressed_ = false;
    std::vector<PageSelectorItem> items_;
};

}  // namespace glowmere
