#pragma once
// Stand-in for the splash window until the widgets library lands.

#include <QWidget>

namespace tx {

class TTXSplash : public QWidget {
    Q_OBJECT
  public:
    explicit TTXSplash(QWidget* parent = nullptr);
    void setText(const QString& text);

  private:
    class QLabel* label_;
};

}  // namespace tx
