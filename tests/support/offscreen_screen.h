#pragma once
// Window size tests on an offscreen screen of a chosen size. The offscreen platform reads its
// screens from a JSON file named in the platform's options, which must be set before the
// application object exists:
//
//   int main(int argc, char** argv) {
//       tx::test::UseOffscreenScreen(1280, 1024);
//       QApplication app(argc, argv);
//       ...
//   }

#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace tx::test {

inline void UseOffscreenScreen(int width, int height) {
    const QString path = QDir::tempPath() + QStringLiteral("/tx-offscreen-%1x%2-%3.json")
                                                .arg(width)
                                                .arg(height)
                                                .arg(QString::number(qint64(::getpid())));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false,
  "windowFrameMargins": false,
  "screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": %1, "height": %2,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

}  // namespace tx::test
