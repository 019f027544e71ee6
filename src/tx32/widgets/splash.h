#pragma once
// The start-up splash: a borderless window on top of the others, centred on the screen, with
// the program's artwork (drawn in code) and the version line below it. It releases itself
// after kShowMilliseconds on its own timer; nothing else closes it.

#include <QImage>
#include <QWidget>

class QLabel;

namespace tx {

class TTXSplash : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kShowMilliseconds = 2500;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 233;

    // Starts the release timer at once; the window deletes itself when it fires.
    explicit TTXSplash(QWidget* parent = nullptr);

    void setVersionText(const QString& text);
    QString versionText() const;

    // The artwork shown above the version line, at the given size.
    static QImage Artwork(QSize size);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* versionLabel_ = nullptr;
    QImage artwork_;
};

}  // namespace tx
